// The web release in headless Chromium, played by the autoplay player from the splash to the
// closing scene (?test=1&autoplay=1), with a screenshot of every scene a moment after it loads;
// then the page is reloaded at the truck stage (&scene=9) to see that "IsRated" came back from
// IndexedDB and that the rating dialog follows it: up again for 0, never for 1; played from
// there the player rates, and one more reload keeps the 1 and the dialog away. The whole game
// plays in real time, about six minutes. The page draws the way it chooses: on the 2D canvas
// here, where WebGL runs in software; JF_WEB_DRAW=webgl forces WebGL, so every scene is shot as
// WebGL draws it, and JF_WEB_NO_WEBGL=1 refuses the page WebGL altogether.
//
//   JF_WEB_URL=http://127.0.0.1:8123/ JF_SCREENSHOTS=web-build/screenshots node tests/web/whole_game.mjs
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const url = process.env.JF_WEB_URL ?? 'http://127.0.0.1:8080/';
const shots = join(process.env.JF_SCREENSHOTS ?? 'web-build/screenshots', 'whole-game');
const browserPath = process.env.JF_CHROMIUM ?? '/usr/bin/chromium';
const VIEW = { width: 1280, height: 720 };
const SCENES = [0, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10];
const draw = process.env.JF_WEB_DRAW ? `&draw=${process.env.JF_WEB_DRAW}` : '';
mkdirSync(shots, { recursive: true });

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

const browser = await chromium.launch({ executablePath: browserPath, headless: true, args });
const problems = [];
try {
  const page = await browser.newPage({ viewport: VIEW });
  if (process.env.JF_WEB_NO_WEBGL === '1') {
    await page.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/i.test(kind) ? null : get.call(this, kind, ...rest);
      };
    });
  }
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  // The rate button opens the store's page in a new tab: close it and come back, as a parent would.
  page.context().on('page', async (opened) => {
    await opened.close();
    await page.bringToFront();
  });
  const trace = () => page.evaluate(() => (window.Module && Module.jfTrace) || []);
  const rated = () => page.evaluate(() => Module.ccall('jf_test_store', 'number', ['string', 'number'], ['IsRated', -1]));
  const open = async (query) => {
    // The autoplay player plays as a child: only with the grown-up check off does it rate.
    await page.goto(`${url}?test=1&autoplay=1&grownUpCheck=0${draw}${query}`);
    await page.waitForFunction(() => window.jfFirstFrameMs !== undefined, null, { timeout: 30000 });
  };
  // Waits for each scene in turn and shoots it 2.5 s after it loads (the splash sooner: it lasts 2.2 s).
  const playThrough = async (scenes, prefix) => {
    for (const index of scenes) {
      await page.waitForFunction((i) => ((window.Module && Module.jfTrace) || []).some((e) => e.event === 'scene' && e.index === i), index,
        { timeout: 240000, polling: 200 });
      await page.waitForTimeout(index === 0 ? 700 : 2500);
      await page.screenshot({ path: join(shots, `${prefix}-scene${index}.png`) });
      process.stdout.write(`${index} `);
    }
  };
  const faults = (events) => events.filter((e) => e.event === 'error' || e.event === 'autoplay');

  process.stdout.write('whole game: scenes ');
  await open('');
  await playThrough(SCENES, 'pass');
  console.log('ok');
  const first = await trace();
  for (const e of faults(first)) problems.push(`first pass: ${JSON.stringify(e)}`);
  const value = await rated();
  if (value !== 0 && value !== 1) throw new Error(`after the truck stage the store holds IsRated ${value}`);
  // The store reaches IndexedDB after every write; give the last one a moment.
  await page.waitForTimeout(1000);

  process.stdout.write(`reload at the truck stage (IsRated ${value}): scenes `);
  await open('&scene=9');
  if ((await rated()) !== value) throw new Error(`after the reload IsRated is ${await rated()}, not ${value}`);
  await playThrough([9, 10], 'reload');
  console.log('ok');
  const second = await trace();
  for (const e of faults(second)) problems.push(`after the reload: ${JSON.stringify(e)}`);
  const raised = second.some((e) => e.event === 'active' && e.name === 'ratingMenu' && e.active === true);
  if (raised !== (value === 0)) throw new Error(`with IsRated ${value} the rating dialog ${raised ? 'came up' : 'stayed away'}`);

  // Played from the truck stage the player rates: after one more reload "IsRated" is 1 and the
  // dialog stays away.
  if ((await rated()) !== 1) throw new Error(`the truck stage played from its start left IsRated ${await rated()}, not 1`);
  await page.waitForTimeout(1000);
  process.stdout.write('reload once rated: scenes ');
  await open('&scene=9');
  if ((await rated()) !== 1) throw new Error(`after rating and a reload IsRated is ${await rated()}, not 1`);
  await playThrough([9, 10], 'rated');
  console.log('ok');
  const third = await trace();
  for (const e of faults(third)) problems.push(`once rated: ${JSON.stringify(e)}`);
  if (third.some((e) => e.event === 'active' && e.name === 'ratingMenu' && e.active === true))
    throw new Error('once rated, the rating dialog came up again');
} catch (error) {
  problems.unshift(error.message);
  console.log('FAILED');
} finally {
  await browser.close();
}

if (problems.length) {
  for (const p of problems) console.error(`whole game: ${p}`);
  process.exit(1);
}
console.log(`whole game: passed; screenshots in ${shots}`);
