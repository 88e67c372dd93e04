// Measures the device as a user feels it:
//   node figures.mjs DEVICE_PROGRAM PING_PROGRAM [IDLE_SECONDS] [SHELL_PROGRAM]
// - with SHELL_PROGRAM (installed as \Windows\shell.exe): the CPU time the
//   device and the shell use together while only the Today screen shows,
//   per idle second,
// - click to picture: a click in the web viewer until the page shows the
//   program's new colour (median and 90th percentile of 50), and the
//   median round trip of the page's input calls,
// - the device's CPU time while idle with one program window open,
// - the device's resident memory.
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';

import { PING, chromiumOptions, startDevice, waitFor } from './device.mjs';

const [deviceProgram, pingProgram, idleArg, shellProgram] = process.argv.slice(2);
const idleSeconds = Number(idleArg || 60);
const ticksPerSecond = 100;

function cpuSeconds(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
}

// On-CPU time of every thread of a process in milliseconds, to the
// nanosecond (the scheduler's own count, not the 10 ms ticks of stat).
function threadCpuMs(pid) {
  let ns = 0;
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      ns += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    } catch {
      // the thread ended meanwhile
    }
  }
  return ns / 1e6;
}

function rssKiB(pid) {
  return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
}

const profile = mkdtempSync(join(tmpdir(), 'voltora-chromium-'));
const device = await startDevice(deviceProgram, pingProgram, shellProgram
  ? (root) => {
    mkdirSync(join(root, 'Windows'), { recursive: true });
    copyFileSync(shellProgram, join(root, 'Windows', 'shell.exe'));
  }
  : undefined);
if (shellProgram) {
  const barOf = async () => (await device.api('windows')).windows.find((w) => w.class === 'ShellTitleBar');
  await waitFor('the shell', async () => (await barOf()) !== undefined);
  const shellPid = (await barOf()).pid;
  // Long enough for this script's kept-alive control connection to close,
  // whose serving thread would otherwise count.
  await sleep(8000);
  const before = threadCpuMs(device.pid) + threadCpuMs(shellPid);
  await sleep(idleSeconds * 1000);
  const used = threadCpuMs(device.pid) + threadCpuMs(shellPid) - before;
  console.log(`device and shell idle, Today screen only, over ${idleSeconds} s: ${used.toFixed(2)} ms, ` +
    `${(used / idleSeconds).toFixed(3)} ms per idle second`);
}
const browser = await chromium.launchPersistentContext(profile, chromiumOptions());
try {
  await device.api('launch', { path: PING, args: 'class=Alpha color=FF0000 rect=0,26,240,320' });
  await waitFor('the test window', async () => (await device.api('windows')).windows.some((w) => w.class === 'Alpha'));
  const page = await browser.newPage();
  // The page's own clock of each click: the pointer down, the first frame
  // event after it, and the first picture of the expected colour.
  await page.addInitScript(() => {
    window.clicks = [];
    const listen = EventSource.prototype.addEventListener;
    EventSource.prototype.addEventListener = function (type, handler, ...rest) {
      const timed = type !== 'frame' ? handler : (event) => {
        const click = window.clicks.at(-1);
        if (click && click.event === undefined) click.event = performance.now() - click.down;
        handler(event);
      };
      return listen.call(this, type, timed, ...rest);
    };
  });
  await page.goto(device.url);
  await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    canvas.addEventListener('pointerdown', () => window.clicks.push({ down: performance.now(), expected: window.expected }), { capture: true });
    new MutationObserver(() => {
      const click = window.clicks.at(-1);
      if (!click || click.shown !== undefined) return;
      const [r, g, b] = canvas.getContext('2d').getImageData(60, 100, 1, 1).data;
      if (((r << 16) | (g << 8) | b) === click.expected) click.shown = performance.now() - click.down;
    }).observe(canvas, { attributes: true, attributeFilter: ['data-frame'] });
  });
  const colourAt = `(() => {
    const canvas = document.getElementById('screen');
    const [r, g, b] = canvas.getContext('2d').getImageData(60, 100, 1, 1).data;
    return (r << 16) | (g << 8) | b;
  })()`;
  await page.waitForFunction(`${colourAt} === 0xff0000`, null, { polling: 5 });
  const box = await page.locator('#screen').boundingBox();
  await page.evaluate(() => {
    performance.setResourceTimingBufferSize(2000);
    performance.clearResourceTimings();
  });
  const times = [];
  let expected = 0x00ff00;
  for (let i = 0; i < 50; ++i) {
    const start = performance.now();
    await page.evaluate((colour) => { window.expected = colour; }, expected);
    await page.mouse.click(box.x + 121, box.y + 201);
    await page.waitForFunction(`${colourAt} === ${expected}`, null, { polling: 1 });
    times.push(performance.now() - start);
    expected = expected === 0x00ff00 ? 0xff0000 : 0x00ff00;
  }
  times.sort((a, b) => a - b);
  console.log(`click to picture: median ${times[25].toFixed(1)} ms, 90th percentile ${times[45].toFixed(1)} ms`);
  const inPage = await page.evaluate(() => window.clicks);
  const middle = (key) => {
    const list = inPage.map((click) => click[key]).filter((time) => time !== undefined).sort((a, b) => a - b);
    return list.length === 0 ? 'none' : `${list[Math.floor(list.length / 2)].toFixed(1)} ms`;
  };
  console.log(`in the page, median from pointer down: frame event ${middle('event')}, picture ${middle('shown')}`);
  // Where the time goes: the page's own timings of its input calls,
  // request sent to answer read (the pen's round trip to the device).
  const calls = await page.evaluate(() =>
    performance.getEntriesByType('resource').map((entry) => ({ name: entry.name, time: entry.responseEnd - entry.requestStart })));
  const median = (what) => {
    const list = calls.filter((call) => call.name.includes(what)).map((call) => call.time).sort((a, b) => a - b);
    return list.length === 0 ? 'none' : `${list[Math.floor(list.length / 2)].toFixed(1)} ms (${list.length} calls)`;
  };
  console.log(`median input call ${median('/api/input')}`);
  await page.close();

  await sleep(1000);
  const before = cpuSeconds(device.pid);
  await sleep(idleSeconds * 1000);
  const used = cpuSeconds(device.pid) - before;
  console.log(`idle CPU over ${idleSeconds} s with one window: ${(used * 1000).toFixed(0)} ms (${(used / idleSeconds * 100).toFixed(3)}% of a core)`);
  console.log(`device resident memory: ${(rssKiB(device.pid) / 1024).toFixed(1)} MiB`);
} finally {
  await browser.close();
  await device.stop();
  rmSync(profile, { recursive: true, force: true });
}
