#!/usr/bin/env python3
"""A soak of a running device's control API, and the figures it gives.

    tools/api-soak.py [--root DIR] [--clients 20] [--seconds 600]

It finds the device through DIR/.run/control.ini (DIR defaults to
$VOLTORA_ROOT), then:

1. opens 64 silent connections and 64 event streams and times `windows`
   while they are open (the answer should come within 100 ms);
2. runs the clients for the given time, each sending a random mix of valid
   calls and invalid ones (no token, a wrong token, bad JSON, numbers out of
   range, taps off the screen, bodies too large or without a length);
3. prints the requests answered, the requests refused, the requests that got
   no answer at all, and the device's resident memory at the start and the
   end.

Every connection goes to 127.0.0.1 only, and the number of connections and
the time are bounded by the arguments.
"""

import argparse
import json
import os
import random
import socket
import sys
import threading
import time

HOST = "127.0.0.1"


def control_file(root):
    values = {}
    with open(os.path.join(root, ".run", "control.ini"), encoding="utf-8") as f:
        for line in f:
            if "=" in line:
                key, value = line.strip().split("=", 1)
                values[key] = value
    return int(values["port"]), values["token"], int(values["pid"])


def resident_kib(pid):
    with open(f"/proc/{pid}/status", encoding="utf-8") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def exchange(port, raw, timeout=10.0):
    """Sends raw bytes as one request; the answer's status, or None."""
    with socket.create_connection((HOST, port), timeout=timeout) as s:
        try:
            s.sendall(raw)
        except OSError:
            pass  # the device may refuse and close before the body is sent
        head = b""
        try:
            while b"\r\n" not in head:
                chunk = s.recv(4096)
                if not chunk:
                    break
                head += chunk
        except OSError:
            return None
    if not head.startswith(b"HTTP/1.1 "):
        return None
    return int(head[9:12])


def request(port, method, path, token=None, body=None, extra=""):
    lines = [f"{method} {path} HTTP/1.1", f"Host: {HOST}:{port}", "Connection: close"]
    if token is not None:
        lines.append(f"X-Voltora-Token: {token}")
    data = b""
    if body is not None:
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        lines.append(f"Content-Length: {len(data)}")
        lines.append("Content-Type: application/json")
    if extra:
        lines.append(extra)
    return ("\r\n".join(lines) + "\r\n\r\n").encode() + data


def valid_requests(port, token):
    # Keys and taps that change nothing a test would miss: a press of an
    # arrow key, taps on the screen, the list of windows.
    return [
        request(port, "GET", "/api/info", token),
        request(port, "GET", "/api/windows", token),
        request(port, "POST", "/api/tap", token, {"x": random.randrange(240), "y": random.randrange(26, 320)}),
        request(port, "POST", "/api/key", token, {"name": "Down"}),
        request(port, "POST", "/api/pen", token, {"action": "move", "x": 10, "y": 40}),
    ]


def invalid_requests(port, token):
    return [
        request(port, "GET", "/api/info"),
        request(port, "GET", "/api/info", "0" * 32),
        request(port, "GET", f"/api/info?token={token}"),
        request(port, "POST", "/api/tap", token, b"{not json"),
        request(port, "POST", "/api/tap", token, {"x": 18446744073709551615, "y": 1}),
        request(port, "POST", "/api/tap", token, {"x": -5, "y": 99999}),
        request(port, "POST", "/api/key", token, {"name": "NoSuchKey"}),
        request(port, "POST", "/api/tap", token, extra="Content-Length: 209715200"),
        request(port, "POST", "/api/tap", token, extra="Transfer-Encoding: chunked"),
        request(port, "POST", "/api/rotate", token),
    ]


def soak(port, token, clients, seconds):
    counts = {"answered": 0, "refused": 0, "unanswered": 0, "valid refused": 0}
    lock = threading.Lock()
    deadline = time.monotonic() + seconds

    def client():
        while time.monotonic() < deadline:
            valid = random.random() < 0.6
            raw = random.choice(valid_requests(port, token) if valid else invalid_requests(port, token))
            try:
                status = exchange(port, raw)
            except OSError:
                status = None
            with lock:
                if status is None:
                    counts["unanswered"] += 1
                elif status == 200:
                    counts["answered"] += 1
                else:
                    counts["refused"] += 1
                    if valid:
                        counts["valid refused"] += 1

    threads = [threading.Thread(target=client) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return counts


def windows_under_load(port, token):
    held = []
    for _ in range(64):
        held.append(socket.create_connection((HOST, port), timeout=10))
    for _ in range(64):
        s = socket.create_connection((HOST, port), timeout=10)
        s.sendall(f"GET /api/events?token={token} HTTP/1.1\r\nHost: {HOST}:{port}\r\n\r\n".encode())
        held.append(s)
    start = time.monotonic()
    status = exchange(port, request(port, "GET", "/api/windows", token), timeout=15)
    elapsed = (time.monotonic() - start) * 1000
    for s in held:
        s.close()
    return status, elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.environ.get("VOLTORA_ROOT", ""))
    parser.add_argument("--clients", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=600)
    args = parser.parse_args()
    if not args.root:
        sys.exit("api-soak: name the device root with --root or $VOLTORA_ROOT")
    if not 1 <= args.clients <= 100 or not 0 < args.seconds <= 3600:
        sys.exit("api-soak: 1 to 100 clients, for at most an hour")
    port, token, pid = control_file(args.root)

    memory_start = resident_kib(pid)
    status, elapsed = windows_under_load(port, token)
    print(f"windows with 64 silent connections and 64 streams open: status {status} in {elapsed:.1f} ms")
    counts = soak(port, token, args.clients, args.seconds)
    memory_end = resident_kib(pid)
    print(f"{args.clients} clients for {args.seconds:.0f} s:")
    print(f"  requests answered:   {counts['answered']}")
    print(f"  requests refused:    {counts['refused']} (valid ones among them: {counts['valid refused']})")
    print(f"  requests unanswered: {counts['unanswered']}")
    print(f"  device memory:       {memory_start} KiB at the start, {memory_end} KiB at the end")


if __name__ == "__main__":
    main()
