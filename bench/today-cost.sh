#!/usr/bin/env bash
# What the Today screen costs a running device: the CPU the device and the
# shell (with its Today items) use per second over a window, and their
# proportional memory (PSS) together. Run it beside `./voltora run` (or any
# running device); it only reads /proc.
#
#   bench/today-cost.sh [SECONDS [ROOT]]    (default 60 s, any device)
#
# With ROOT, the device running on that root; otherwise the one device
# running (more than one is an error). The shell is that device's child.
# CPU is each thread's scheduler time (/proc/PID/task/TID/schedstat), so
# figures far below a clock tick are exact. Threads that end during the
# window are not counted.
set -euo pipefail
seconds="${1:-60}"
root="${2:-}"

devices=()
for pid in $(pgrep -f 'voltora-device' || true); do
  [[ $(cat /proc/"$pid"/comm 2>/dev/null) == voltora-device ]] || continue
  if [[ -z $root ]] || tr '\0' ' ' < /proc/"$pid"/cmdline | grep -qF -- "$root"; then devices+=("$pid"); fi
done
if [[ ${#devices[@]} -eq 0 ]]; then
  echo "no running device${root:+ on $root}: start one with ./voltora run" >&2
  exit 1
fi
if [[ ${#devices[@]} -gt 1 ]]; then
  echo "${#devices[@]} devices run; name the root of one: bench/today-cost.sh $seconds ROOT" >&2
  exit 1
fi
pids=("${devices[0]}")
for child in $(pgrep -P "${devices[0]}" || true); do
  tr '\0' ' ' < /proc/"$child"/cmdline | grep -q 'shell\.exe' && pids+=("$child")
done

# Scheduler nanoseconds of every thread of the processes, as "pid/tid ns".
threads() {
  for pid in "${pids[@]}"; do
    for task in /proc/"$pid"/task/*; do
      [[ -r $task/schedstat ]] || continue
      read -r ns _ < "$task/schedstat" || continue
      echo "$pid/${task##*/} $ns"
    done
  done
}

before="$(threads)"
sleep "$seconds"
after="$(threads)"

used_ns=$(awk 'NR == FNR { start[$1] = $2; next } ($1 in start) { total += $2 - start[$1] } END { print total + 0 }' \
  <(echo "$before") <(echo "$after"))
pss_kb=0
for pid in "${pids[@]}"; do
  kb=$(awk '/^Pss:/ { print $2 }' /proc/"$pid"/smaps_rollup 2>/dev/null || echo 0)
  pss_kb=$((pss_kb + kb))
done

printf 'processes: %s\n' "$(for pid in "${pids[@]}"; do tr '\0' ' ' < /proc/"$pid"/cmdline | cut -c1-60; echo -n '; '; done)"
awk -v ns="$used_ns" -v s="$seconds" 'BEGIN { printf "CPU: %.3f ms per second over %d s (%.1f ms in all)\n", ns / 1e6 / s, s, ns / 1e6 }'
awk -v kb="$pss_kb" 'BEGIN { printf "PSS: %.1f MB together\n", kb / 1024 }'
