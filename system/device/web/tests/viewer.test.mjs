// Opens the device's web viewer in chromium, clicks on a test program's
// window and sees the program react: its title changes on the device and the
// picture in the page turns green, painted from the changed rectangle the
// device pushed, not from a whole screen fetched.
//   node viewer.test.mjs DEVICE_PROGRAM PING_PROGRAM
import { openOnRedWindow, runBrowserTest, shownColour, startDevice, waitFor } from './device.mjs';

const [deviceProgram, pingProgram] = process.argv.slice(2);
if (!deviceProgram || !pingProgram) {
  console.error('usage: node viewer.test.mjs DEVICE_PROGRAM PING_PROGRAM');
  process.exit(2);
}

const device = await startDevice(deviceProgram, pingProgram);
await runBrowserTest('viewer', device, async (browser) => {
  const page = await openOnRedWindow(device, browser);
  // Every rectangle the page paints from now on.
  await page.evaluate(() => {
    window.paintedAreas = [];
    new MutationObserver(() => window.paintedAreas.push(document.getElementById('screen').dataset.painted))
      .observe(document.getElementById('screen'), { attributes: true, attributeFilter: ['data-painted', 'data-frame'] });
    performance.clearResourceTimings();
  });

  // The small screen is shown at twice its size.
  const box = await page.locator('#screen').boundingBox();
  if (Math.round(box.width) !== 480 || Math.round(box.height) !== 640) {
    throw new Error(`the screen is shown at ${box.width}x${box.height}, not 480x640`);
  }
  await page.mouse.click(box.x + 60 * 2 + 1, box.y + 100 * 2 + 1);
  await waitFor('the program to take the tap', async () =>
    (await device.api('windows')).windows.some((w) => w.title === 'tapped 60,100'));
  await waitFor('the green window in the page', async () => (await shownColour(page, 60, 100)) === 0x00ff00);
  // The green came as the program's window, not the whole screen, and the
  // page fetched no picture of its own.
  const areas = await page.evaluate(() => window.paintedAreas.map((area) => area.split(',').map(Number)));
  if (areas.length === 0) throw new Error('the page painted nothing after the click');
  if (areas.some(([, , width, height]) => width * height >= 240 * 320)) {
    throw new Error(`the page painted the whole screen: ${JSON.stringify(areas)}`);
  }
  const within = ([left, top, width, height]) =>
    left >= 0 && top >= 26 && left + width <= 120 && top + height <= 320 &&
    left <= 60 && 60 < left + width && top <= 100 && 100 < top + height;
  if (!areas.some(within)) throw new Error(`no rectangle within the window held the click: ${JSON.stringify(areas)}`);
  const fetched = await page.evaluate(() =>
    performance.getEntriesByType('resource').map((entry) => entry.name).filter((name) => name.includes('screen.png')));
  if (fetched.length > 0) throw new Error(`the page fetched ${fetched.join(', ')}`);
  // What lies outside the window is as it was.
  if ((await shownColour(page, 200, 100)) === 0x00ff00) throw new Error('the page turned the desktop green');

  // The rotate button turns the screen.
  await page.click('#rotate');
  await waitFor('the turned screen', async () => {
    const info = await device.api('info');
    return info.width === 320 && info.height === 240;
  });
  await waitFor('the turned picture', async () =>
    page.evaluate(() => document.getElementById('screen').width === 320));
});
