// How the web release loads, in headless Chromium: every file that fails (blocked, missing, never
// arriving, or the page opened from disk) ends in one plain message with a Reload button; the first
// frame of the menu comes compressed within its byte budget; after one visit the service worker
// plays the game with no network. With JF_WEB_BENCH=1 it also times the first frame on a throttled
// 1.6 Mbit/s, 150 ms line and prints the figures docs/benchmarks.md quotes.
//
//   JF_WEB_URL=http://127.0.0.1:8123/ JF_WEB_SITE=web-build/site node tests/web/loading.mjs
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

const url = process.env.JF_WEB_URL ?? 'http://127.0.0.1:8080/';
const site = process.env.JF_WEB_SITE ?? 'web-build/site';
const browserPath = process.env.JF_CHROMIUM ?? '/usr/bin/chromium';
const FIRST_FRAME_BUDGET = 1_000_000;  // bytes on the wire before the menu's first frame
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

// The content-named files of this build, read back from the packaged page.
const page0 = readFileSync(join(site, 'index.html'), 'utf8');
const BUILD = JSON.parse(page0.match(/const BUILD = (\{.*?\});\n/)[1]);

const browser = await chromium.launch({ executablePath: browserPath, headless: true, args });
let failures = 0;
const check = async (what, fn) => {
  process.stdout.write(`loading: ${what} ... `);
  try {
    await fn();
    console.log('ok');
  } catch (e) {
    failures++;
    console.log(`FAILED: ${e.message}`);
  }
};
const fresh = async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, serviceWorkers: 'block' });
  return { context, page: await context.newPage() };
};
const firstFrame = (page, timeout = 30000) =>
  page.waitForFunction(() => window.jfFirstFrameMs !== undefined, null, { timeout });
// The message a parent sees: shown, plain, with a Reload button, and nothing for developers.
const expectPlainFailure = async (page, words) => {
  await page.waitForSelector('#loading.failed', { timeout: 20000 });
  const message = await page.locator('#loading .text').innerText();
  if (!message.includes(words)) throw new Error(`message is "${message}"`);
  if (/ASSERTIONS|abort|wasm|\.js|\.data/i.test(message)) throw new Error(`developer detail in "${message}"`);
  if (!(await page.locator('#loading button').isVisible())) throw new Error('no Reload button');
  if (await page.locator('#loading .spinner').isVisible()) throw new Error('the spinner still turns');
};

try {
  const blocked = [
    ['the engine script', BUILD.files['jamfactory.js'], 'abort'],
    ['the engine', BUILD.files['jamfactory.wasm'], 'abort'],
    ['the engine (404)', BUILD.files['jamfactory.wasm'], 404],
    ['the first pack', BUILD.files['pack-core.data'], 'abort'],
    ['the first pack (404)', BUILD.files['pack-core.data'], 404],
    ['the first pack loader', BUILD.files['pack-core.js'], 'abort'],
  ];
  for (const [what, file, how] of blocked) {
    await check(`${what} failing shows the plain message`, async () => {
      const { context, page } = await fresh();
      await page.route(`**/${file}`, (route) =>
        how === 'abort' ? route.abort() : route.fulfill({ status: 404, body: 'not found' }));
      await page.goto(url);
      await expectPlainFailure(page, 'could not load');
      await context.close();
    });
  }

  await check('an engine that never arrives trips the watchdog', async () => {
    const { context, page } = await fresh();
    await page.route(`**/${BUILD.files['jamfactory.wasm']}`, () => {});
    await page.goto(`${url}?watchdog=3000`);
    await expectPlainFailure(page, 'could not load');
    await context.close();
  });

  await check('the page opened from disk says it must be served', async () => {
    const { context, page } = await fresh();
    await page.goto('file://' + resolve(site, 'index.html'));
    await expectPlainFailure(page, 'must be served');
    await context.close();
  });

  await check(`the menu's first frame comes compressed within ${FIRST_FRAME_BUDGET / 1e6} MB`, async () => {
    const { context, page } = await fresh();
    const responses = [];
    page.on('response', (r) => responses.push(r));
    await page.goto(url);
    await firstFrame(page);
    let bytes = 0;
    for (const r of responses) bytes += (await r.request().sizes()).responseBodySize;
    const engine = responses.find((r) => r.url().endsWith(BUILD.files['jamfactory.wasm']));
    const encoding = engine && (await engine.allHeaders())['content-encoding'];
    if (encoding !== 'br') throw new Error(`the engine came with content-encoding ${encoding}`);
    if (bytes > FIRST_FRAME_BUDGET) throw new Error(`${bytes} bytes before the first frame`);
    console.log(`(${(bytes / 1e6).toFixed(2)} MB) `);
    await context.close();
  });

  await check('after one visit the game plays offline, with the later packs', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    await page.goto(url);
    await firstFrame(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    const cached = await page.evaluate(async () => {
      const keys = await caches.keys();
      const cache = await caches.open(keys.find((k) => k.startsWith('jamfactory-')));
      return (await cache.keys()).length;
    });
    if (cached < Object.keys(BUILD.files).length) throw new Error(`only ${cached} files cached`);
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    // Every later pack arrives from the cache too: their marker files appear in the game's folder.
    await page.waitForFunction((packs) => packs.every((p) => {
      try { return FS.analyzePath(`/assets/packs/${p}.ready`).exists; } catch (e) { return false; }
    }), BUILD.packs, { timeout: 20000 });
    await context.close();
  });

  if (process.env.JF_WEB_BENCH === '1') {
    for (const [line, conditions] of [['unthrottled', null],
      ['1.6 Mbit/s, 150 ms', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 }]]) {
      const { context, page } = await fresh();
      if (conditions) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', conditions);
      }
      await page.goto(url);
      await firstFrame(page, 120000);
      const ms = Math.round(await page.evaluate(() => window.jfFirstFrameMs));
      console.log(`loading: bench: first frame of the splash ${ms} ms (${line})`);
      await context.close();
    }
  }
} finally {
  await browser.close();
}
console.log(failures ? `loading: ${failures} failed` : 'loading: passed');
process.exit(failures ? 1 : 0);
