// Opens the device's web viewer in chromium, clicks on a test program's
// window and sees the program react: its title changes on the device and the
// picture in the page turns green.
//   node viewer.test.mjs DEVICE_PROGRAM PING_PROGRAM
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

import { PING, chromiumOptions, startDevice, waitFor } from './device.mjs';

const [deviceProgram, pingProgram] = process.argv.slice(2);
if (!deviceProgram || !pingProgram) {
  console.error('usage: node viewer.test.mjs DEVICE_PROGRAM PING_PROGRAM');
  process.exit(2);
}

// The colour of the viewer's picture at a screen point, as the page's canvas
// shows it.
async function shownColour(page, x, y) {
  return page.evaluate(([px, py]) => {
    const canvas = document.getElementById('screen');
    const [r, g, b] = canvas.getContext('2d').getImageData(px, py, 1, 1).data;
    return (r << 16) | (g << 8) | b;
  }, [x, y]);
}

const profile = mkdtempSync(join(tmpdir(), 'voltora-chromium-'));
const device = await startDevice(deviceProgram, pingProgram);
let browser = null;
let failed = false;
try {
  await device.api('launch', { path: PING, args: 'class=Alpha color=FF0000 rect=0,26,120,320' });
  await waitFor('the test window', async () => (await device.api('windows')).windows.length === 1);

  browser = await chromium.launchPersistentContext(profile, chromiumOptions());
  const page = await browser.newPage();
  await page.goto(device.url);
  await waitFor('the red window in the page', async () => (await shownColour(page, 60, 100)) === 0xff0000);

  // The small screen is shown at twice its size.
  const box = await page.locator('#screen').boundingBox();
  if (Math.round(box.width) !== 480 || Math.round(box.height) !== 640) {
    throw new Error(`the screen is shown at ${box.width}x${box.height}, not 480x640`);
  }
  await page.mouse.click(box.x + 60 * 2 + 1, box.y + 100 * 2 + 1);
  await waitFor('the program to take the tap', async () =>
    (await device.api('windows')).windows.some((w) => w.title === 'tapped 60,100'));
  await waitFor('the green window in the page', async () => (await shownColour(page, 60, 100)) === 0x00ff00);

  // The rotate button turns the screen.
  await page.click('#rotate');
  await waitFor('the turned screen', async () => {
    const info = await device.api('info');
    return info.width === 320 && info.height === 240;
  });
  await waitFor('the turned picture', async () =>
    page.evaluate(() => document.getElementById('screen').width === 320));
  console.log('viewer test passed');
} catch (error) {
  failed = true;
  console.error(`viewer test failed: ${error.message}`);
} finally {
  if (browser) await browser.close();
  await device.stop();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
