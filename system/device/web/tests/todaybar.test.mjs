// The Today bar of gauges through the web viewer, on the installed suite:
// a slot of the bar shows the background light (set with the registry as
// `./voltora reg set` sets it), the device starts at the darkest level, and
// the knob dragged with the mouse in the page brightens the device's
// backlight, which the page shows undimmed.
//   node todaybar.test.mjs DEVICE_PROGRAM PING_PROGRAM CLI_PROGRAM CMAKE BINARY_DIR
import { appendFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';

import { installSuite, runBrowserTest, shownColour, startDevice, waitFor } from './device.mjs';

const [deviceProgram, pingProgram, cli, cmake, binaryDir] = process.argv.slice(2);
if (!binaryDir) {
  console.error('usage: node todaybar.test.mjs DEVICE_PROGRAM PING_PROGRAM CLI_PROGRAM CMAKE BINARY_DIR');
  process.exit(2);
}

const SETTINGS = 'HKEY_CURRENT_USER\\SOFTWARE\\Quillon\\Gaugelet';
const BACKLIGHT = 'HKEY_CURRENT_USER\\ControlPanel\\BackLight';

// The bar below the title bar (26) and the date line (20): the launcher
// (22 wide), the background light, the shortcuts.
const BAR_TOP = 46;
const KNOB = { x: 22 + 13 + 2, y: BAR_TOP + 25 };

const device = await startDevice(deviceProgram, pingProgram, (root) => {
  installSuite(root, { cmake, binaryDir, cli });
  // On battery, so the battery's level is the one shown and set.
  appendFileSync(join(root, 'device.ini'), '\n[battery]\nscript = 0s 50% ac=off\n');
  const set = (key, value, number) =>
    execFileSync(cli, ['--root', root, 'reg', 'set', key, value, '--dword', String(number)], { stdio: 'pipe' });
  set(SETTINGS, 'D0', 4);
  for (const slot of ['D1', 'D2', 'D3']) set(SETTINGS, slot, 0);
  set(BACKLIGHT, 'BacklightLuminanceLevel', 3);
  set(BACKLIGHT, 'ACBacklightLuminanceLevel', 3);
});

await runBrowserTest('todaybar', device, async (browser) => {
  const { host } = await device.api('backlight');
  if (host) throw new Error('this host has a backlight the device sets, so the picture is not dimmed');
  const page = await browser.newPage();
  await page.goto(device.url);
  const screen = page.locator('#screen');
  const brightness = () => page.evaluate(() => document.getElementById('screen').dataset.backlight);
  await waitFor('the stored darkest level in the page', async () => (await brightness()) === '20');
  // The bar is drawn once the shortcuts' icons stand after the backlight
  // cell (they are dark against the light watermark).
  await waitFor('the bar in the page', async () => {
    for (let x = 71; x < 92; ++x) {
      const c = await shownColour(page, x, BAR_TOP + 10);
      if (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) < 400) return true;
    }
    return false;
  });

  const box = await screen.boundingBox();
  const zoom = box.width / 240;
  const at = (x, y) => [box.x + x * zoom + zoom / 2, box.y + y * zoom + zoom / 2];
  await page.mouse.move(...at(KNOB.x, KNOB.y));
  await page.mouse.down();
  for (const x of [KNOB.x + 10, KNOB.x + 30, 200]) await page.mouse.move(...at(x, KNOB.y), { steps: 2 });
  await page.mouse.up();
  await waitFor('full brightness in the page', async () => (await brightness()) === '100');
  if ((await device.api('backlight')).percent !== 100) throw new Error('the device does not report 100 %');
});
