// Vimo Light through the web viewer: the suite installed into a fresh root,
// the hub started on Vimo Time, then everything done in chromium as a user
// would: a click on the hub's Light tab shows the white surface with its
// reminder, a click on its Switch starts the warning light, and the page's
// picture turns black and then red.
//   node light.test.mjs DEVICE_PROGRAM PING_PROGRAM CLI_PROGRAM CMAKE BINARY_DIR
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

import { chromiumOptions, installSuite, startDevice, waitFor } from './device.mjs';

const [deviceProgram, pingProgram, cli, cmake, binaryDir] = process.argv.slice(2);
if (!binaryDir) {
  console.error('usage: node light.test.mjs DEVICE_PROGRAM PING_PROGRAM CLI_PROGRAM CMAKE BINARY_DIR');
  process.exit(2);
}

const HUB = '\\Program Files\\Quillon\\Voltina\\Vimo.exe';

// What the page's canvas shows: the background of
// the feature area (the hub's client at 4,4), the number of dark and light
// pixels in the reminder's band (100 to 130 pixels below the hub's top), and
// the bounds of the dark pixels below it, where the Switch is. Screen
// coordinates; hubTop is the hub window's top.
async function lightState(page, hubTop) {
  return page.evaluate((top) => {
    const canvas = document.getElementById('screen');
    if (!canvas.dataset.frame) return null;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const at = (x, y) => {
      const i = (y * canvas.width + x) * 4;
      return [data[i], data[i + 1], data[i + 2]];
    };
    const sum = ([r, g, b]) => r + g + b;
    const [r, g, b] = at(4, top + 4);
    let dark = 0;
    let light = 0;
    for (let y = top + 100; y < top + 130; ++y) {
      for (let x = 0; x < 240; ++x) {
        const s = sum(at(x, y));
        if (s < 150) ++dark;
        if (s > 600) ++light;
      }
    }
    let left = 1e9;
    let right = -1;
    let upper = 1e9;
    let lower = -1;
    for (let y = top + 135; y < top + 214; ++y) {
      for (let x = 0; x < 240; ++x) {
        if (sum(at(x, y)) >= 150) continue;
        left = Math.min(left, x);
        right = Math.max(right, x);
        upper = Math.min(upper, y);
        lower = Math.max(lower, y);
      }
    }
    return { background: (r << 16) | (g << 8) | b, dark, light, button: right < 0 ? null : { left, right, top: upper, bottom: lower } };
  }, hubTop);
}

const profile = mkdtempSync(join(tmpdir(), 'voltora-chromium-'));
const device = await startDevice(deviceProgram, pingProgram, (root) =>
  installSuite(root, { cmake, binaryDir, cli }));
let browser = null;
let failed = false;
try {
  // The shell first, as a person meets the device: a program started before
  // the shell shows its Today screen would end up behind it.
  await waitFor('the shell', async () => {
    const { windows } = await device.api('windows');
    return windows.some((w) => w.class === 'TodayScreen' && w.visible) &&
      windows.some((w) => w.class === 'ShellTitleBar');
  });
  await device.api('launch', { path: HUB, args: '' });
  let hub = null;
  await waitFor('the hub window', async () => {
    hub = (await device.api('windows')).windows.find((w) => w.class === 'VIMO' && w.visible);
    return hub !== undefined;
  });
  const hubTop = hub.rect[1];

  browser = await chromium.launchPersistentContext(profile, chromiumOptions());
  const page = await browser.newPage();
  await page.goto(device.url);
  const box = await page.locator('#screen').boundingBox();
  const zoom = box.width / 240;
  const click = (x, y) => page.mouse.click(box.x + x * zoom + 1, box.y + y * zoom + 1);

  // The hub opened Vimo Time, whose library is not installed: the feature
  // area is the hub's bare white window. The Light tab is the sixth: third
  // column, second row of the pane at the hub's client (0, 214).
  await waitFor('the hub in the page', async () => {
    const state = await lightState(page, hubTop);
    return state !== null && state.background === 0xffffff && state.dark === 0;
  });
  await click(191, hubTop + 214 + 60);
  let state = null;
  await waitFor('the Light surface in the page', async () => {
    state = await lightState(page, hubTop);
    return state.background === 0xffffff && state.dark > 40 && state.button !== null;
  });

  const { button } = state;
  await click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  const seen = [];
  const clicked = performance.now();
  let blackAfter = -1;
  let redAfter = -1;
  await waitFor('the red light in the page', async () => {
    state = await lightState(page, hubTop);
    if (seen.at(-1) !== state.background) seen.push(state.background);
    if (state.background === 0x000000 && blackAfter < 0) {
      blackAfter = performance.now() - clicked;
      if (state.light < 40) throw new Error('the black light shows no white text');
    }
    if (state.background === 0xff0000 && redAfter < 0) {
      redAfter = performance.now() - clicked;
      if (state.dark < 40) throw new Error('the red light shows no black text');
    }
    return redAfter >= 0;
  });
  const order = seen.map((c) => c.toString(16).padStart(6, '0')).join(' ');
  if (order !== 'ffffff 000000 ff0000') throw new Error(`the surface showed ${order}, not white, black, red`);
  console.log(`click on Switch to black ${blackAfter.toFixed(0)} ms, to red ${redAfter.toFixed(0)} ms`);
  console.log('light test passed');
} catch (error) {
  failed = true;
  console.error(`light test failed: ${error.message}`);
} finally {
  if (browser) await browser.close();
  await device.stop();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
