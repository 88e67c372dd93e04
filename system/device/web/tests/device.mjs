// Starts a headless device in a temporary root with the test program
// installed, for the browser tests and the latency measurement.
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';

export const PING = '\\Program Files\\Test\\Ping.exe';

// The API of a device listening on port with token: api(verb, args) builds
// each call from the list the device serves (GET /api/verbs), so a verb the
// device does not have is an error here too.
async function connect(port, token) {
  const base = `http://127.0.0.1:${port}`;
  const headers = { 'X-Voltora-Token': token, 'Content-Type': 'application/json' };
  const listed = await fetch(`${base}/api/verbs`, { headers });
  if (!listed.ok) throw new Error(`verbs: ${listed.status}`);
  const verbs = new Map((await listed.json()).verbs.map((verb) => [verb.name, verb]));
  const api = async (verb, args) => {
    const entry = verbs.get(verb);
    if (!entry) throw new Error(`the device has no verb ${verb}`);
    const post = entry.method === 'POST';
    const query = !post && args ? `?${new URLSearchParams(args)}` : '';
    const response = await fetch(`${base}${entry.path}${query}`, {
      method: entry.method,
      headers,
      body: post ? JSON.stringify(args || {}) : undefined,
    });
    if (!response.ok) throw new Error(`${verb}: ${response.status}`);
    return response.json();
  };
  return { url: `${base}/?token=${token}`, api, verbs };
}

// Runs the device program on root (on port, or any free one for 0) and
// waits for its control file; the child and its API.
async function runDevice(deviceProgram, root, port) {
  const args = ['--root', root, '--headless'];
  if (port) args.push('--port', String(port));
  const child = spawn(deviceProgram, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  let control = null;
  for (let i = 0; i < 500 && control === null && child.exitCode === null; ++i) {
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
  return { child, port: control.port, ...(await connect(control.port, control.token)) };
}

async function stopDevice(device) {
  try {
    await device.api('stop', {});
  } catch {
    device.child.kill();
  }
  await new Promise((resolve) => (device.child.exitCode !== null ? resolve() : device.child.on('exit', resolve)));
}

// prepare(root), when given, fills the root before the device starts on it.
// halt() stops the device and keeps its root; start() then runs a new device
// on the same root and port, to which the returned object speaks from then.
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
  let current = await runDevice(deviceProgram, root, 0);
  const device = {
    get url() { return current.url; },
    get pid() { return current.child.pid; },
    get verbs() { return current.verbs; },
    api: (verb, args) => current.api(verb, args),
    halt: () => stopDevice(current),
    start: async () => {
      current = await runDevice(deviceProgram, root, current.port);
    },
    stop: async () => {
      if (current.child.exitCode === null) await stopDevice(current);
      rmSync(root, { recursive: true, force: true });
    },
  };
  return device;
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

// The colour of the viewer's picture at a screen point, as the page's canvas
// shows it.
export function shownColour(page, x, y) {
  return page.evaluate(([px, py]) => {
    const canvas = document.getElementById('screen');
    const [r, g, b] = canvas.getContext('2d').getImageData(px, py, 1, 1).data;
    return (r << 16) | (g << 8) | b;
  }, [x, y]);
}

// Starts the test program as a red window at 0,26 (120x294) and opens the
// viewer on the device in a new page of browser; the page, once it shows the
// window.
export async function openOnRedWindow(device, browser) {
  await device.api('launch', { path: PING, args: 'class=Alpha color=FF0000 rect=0,26,120,320' });
  await waitFor('the test window', async () => (await device.api('windows')).windows.length === 1);
  const page = await browser.newPage();
  await page.goto(device.url);
  await waitFor('the red window in the page', async () => (await shownColour(page, 60, 100)) === 0xff0000);
  return page;
}

// Runs a browser test: test(browser) with chromium on a fresh profile, then
// the browser closed, the device stopped and the profile removed whatever
// happened; prints that the test passed or why it failed, and exits 0 or 1.
export async function runBrowserTest(name, device, test) {
  const profile = mkdtempSync(join(tmpdir(), 'voltora-chromium-'));
  let browser = null;
  let failed = false;
  try {
    browser = await chromium.launchPersistentContext(profile, chromiumOptions());
    await test(browser);
    console.log(`${name} test passed`);
  } catch (error) {
    failed = true;
    console.error(`${name} test failed: ${error.message}`);
  } finally {
    if (browser) await browser.close();
    await device.stop();
    rmSync(profile, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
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
