// How the web release loads, in headless Chromium. Every file that fails before the first frame
// (blocked, missing, a server error, cut short, the wrong file, never arriving, or the page opened
// from disk) ends in one plain message with a Reload button; a later pack that fails while the game
// waits for it gets a message whose button fetches it again, and the game goes on; a failed pack
// does not stop the others. On a first visit with the service worker on, through one throttled
// line that the page and the worker share (1.6 Mbit/s, 150 ms: tests/web/throttle.mjs), at most
// 1 MB crosses before the menu's first frame and no later pack is asked for before it. After one
// visit the game plays with no network. JF_WEB_BENCH=1 adds the times to the splash's and the
// menu's first frames on that line and unthrottled, with the worker on and held back
// (docs/benchmarks.md quotes them).
//
//   JF_WEB_URL=http://127.0.0.1:8123/ JF_WEB_SITE=web-build/site node tests/web/loading.mjs
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { throttledLink } from './throttle.mjs';

const url = process.env.JF_WEB_URL ?? 'http://127.0.0.1:8080/';
const site = process.env.JF_WEB_SITE ?? 'web-build/site';
const browserPath = process.env.JF_CHROMIUM ?? '/usr/bin/chromium';
const MENU_BUDGET = 1_000_000;  // bytes on the wire before the menu's first frame, on a first visit
const LINE = { downBits: 1.6e6, upBits: 0.75e6, roundTripMs: 150 };
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

// The content-named files of this build, read back from the packaged page.
const page0 = readFileSync(join(site, 'index.html'), 'utf8');
const BUILD = JSON.parse(page0.match(/const BUILD = (\{.*?\});\n/)[1]);
const packFile = (name) => BUILD.files[`pack-${name}.data`];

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
const fresh = async (worker = false) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, serviceWorkers: worker ? 'allow' : 'block' });
  return { context, page: await context.newPage() };
};
const firstFrame = (page, timeout = 30000) =>
  page.waitForFunction(() => window.jfFirstFrameMs !== undefined, null, { timeout });
const shown = (page, scene, timeout = 30000) =>
  page.waitForFunction((i) => window.jfSceneShownAt && window.jfSceneShownAt[i], scene, { timeout });
const packsArrived = (page, names, timeout = 30000) =>
  page.waitForFunction((packs) => packs.every((p) => {
    try { return FS.analyzePath(`/assets/packs/${p}.ready`).exists; } catch (e) { return false; }
  }), names, { timeout });
// The message a parent sees: shown, plain, with its button, and nothing for developers.
const expectPlainFailure = async (page, words, label = 'Reload') => {
  await page.waitForSelector('#loading.failed', { timeout: 20000 });
  const message = await page.locator('#loading .text').innerText();
  if (!message.includes(words)) throw new Error(`message is "${message}"`);
  if (/ASSERTIONS|abort|wasm|\.js|\.data|HTTP/i.test(message)) throw new Error(`developer detail in "${message}"`);
  const button = page.locator('#loading button');
  if (!(await button.isVisible()) || (await button.innerText()) !== label) throw new Error(`no ${label} button`);
  if (await page.locator('#loading .spinner').isVisible()) throw new Error('the spinner still turns');
};
// Ways a file can come wrong: not at all, an error status, cut short (complete by its length, as a
// broken upload would be), or a host's HTML page in its place.
const spoil = (file, how) => (route) => {
  if (how === 'abort') return route.abort();
  if (typeof how === 'number') return route.fulfill({ status: how, contentType: 'text/plain', body: 'not here' });
  if (how === 'cut short') {
    const bytes = readFileSync(join(site, file));
    return route.fulfill({ status: 200, contentType: 'application/octet-stream', body: bytes.subarray(0, bytes.length >> 1) });
  }
  return route.fulfill({ status: 200, contentType: 'text/html', body: '<!doctype html><title>Page not found</title>' });
};

try {
  const beforeFirstFrame = [
    ['the engine script', 'jamfactory.js', 'abort'],
    ['the engine script cut short', 'jamfactory.js', 'cut short'],
    ['the engine', 'jamfactory.wasm', 'abort'],
    ['the engine (404)', 'jamfactory.wasm', 404],
    ['the engine cut short', 'jamfactory.wasm', 'cut short'],
    ['the first pack', 'pack-core.data', 'abort'],
    ['the first pack (404)', 'pack-core.data', 404],
    ['the first pack (500)', 'pack-core.data', 500],
    ['the first pack cut short', 'pack-core.data', 'cut short'],
    ['the first pack answered by an HTML page', 'pack-core.data', 'html'],
  ];
  for (const [what, plain, how] of beforeFirstFrame) {
    await check(`${what} failing shows the plain message`, async () => {
      const { context, page } = await fresh();
      await page.route(`**/${BUILD.files[plain]}`, spoil(BUILD.files[plain], how));
      await page.goto(url);
      await expectPlainFailure(page, 'could not load');
      if (await page.evaluate(() => window.jfFirstFrameMs !== undefined)) throw new Error('the game started anyway');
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

  // The game starts at the first stage (&scene=1), so it waits for pack 1 at once.
  for (const how of ['abort', 404, 500, 'cut short', 'html']) {
    await check(`a later pack the game waits for failing (${how}) says so, and trying again goes on`, async () => {
      const { context, page } = await fresh();
      const file = packFile(1);
      await page.route(`**/${file}`, spoil(file, how));
      await page.goto(`${url}?test=1&scene=1`);
      await firstFrame(page);
      await expectPlainFailure(page, 'next part of the game could not load', 'Try again');
      const scenes = await page.evaluate(() => (Module.jfTrace || []).filter((e) => e.event === 'scene').map((e) => e.index));
      if (scenes.includes(1)) throw new Error('the stage loaded without its pack');
      await page.unroute(`**/${file}`);
      await page.locator('#loading button').click();
      await shown(page, 1, 20000);
      if (await page.locator('#loading').isVisible()) throw new Error('the message stays up once the pack is there');
      await context.close();
    });
  }

  await check('a failed pack the game does not wait for stops no other pack and shows nothing', async () => {
    const { context, page } = await fresh();
    await page.route(`**/${packFile(2)}`, spoil(packFile(2), 404));
    await page.goto(`${url}?test=1&scene=1`);
    await shown(page, 1);
    await packsArrived(page, BUILD.packs.filter((p) => p !== '2'));
    if (await page.locator('#loading').isVisible()) throw new Error('a message is up while the stage plays');
    if (await page.evaluate(() => FS.analyzePath('/assets/packs/2.ready').exists)) throw new Error('pack 2 was written');
    await context.close();
  });

  await check(`a first visit with the worker on, on a ${LINE.downBits / 1e6} Mbit/s line, sends at most ${MENU_BUDGET / 1e6} MB before the menu`, async () => {
    const link = await throttledLink(Number(new URL(url).port), LINE);
    const { context, page } = await fresh(true);
    try {
      await page.goto(`http://127.0.0.1:${link.port}/?test=1`);
      await shown(page, 11, 60000);
      const menuAt = await page.evaluate(() => window.jfSceneShownAt[11]);
      const bytes = link.bytesBy(menuAt);
      const early = link.requests.filter((r) => r.at <= menuAt && /pack-(?!core)/.test(r.line));
      process.stdout.write(`(${(bytes / 1e6).toFixed(2)} MB in ${link.requests.filter((r) => r.at <= menuAt).length} requests) `);
      if (bytes > MENU_BUDGET) throw new Error(`${bytes} bytes before the menu's first frame`);
      if (early.length) throw new Error(`later packs asked for before the menu: ${early.map((r) => r.line).join(', ')}`);
      // The worker installs with the first frame's files alone.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
      const kept = await page.evaluate(async () => {
        const cache = await caches.open((await caches.keys()).find((k) => k.startsWith('jamfactory-')));
        return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1));
      });
      for (const plain of ['jamfactory.js', 'jamfactory.wasm', 'pack-core.data']) {
        if (!kept.includes(BUILD.files[plain])) throw new Error(`the worker did not keep ${plain}`);
      }
    } finally {
      await context.close();
      await link.close();
    }
  });

  await check('after one visit the game plays offline, with the later packs', async () => {
    const { context, page } = await fresh(true);
    await page.goto(url);
    await firstFrame(page);
    await packsArrived(page, BUILD.packs);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    const every = Object.values(BUILD.files);
    await page.waitForFunction(async (files) => {
      const cache = await caches.open((await caches.keys()).find((k) => k.startsWith('jamfactory-')));
      const kept = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1));
      return files.every((f) => kept.includes(f));
    }, every, { timeout: 20000, polling: 250 });
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    // Every later pack arrives from the cache too: their marker files appear in the game's folder.
    await packsArrived(page, BUILD.packs);
    await context.close();
  });

  if (process.env.JF_WEB_BENCH === '1') {
    for (const [line, conditions] of [['unthrottled', null], [`${LINE.downBits / 1e6} Mbit/s, ${LINE.roundTripMs} ms`, LINE]]) {
      for (const worker of [true, false]) {
        const link = conditions && await throttledLink(Number(new URL(url).port), conditions);
        const { context, page } = await fresh(worker);
        await page.goto(link ? `http://127.0.0.1:${link.port}/?test=1` : `${url}?test=1`);
        await shown(page, 11, 120000);
        const splash = Math.round(await page.evaluate(() => window.jfFirstFrameMs));
        const menu = await page.evaluate(() => window.jfSceneShownAt[11] - performance.timeOrigin);
        const menuAt = await page.evaluate(() => window.jfSceneShownAt[11]);
        const bytes = link ? ` ${(link.bytesBy(menuAt) / 1e6).toFixed(2)} MB to the menu;` : '';
        console.log(`loading: bench: first frame of the splash ${splash} ms, of the menu ${Math.round(menu)} ms;${bytes} (${line}, worker ${worker ? 'on' : 'held back'})`);
        await context.close();
        if (link) await link.close();
      }
    }
  }
} finally {
  await browser.close();
}
console.log(failures ? `loading: ${failures} failed` : 'loading: passed');
process.exit(failures ? 1 : 0);
