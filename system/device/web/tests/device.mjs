// Starts a headless device in a temporary root with the test program
// installed, for the browser tests and the latency measurement.
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

export const PING = '\\Program Files\\Test\\Ping.exe';

// prepare(root), when given, fills the root before the device starts on it.
export async function startDevice(deviceProgram, pingProgram, prepare) {
  const root = mkdtempSync(join(tmpdir(), 'voltora-browser-'));
  mkdirSync(join(root, 'Program Files', 'Test'), { recursive: true });
  copyFileSync(pingProgram, join(root, 'Program Files', 'Test', 'Ping.exe'));
  if (prepare) {
    try {
      prepare(root);
    } catch (error) {
      rmSync(root, { recursive: true, force: true });
      throw error;
    }
  }
  const child = spawn(deviceProgram, ['--root', root, '--headless'], { stdio: ['ignore', 'ignore', 'inherit'] });
  let control = null;
  for (let i = 0; i < 500 && control === null; ++i) {
    try {
      const text = readFileSync(join(root, '.run', 'control.ini'), 'utf8');
      const port = /port=(\d+)/.exec(text);
      const token = /token=(\w+)/.exec(text);
      if (port && token) control = { port: Number(port[1]), token: token[1] };
    } catch {
      // not written yet
    }
    if (control === null) await sleep(20);
  }
  if (control === null) {
    child.kill();
    throw new Error('the device did not start');
  }
  const base = `http://127.0.0.1:${control.port}`;
  const api = async (path, body) => {
    const response = await fetch(`${base}/api/${path}`, {
      method: body === undefined ? 'GET' : 'POST',
      headers: { 'X-Voltora-Token': control.token, 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${path}: ${response.status}`);
    return response.json();
  };
  const stop = async () => {
    try {
      await api('stop', {});
    } catch {
      child.kill();
    }
    await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.on('exit', resolve)));
    rmSync(root, { recursive: true, force: true });
  };
  return { url: `${base}/?token=${control.token}`, api, stop, pid: child.pid };
}

// Installs the suite into root as `./voltora install` does: the build's
// device and package components into a payload folder, which the CLI
// installs. Throws with the tools' output when either fails.
export function installSuite(root, { cmake, binaryDir, cli }) {
  const payload = mkdtempSync(join(tmpdir(), 'voltora-payload-'));
  try {
    for (const component of ['device', 'package']) {
      execFileSync(cmake, ['--install', binaryDir, '--component', component, '--prefix', payload], { stdio: 'pipe' });
    }
    execFileSync(cli, ['--root', root, 'install', payload], { stdio: 'pipe' });
  } finally {
    rmSync(payload, { recursive: true, force: true });
  }
}

export async function waitFor(what, check, limitMs = 10000) {
  const end = Date.now() + limitMs;
  while (Date.now() < end) {
    if (await check()) return;
    await sleep(10);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// Options for chromium.launchPersistentContext(profile, ...): the profile is
// the fresh --user-data-dir.
export const chromiumOptions = () => ({
  executablePath: process.env.VOLTORA_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
  ],
});
