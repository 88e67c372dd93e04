// The device's backlight in the viewer: a program writes the backlight
// settings' levels and sets "BackLightChangeEvent", the device (which has no
// host backlight to set here) keeps the brightness, and the page shows its
// picture that much darker; full brightness shows it as it is.
//   node backlight.test.mjs DEVICE_PROGRAM PING_PROGRAM
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { PING, openOnRedWindow, runBrowserTest, startDevice, waitFor } from './device.mjs';

const [deviceProgram, pingProgram] = process.argv.slice(2);
if (!deviceProgram || !pingProgram) {
  console.error('usage: node backlight.test.mjs DEVICE_PROGRAM PING_PROGRAM');
  process.exit(2);
}

// On battery, so the battery's level (the second) is the one applied.
const device = await startDevice(deviceProgram, pingProgram, (root) => {
  writeFileSync(join(root, 'device.ini'), '[battery]\nscript = 0s 50% ac=off\n');
});

// The colour the person sees at a screen point: the page's own pixels, as
// the browser composed them (the canvas keeps the device's colours).
async function seenColour(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  const shot = await page.screenshot({ clip: { x: box.x + x * 2, y: box.y + y * 2, width: 2, height: 2 } });
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return Array.from(context.getImageData(0, 0, 1, 1).data.slice(0, 3));
  }, shot.toString('base64'));
}

async function setLevels(levels) {
  const { pid } = await device.api('launch', { path: PING, args: `backlight=${levels} exit=0` });
  await waitFor('the program that set the levels to end', async () =>
    (await device.api('process', { pid })).running === false);
}

await runBrowserTest('backlight', device, async (browser) => {
  const { host } = await device.api('backlight');
  if (host) throw new Error('this host has a backlight the device sets, so the picture is not dimmed');
  const page = await openOnRedWindow(device, browser);
  await setLevels('0,0');
  await waitFor('the full brightness', async () =>
    page.evaluate(() => document.getElementById('screen').dataset.backlight === '100'));
  const bright = await seenColour(page, 60, 100);
  if (bright[0] < 240) throw new Error(`at full brightness the red window shows as ${bright}`);

  await setLevels('0,3');
  await waitFor('the darkest level in the page', async () =>
    page.evaluate(() => document.getElementById('screen').dataset.backlight === '20'));
  if ((await device.api('backlight')).percent !== 20) throw new Error('the device does not report 20 %');
  const dim = await seenColour(page, 60, 100);
  if (dim[0] > 80 || dim[0] < 20) throw new Error(`at 20 % the red window shows as ${dim}, not about a fifth of red`);

  await setLevels('3,1');
  await waitFor('the battery level 1 (70 %)', async () =>
    page.evaluate(() => document.getElementById('screen').dataset.backlight === '70'));
});
