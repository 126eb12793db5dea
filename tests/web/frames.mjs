// How smoothly the web release plays on a slow machine: headless Chromium with its CPU slowed
// down through CDP (Emulation.setCPUThrottlingRate, 6x by default: the cheap tablets and
// Chromebooks children use), 1280x720 at DPR 1, the autoplay player playing (?test=1&autoplay=1).
// The page records every animation-frame callback (the game's work in it), every long task and a
// memory sample a second; frames are put to the scene on screen from the game's trace. The cache
// is warm: one visit first, then the browser is restarted on the same profile, as a child's
// tablet opens the game again.
//
//   quick (tools/web/test.sh): start-up to the menu and the change to the first stage at 6x,
//     then a few seconds of the first stage drawn through WebGL (forced, ?draw=webgl) and through
//     the 2D canvas (WebGL refused). It checks what does not depend on the machine: frames and
//     tasks are recorded, the engine was compiled while it downloaded, the page chose the 2D
//     canvas over WebGL in software (SwiftShader here), each forced path draws through what it
//     should, the splash's pictures decoded by the page while the engine starts are the ones it
//     takes, and no frame through WebGL takes in more of a scene's art than its share. The times
//     are printed, not judged.
//   full (JF_FRAMES=full, by hand): the whole game from the splash back to the menu at each rate
//     of JF_FRAMES_RATES (default 6) drawn the way the page chooses (JF_FRAMES_DRAW=webgl forces
//     WebGL), the table per scene as docs/benchmarks.md shows it; start-up cold, after a browser
//     restart and on a reload; the 2D canvas beside WebGL in every scene at 1x
//     (JF_FRAMES_CANVAS=0 leaves it out). About seven minutes a pass.
//
//   JF_WEB_URL=http://127.0.0.1:8123/ node tests/web/frames.mjs
//   JF_FRAMES=full JF_FRAMES_RATES=1,4,6 JF_WEB_URL=... node tests/web/frames.mjs
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const url = process.env.JF_WEB_URL ?? 'http://127.0.0.1:8080/';
const browserPath = process.env.JF_CHROMIUM ?? '/usr/bin/chromium';
const full = process.env.JF_FRAMES === 'full';
const rates = (process.env.JF_FRAMES_RATES ?? '6').split(',').map(Number);
const withCanvas = process.env.JF_FRAMES_CANVAS !== '0';
const forceDraw = process.env.JF_FRAMES_DRAW ? `&draw=${process.env.JF_FRAMES_DRAW}` : '';
const VIEW = { width: 1280, height: 720 };
const SLOW = 6;  // the quick mode's rate
// The order play takes them in; the menu comes again at the end of a pass.
const PASS = [0, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11];
const GOALS = { changeTaskMs: 100, firstFrameMs: 2000, menuMs: 4500, startTaskMs: 500, p99Ms: 12, slowShare: 0.02, canvasRatio: 3 };

const args = ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

// Runs in the page before its own scripts: wraps requestAnimationFrame, through which the
// engine's main loop runs, and watches long tasks, the trace's scene events and memory.
function recorder(refuseWebgl) {
  // Which context the game's canvas draws through (canvas.jfContext), WebGL refused on request.
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    const gl = /webgl/i.test(kind);
    const context = gl && refuseWebgl ? null : get.call(this, kind, ...rest);
    if (context && this.id === 'canvas') this.jfContext = gl ? 'webgl' : kind;
    return context;
  };
  const r = window.jfFrames = { frames: [], tasks: [], scenes: [], memory: [] };
  let seen = 0;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((time) => {
    const start = performance.now();
    try {
      callback(time);
    } finally {
      const work = performance.now() - start;
      const trace = window.Module && Module.jfTrace;
      if (trace && trace.length > seen) {
        for (let i = seen; i < trace.length; i++) if (trace[i].event === 'scene') r.scenes.push({ index: trace[i].index, frame: r.frames.length, at: start });
        seen = trace.length;
      }
      r.frames.push([start, work]);
    }
  });
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) r.tasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
  setInterval(() => {
    const wasm = typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : 0;
    r.memory.push([performance.now(), performance.memory ? performance.memory.usedJSHeapSize : 0, wasm]);
  }, 1000);
}

const profiles = [];
async function launch(profile) {
  const context = await chromium.launchPersistentContext(profile, { executablePath: browserPath, headless: true, args, viewport: VIEW, deviceScaleFactor: 1 });
  const problems = [];
  context.on('page', (p) => p.on('pageerror', (e) => problems.push(`page error: ${e.message}`)));
  return { context, problems };
}
const newProfile = () => {
  const dir = mkdtempSync(join(tmpdir(), 'jf-frames-'));
  profiles.push(dir);
  return dir;
};

// Opens the page at CPU slowdown `rate` in a browser started on `profile`.
async function open(profile, rate, query, { refuseWebgl = false } = {}) {
  const { context, problems } = await launch(profile);
  const page = context.pages()[0] ?? await context.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await page.addInitScript(recorder, refuseWebgl);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await cdp.send('Performance.enable');
  await page.goto(`${url}?test=1&autoplay=1&trace=scene${query}`);
  await page.waitForFunction(() => window.jfFirstFrameMs !== undefined, null, { timeout: 60000 });
  return { context, page, cdp, problems };
}

// One visit that leaves every file in the browser's caches (the worker's included), so that the
// measured visits are a player's later ones.
async function warm(profile) {
  const { context, page } = await open(profile, 1, '');
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const packs = BUILD.packs.every((p) => { try { return FS.analyzePath(`/assets/packs/${p}.ready`).exists; } catch (e) { return false; } });
    if (!packs) return false;
    const cache = await caches.open((await caches.keys()).find((k) => k.startsWith('jamfactory-')));
    const kept = (await cache.keys()).map((q) => new URL(q.url).pathname.slice(1));
    return Object.values(BUILD.files).every((f) => kept.includes(f));
  }, null, { timeout: 120000, polling: 500 });
  // A moment for the compiled engine to reach the code cache.
  await page.waitForTimeout(2000);
  await context.close();
}

const record = (page) => page.evaluate(() => window.jfFrames);
const drawnThrough = (page) => page.evaluate(() => document.getElementById('canvas').jfContext || 'unknown');
const waitScene = (page, index, after = 0, timeout = 240000) =>
  page.waitForFunction(([i, n]) => window.jfFrames.scenes.filter((s) => s.index === i).length > n, [index, after], { timeout, polling: 250 });
const taskTime = async (cdp) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value * 1000;

// ---- Figures ----
const quantile = (values, q) => {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const mean = (values) => values.reduce((a, b) => a + b, 0) / (values.length || 1);
const fixed = (v, digits = 1) => (Number.isFinite(v) ? v.toFixed(digits) : '-');

// Splits a recording into the scenes shown (from one scene's load frame to the next's).
function byScene(rec) {
  const spans = [];
  rec.scenes.forEach((s, i) => {
    const end = i + 1 < rec.scenes.length ? rec.scenes[i + 1].frame : rec.frames.length;
    spans.push({ index: s.index, from: s.frame, to: end, at: s.at, endAt: rec.frames[end - 1]?.[0] ?? s.at });
  });
  return spans;
}
const longest = (rec, from, to) => Math.max(0, ...rec.tasks.filter(([s, d]) => s + d > from && s < to).map(([, d]) => d));
// Frames the display showed nothing new in, between `from` and `to` (60 Hz).
const missed = (rec, from, to) => {
  let n = 0;
  for (let i = 1; i < rec.frames.length; i++) {
    const [at] = rec.frames[i];
    if (at > from && at <= to) n += Math.max(0, Math.round((at - rec.frames[i - 1][0]) / (1000 / 60)) - 1);
  }
  return n;
};

// A scene's steady play leaves out its load frame and the second around it; its change is the
// second either side of the load frame.
function sceneFigures(rec, span) {
  const steady = rec.frames.slice(span.from, span.to).filter(([at]) => at > span.at + 1000 && at < span.endAt - 1000);
  const work = steady.map(([, w]) => w);
  const gaps = [];
  for (let i = span.from + 1; i < span.to; i++) {
    const at = rec.frames[i][0];
    if (at > span.at + 1000 && at < span.endAt - 1000) gaps.push(at - rec.frames[i - 1][0]);
  }
  return {
    index: span.index,
    frames: span.to - span.from,
    mean: mean(work),
    p95: quantile(work, 0.95),
    p99: quantile(work, 0.99),
    slow: work.length ? work.filter((w) => w > 20).length / work.length : NaN,
    gaps: gaps.length ? gaps.filter((g) => g > 20).length / gaps.length : NaN,
    load: rec.frames[span.from][1],
    changeTask: longest(rec, span.at - 1000, span.at + 1000),
    changeMissed: missed(rec, span.at - 1000, span.at + 1000),
  };
}

function startFigures(rec, firstFrameMs) {
  // The first frame drawn is the one that loaded the first scene; the loop's passes before it
  // only wait for the store.
  const first = rec.scenes[0];
  const menu = rec.scenes.find((s) => s.index === 11);
  const firstEnd = first ? first.at + rec.frames[first.frame][1] : firstFrameMs;
  const after = rec.tasks.filter(([s]) => s >= firstEnd).map(([, d]) => d);
  // Before it: the page's scripts, the engine's start (the player, its renderer and the game made) and the first scene's load.
  const before = rec.tasks.filter(([s]) => s < firstEnd).map(([, d]) => d);
  const splash = first ? rec.frames.slice(first.frame + 1, menu ? menu.frame : rec.frames.length) : [];
  return {
    firstFrame: firstFrameMs,
    menu: menu ? menu.at + rec.frames[menu.frame][1] : NaN,
    firstTask: first ? rec.frames[first.frame][1] : NaN,
    maxBefore: Math.max(0, ...before),
    maxAfter: Math.max(0, ...after),
    splashSlow: splash.length ? splash.filter(([, w]) => w > 20).length / splash.length : NaN,
    splashGaps: splash.length > 1 ? splash.slice(1).filter(([at], i) => at - splash[i][0] > 20).length / (splash.length - 1) : NaN,
  };
}

const startLine = (what, s) =>
  `| ${what} | ${fixed(s.firstFrame, 0)} | ${fixed(s.menu, 0)} | ${fixed(s.maxBefore, 0)} | ${fixed(s.firstTask, 0)} | ${fixed(s.maxAfter, 0)} | ${fixed(100 * s.splashSlow, 0)}% | ${fixed(100 * s.splashGaps, 0)}% |`;
const START_HEAD = '| start-up | first frame ms | menu ms | longest task before it ms | first frame\'s work ms | longest task after it ms | splash frames working over 20 ms | splash frames apart over 20 ms |\n|---|---|---|---|---|---|---|---|';
const SCENE_HEAD = '| scene | frames | work mean | p95 | p99 | working over 20 ms | apart over 20 ms | load frame | longest task at the change | missed frames at the change |\n|---|---|---|---|---|---|---|---|---|---|';
const sceneLine = (f) =>
  `| ${f.index} | ${f.frames} | ${fixed(f.mean, 2)} | ${fixed(f.p95)} | ${fixed(f.p99)} | ${fixed(100 * f.slow)}% | ${fixed(100 * f.gaps)}% | ${fixed(f.load, 0)} | ${fixed(f.changeTask, 0)} | ${f.changeMissed} |`;

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

async function startUp(profile, rate, query = '') {
  const run = await open(profile, rate, query);
  await waitScene(run.page, 11, 0, 60000);
  await run.page.waitForTimeout(1500);
  const rec = await record(run.page);
  const firstFrameMs = await run.page.evaluate(() => window.jfFirstFrameMs);
  const compiled = await run.page.evaluate(() => window.jfEngineCompiled ?? 'unknown');
  const early = await run.page.evaluate(() => ({ taken: Module.jfEarlyTaken, pictures: BUILD.firstPictures.length }));
  return { run, rec, figures: startFigures(rec, firstFrameMs), compiled, path: await drawnThrough(run.page), early };
}

// The most bytes of pictures one frame put into textures, and what one frame may take: a
// quarter of a 1280x720 backdrop and one row (Textures::kUploadBytesPerFrame).
const artBytesPerFrame = (page) => page.evaluate(() => Module.ccall('jf_test_art_bytes', 'number', [], []));
const ART_SHARE = 1280 * 180 * 4 + 1280 * 4;

async function quick() {
  const profile = newProfile();
  await warm(profile);
  const { run, rec: startRec, figures: start, compiled, path: chosen, early } = await startUp(profile, SLOW);
  console.log(`frames: ${SLOW}x, after a browser restart, drawn through ${chosen}:\n${START_HEAD}\n${startLine('warm', start)}`);
  check(startRec.frames.length > 30 && startRec.tasks.length > 0, 'frames or long tasks were not recorded');
  check(compiled === 'streaming', `the engine was compiled ${compiled}, not while it downloaded`);
  check(chosen === '2d', `with WebGL only in software (SwiftShader) the page drew through ${chosen}, not the 2D canvas`);
  // On the 2D canvas the page decodes the splash's pictures while the engine starts: the engine
  // must take every one of them rather than decode them again.
  check(early.pictures > 0 && early.taken === early.pictures,
    `the engine took ${early.taken} of the ${early.pictures} pictures the page decoded early`);
  // The menu's play button, its advert and its loading bar, then the first stage.
  await waitScene(run.page, 1, 0, 90000);
  await run.page.waitForTimeout(3000);
  const rec = await record(run.page);
  const spans = byScene(rec);
  console.log(`${SCENE_HEAD}\n${spans.map((s) => sceneLine(sceneFigures(rec, s))).join('\n')}`);
  for (const p of run.problems) failures.push(p);
  await run.context.close();

  // The first stage through each path, unthrottled and the same seconds of play. Only WebGL
  // copies pictures into textures (the 2D canvas draws the decoded bitmaps as they are): there
  // no frame may take in more than its share, though the stage's art and the next scene's come.
  const work = {};
  const ways = [
    { name: 'webgl', query: '&draw=webgl', refuseWebgl: false, expect: 'webgl', what: 'forced to WebGL', textures: true },
    { name: 'canvas', query: '', refuseWebgl: true, expect: '2d', what: 'with WebGL refused', textures: false },
  ];
  for (const { name, query, refuseWebgl, expect, what, textures } of ways) {
    const r = await open(profile, 1, `&scene=1${query}`, { refuseWebgl });
    await waitScene(r.page, 1, 0, 30000);
    await r.page.waitForTimeout(1500);
    const path = await drawnThrough(r.page);
    const before = await taskTime(r.cdp);
    const from = (await record(r.page)).frames.length;
    await r.page.waitForTimeout(4000);
    const after = await taskTime(r.cdp);
    const frames = (await record(r.page)).frames.slice(from);
    work[name] = { path, frame: mean(frames.map(([, w]) => w)), task: (after - before) / frames.length };
    check(path === expect, `${what} the game drew through ${path}`);
    if (textures) {
      const most = await artBytesPerFrame(r.page);
      console.log(`frames: through WebGL at most ${(most / 2 ** 20).toFixed(2)} MB of pictures taken in by one frame`);
      check(most > 0 && most <= ART_SHARE, `one frame took in ${most} bytes of pictures, not within its share (${ART_SHARE})`);
    }
    for (const p of r.problems) failures.push(p);
    await r.context.close();
  }
  console.log(`frames: first stage at 1x, per frame: WebGL ${fixed(work.webgl.frame, 2)} ms in the frame callback, ${fixed(work.webgl.task, 2)} ms of main-thread tasks; ` +
    `2D canvas ${fixed(work.canvas.frame, 2)} ms, ${fixed(work.canvas.task, 2)} ms (${fixed(work.canvas.task / work.webgl.task, 2)}x)`);
}

async function wholeGame(profile, rate, query = forceDraw, refuseWebgl = false) {
  const run = await open(profile, rate, query, { refuseWebgl });
  let after = 0;
  for (const index of PASS) {
    await waitScene(run.page, index, index === 11 ? after++ : 0);
  }
  await run.page.waitForTimeout(2000);
  const rec = await record(run.page);
  rec.path = await drawnThrough(run.page);
  for (const p of run.problems) failures.push(p);
  await run.context.close();
  return rec;
}

async function fullRun() {
  const profile = newProfile();
  // Start-up three ways: a first visit, after a browser restart, and a reload in the same browser.
  const cold = await startUp(newProfile(), SLOW, forceDraw);
  await cold.run.context.close();
  await warm(profile);
  const restarted = await startUp(profile, SLOW, forceDraw);
  await restarted.run.page.reload();
  await restarted.run.page.waitForFunction(() => window.jfFirstFrameMs !== undefined);
  await waitScene(restarted.run.page, 11, 0, 60000);
  await restarted.run.page.waitForTimeout(1500);
  const reloaded = startFigures(await record(restarted.run.page), await restarted.run.page.evaluate(() => window.jfFirstFrameMs));
  await restarted.run.context.close();
  console.log(`## Start-up at ${SLOW}x (engine compiled: ${restarted.compiled}; drawn through ${restarted.path})\n\n${START_HEAD}`);
  console.log([startLine('first visit', cold.figures), startLine('after a browser restart', restarted.figures), startLine('reload', reloaded)].join('\n'));

  for (const rate of rates) {
    const rec = await wholeGame(profile, rate);
    const figures = byScene(rec).map((s) => sceneFigures(rec, s));
    const all = rec.frames.map(([, w]) => w);
    console.log(`\n## The whole game at ${rate}x through ${rec.path}\n\n${SCENE_HEAD}\n${figures.map(sceneLine).join('\n')}`);
    console.log(`whole pass: ${rec.frames.length} frames, work mean ${fixed(mean(all), 2)} ms, p95 ${fixed(quantile(all, 0.95))}, p99 ${fixed(quantile(all, 0.99))}; ` +
      `longest task ${fixed(Math.max(...rec.tasks.map(([, d]) => d)), 0)} ms; wasm memory ${fixed(Math.max(...rec.memory.map((m) => m[2])) / 2 ** 20, 0)} MB, ` +
      `JS heap ${fixed(Math.min(...rec.memory.map((m) => m[1])) / 2 ** 20)}-${fixed(Math.max(...rec.memory.map((m) => m[1])) / 2 ** 20)} MB`);
    if (process.env.JF_FRAMES_OUT) writeFileSync(`${process.env.JF_FRAMES_OUT}-${rec.path}-${rate}x.json`, JSON.stringify(rec));
  }
  if (withCanvas) {
    const gl = await wholeGame(profile, 1, '&draw=webgl');
    const canvas = await wholeGame(profile, 1, '', true);
    const a = byScene(gl).map((s) => sceneFigures(gl, s));
    const b = byScene(canvas).map((s) => sceneFigures(canvas, s));
    console.log('\n## The 2D canvas beside WebGL at 1x (work in the frame callback, mean ms)\n\n| scene | WebGL | 2D canvas | ratio |\n|---|---|---|---|');
    for (let i = 0; i < Math.min(a.length, b.length); i++) {
      console.log(`| ${a[i].index} | ${fixed(a[i].mean, 2)} | ${fixed(b[i].mean, 2)} | ${fixed(b[i].mean / a[i].mean, 2)} |`);
    }
  }
}

try {
  if (full) await fullRun();
  else await quick();
} catch (e) {
  failures.push(e.stack || e.message);
} finally {
  for (const dir of profiles) rmSync(dir, { recursive: true, force: true });
}
for (const f of failures) console.error(`frames: ${f}`);
console.log(failures.length ? 'frames: FAILED' : 'frames: passed');
process.exit(failures.length ? 1 : 0);
