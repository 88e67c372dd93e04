// A page left open while its device stops and another starts on the same
// port: it says plainly that the device is gone, then that the device was
// restarted and no longer knows the page (the new device has a new token),
// and never shows itself connected to it. A page opened on the new address
// shows the screen.
//   node restart.test.mjs DEVICE_PROGRAM PING_PROGRAM
import { openOnRedWindow, runBrowserTest, startDevice, waitFor } from './device.mjs';

const [deviceProgram, pingProgram] = process.argv.slice(2);
if (!deviceProgram || !pingProgram) {
  console.error('usage: node restart.test.mjs DEVICE_PROGRAM PING_PROGRAM');
  process.exit(2);
}

const connection = (page) => page.evaluate(() => ({
  state: document.getElementById('handheld').dataset.connection,
  text: document.getElementById('status').textContent,
}));

const device = await startDevice(deviceProgram, pingProgram);
await runBrowserTest('restart', device, async (browser) => {
  const page = await openOnRedWindow(device, browser);
  if ((await connection(page)).state !== 'live') throw new Error('the page does not say it is connected');
  const oldUrl = device.url;

  await device.halt();
  let seen = null;
  await waitFor('the page to say the device is gone', async () => {
    seen = await connection(page);
    return seen.state === 'lost';
  });
  if (!/device is gone/.test(seen.text)) throw new Error(`the page says "${seen.text}"`);

  await device.start();
  if (device.url === oldUrl) throw new Error('the new device has the old token');
  await waitFor('the page to say the device was restarted', async () => {
    seen = await connection(page);
    if (seen.state === 'live') throw new Error('the page took the new device for its own');
    return seen.state === 'restarted';
  });
  if (!/restarted/.test(seen.text) || !/address/.test(seen.text)) throw new Error(`the page says "${seen.text}"`);

  // The new device's own address shows its (empty) screen.
  const fresh = await browser.newPage();
  await fresh.goto(device.url);
  await waitFor('the new page to connect', async () => (await connection(fresh)).state === 'live');
  await waitFor('the new screen', async () =>
    fresh.evaluate(() => Number(document.getElementById('screen').dataset.frame || 0) > 0));
});
