// The web release in headless Chromium: the page loads, the menu appears, play is pressed, the
// first production scene loads, the first apple is dragged into its basket with real pointer
// events and the second one by touch, a second finger resting meanwhile. The page is opened with ?test=1, so the game appends its trace to Module.jfTrace and
// answers where an object is drawn (jf_test_locate), whether an advert card is up, whether the
// game clock runs (jf_test_clock) and what the store holds (jf_test_store). The game so far is
// downloaded as a QA script from the test mode's link and checked against the trace; two tabs
// write different keys of the store and both survive; a reload shows that the store persisted;
// the last steps open the menu's parents' corner behind the grown-up check by mouse, keyboard
// and touch.
//
//   JF_WEB_URL=http://127.0.0.1:8123/ JF_SCREENSHOTS=web-build/screenshots node tests/web/e2e.mjs
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const url = process.env.JF_WEB_URL ?? 'http://127.0.0.1:8080/';
const shots = process.env.JF_SCREENSHOTS ?? 'web-build/screenshots';
const browserPath = process.env.JF_CHROMIUM ?? '/usr/bin/chromium';
const VIEW = { width: 1280, height: 720 };
mkdirSync(shots, { recursive: true });

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

const browser = await chromium.launch({ executablePath: browserPath, headless: true, args });
const problems = [];
const figures = {};
try {
  // One context for every tab: tabs of one origin share its IndexedDB, as a person's browser does.
  const context = await browser.newContext({ viewport: VIEW, acceptDownloads: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });

  const step = async (what, fn) => {
    process.stdout.write(`e2e: ${what} ... `);
    const started = Date.now();
    await fn();
    console.log(`ok (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  };
  const trace = () => page.evaluate(() => (window.Module && Module.jfTrace) || []);
  const sceneLoaded = (index, timeout) =>
    page.waitForFunction((i) => ((window.Module && Module.jfTrace) || []).some((e) => e.event === 'scene' && e.index === i),
      index, { timeout, polling: 100 });
  // Canvas pixels of the centre of a named object's sprite, or null.
  const locate = (name) => page.evaluate((n) => JSON.parse(Module.ccall('jf_test_locate', 'string', ['string'], [n])), name);
  const blocking = () => page.evaluate(() => Module.ccall('jf_test_blocking', 'number', [], []) === 1);
  const canvasBox = async () => page.locator('#canvas').boundingBox();
  const onCanvas = async (p) => {
    const box = await canvasBox();
    return { x: box.x + p.x, y: box.y + p.y };
  };
  const shoot = (name) => page.screenshot({ path: join(shots, `${name}.png`) });

  // An advert card takes every press until its close button (top right) is used.
  const closeCards = async () => {
    for (let i = 0; i < 40 && (await blocking()); i++) {
      const box = await canvasBox();
      await page.mouse.click(box.x + box.width * 0.935, box.y + box.height * 0.09);
      await page.waitForTimeout(250);
    }
    if (await blocking()) throw new Error('an advert card could not be closed');
  };

  await step('page loads and draws its first frame', async () => {
    await page.goto(`${url}?test=1`);
    await page.waitForFunction(() => window.jfFirstFrameMs !== undefined, null, { timeout: 20000 });
    figures.firstFrameMs = Math.round(await page.evaluate(() => window.jfFirstFrameMs));
    if (await page.locator('#loading').isVisible()) throw new Error('the loading indicator is still shown');
  });

  await step('main menu (scene 11) appears after the splash', async () => {
    await sceneLoaded(0, 5000);
    await sceneLoaded(11, 15000);
    await shoot('menu-arriving');
  });

  await step('play is pressed', async () => {
    // The buttons take taps once they have arrived; press until the game reports the tap.
    const tapped = () => trace().then((t) => t.some((e) => e.event === 'tap' && e.name === 'playButton'));
    for (let i = 0; i < 30 && !(await tapped()); i++) {
      await closeCards();
      const play = await locate('playButton');
      if (play) {
        const at = await onCanvas(play);
        await page.mouse.click(at.x, at.y);
      }
      await page.waitForTimeout(300);
    }
    if (!(await tapped())) throw new Error('the play button never took the press');
    await shoot('menu-loading');
    const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    if (audio && audio !== 'running') throw new Error(`audio is ${audio} after the first press`);
    figures.audio = audio ?? 'no audio context';
  });

  await step('first production scene (scene 1) loads', async () => {
    const deadline = Date.now() + 25000;
    while (!(await trace()).some((e) => e.event === 'scene' && e.index === 1)) {
      if (Date.now() > deadline) throw new Error('scene 1 did not load');
      await closeCards();
      await page.waitForTimeout(250);
    }
    await closeCards();
  });

  await step('the first apple is offered', async () => {
    await page.waitForFunction(() => Module.jfTrace.some((e) => e.event === 'component' && e.object === 'apple1'
      && e.type === 'Drag' && e.action !== 'removed'), null, { timeout: 15000, polling: 100 });
    await closeCards();
    await shoot('scene1-offered');
  });

  await step('the apple is dragged into its basket and taken', async () => {
    const apple = await locate('apple1');
    const zone = await locate('rect1');
    if (!apple || !zone) throw new Error(`cannot find apple1 (${JSON.stringify(apple)}) or rect1 (${JSON.stringify(zone)})`);
    const mark = (await trace()).length;
    const from = await onCanvas(apple);
    const to = await onCanvas(zone);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 25 });
    await page.waitForTimeout(300);
    await page.mouse.up();
    await page.waitForTimeout(300);
    const after = (await trace()).slice(mark);
    const pressed = after.some((e) => e.event === 'press' && e.name === 'apple1');
    const taken = after.some((e) => e.event === 'component' && e.object === 'apple1' && e.type === 'Drag' && e.action === 'removed');
    const sentBack = after.some((e) => e.event === 'sound' && e.name === 'drop');
    if (!pressed || !taken || sentBack) {
      writeFileSync(join(shots, 'trace-after-drag.json'), JSON.stringify(after, null, 1));
      throw new Error(`drag not taken (pressed ${pressed}, Drag removed ${taken}, sent back ${sentBack})`);
    }
    await page.waitForFunction(() => Module.jfTrace.some((e) => e.event === 'component' && e.object === 'apple2'
      && e.type === 'Drag' && e.action !== 'removed'), null, { timeout: 5000, polling: 100 });
    await shoot('scene1-apple-taken');
  });

  await step('the second apple is dragged in by touch, and a second finger does not take it over', async () => {
    // Where the apple is once two readings a frame apart agree (it may still be sliding in).
    let apple = await locate('apple2');
    for (let i = 0; i < 40; i++) {
      await page.waitForTimeout(50);
      const again = await locate('apple2');
      if (apple && again && Math.abs(apple.x - again.x) < 0.5 && Math.abs(apple.y - again.y) < 0.5) break;
      apple = again;
    }
    const zone = await locate('rect1');
    const other = await locate('apple4');
    if (!apple || !zone || !other) {
      throw new Error(`cannot find apple2 (${JSON.stringify(apple)}), rect1 (${JSON.stringify(zone)}) or apple4 (${JSON.stringify(other)})`);
    }
    const from = await onCanvas(apple);
    const to = await onCanvas(zone);
    const second = await onCanvas(other);
    // What reached the canvas: real touches, and no mouse events made from them (a touch counts once).
    await page.evaluate(() => {
      const seen = { touchstart: 0, touchend: 0, most: 0, mouse: 0 };
      const canvas = document.getElementById('canvas');
      for (const type of ['touchstart', 'touchend']) {
        canvas.addEventListener(type, (e) => { seen[type]++; seen.most = Math.max(seen.most, e.touches.length); }, { capture: true });
      }
      for (const type of ['mousedown', 'mouseup']) canvas.addEventListener(type, () => { seen.mouse++; }, { capture: true });
      window.jfTouchSeen = seen;
    });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const mark = (await trace()).length;
    try {
      const moves = 12;
      const along = (i) => ({ x: from.x + ((to.x - from.x) * i) / moves, y: from.y + ((to.y - from.y) * i) / moves, id: 1 });
      const held = { x: second.x, y: second.y, id: 2 };
      await touch('touchStart', [along(0)]);
      await page.waitForTimeout(50);
      await touch('touchMove', [along(1)]);
      await page.waitForTimeout(25);
      // A second finger lands on the last apple while the first one drags.
      await touch('touchStart', [along(1), held]);
      for (let i = 2; i <= moves; i++) {
        await page.waitForTimeout(25);
        await touch('touchMove', [along(i), held]);
      }
      await page.waitForTimeout(100);
      // The first finger lifts over the basket while the second one stays down, then that one lifts too.
      await touch('touchMove', [held]);
      await page.waitForTimeout(100);
      await touch('touchEnd', []);
      await page.waitForTimeout(300);
    } finally {
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: false });
      await cdp.detach();
    }
    const seen = await page.evaluate(() => window.jfTouchSeen);
    if (seen.touchstart < 2 || seen.touchend < 2 || seen.most < 2) throw new Error(`the touches did not reach the canvas as two fingers: ${JSON.stringify(seen)}`);
    if (seen.mouse) throw new Error(`the touches also reached the canvas as ${seen.mouse} mouse presses`);
    const after = (await trace()).slice(mark);
    const pressed = after.some((e) => e.event === 'press' && e.name === 'apple2');
    const strayPress = after.find((e) => e.event === 'press' && e.name !== 'apple2');
    // Had the second finger taken over, the apple would have been let go near where it started and sent back.
    const taken = after.some((e) => e.event === 'component' && e.object === 'apple2' && e.type === 'Drag' && e.action === 'removed');
    const sentBack = after.some((e) => e.event === 'sound' && e.name === 'drop');
    if (!pressed || !taken || sentBack || strayPress) {
      writeFileSync(join(shots, 'trace-after-touch.json'), JSON.stringify(after, null, 1));
      throw new Error(`touch drag not taken (pressed ${pressed}, Drag removed ${taken}, sent back ${sentBack}, `
        + `second finger pressed ${strayPress ? strayPress.name : 'nothing'})`);
    }
    await page.waitForFunction(() => Module.jfTrace.some((e) => e.event === 'component' && e.object === 'apple3'
      && e.type === 'Drag' && e.action !== 'removed'), null, { timeout: 5000, polling: 100 });
    await shoot('scene1-apple-touched');
  });

  await step('a blurred window and a hidden tab stop the game clock until they are back', async () => {
    const clock = () => page.evaluate(() => JSON.parse(Module.ccall('jf_test_clock', 'string', [], [])));
    const running = await clock();
    if (!running || running.paused) throw new Error(`the game is not running before the blur: ${JSON.stringify(running)}`);
    // Blur and focus arrive through the event queue, so a few frames pass before they count.
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await page.waitForFunction(() => JSON.parse(Module.ccall('jf_test_clock', 'string', [], [])).paused === 1, null,
      { timeout: 2000, polling: 50 });
    const stopped = await clock();
    await page.waitForTimeout(300);
    const later = await clock();
    if (later.frame !== stopped.frame) throw new Error(`the game ran on while blurred (frame ${stopped.frame} -> ${later.frame})`);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
    await page.waitForFunction((f) => {
      const c = JSON.parse(Module.ccall('jf_test_clock', 'string', [], []));
      return c.paused === 0 && c.frame > f;
    }, later.frame, { timeout: 2000, polling: 50 });
    // A hidden tab gets no frames: the pause must land while the event is handled, with no frame between.
    const seen = await page.evaluate(() => {
      const clockNow = () => JSON.parse(Module.ccall('jf_test_clock', 'string', [], []));
      const setHidden = (on) => {
        Object.defineProperty(document, 'hidden', { value: on, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: on ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      };
      setHidden(true);
      const hidden = clockNow().paused;
      setHidden(false);
      const shown = clockNow().paused;
      delete document.hidden;
      delete document.visibilityState;
      return { hidden, shown };
    });
    if (seen.hidden !== 1 || seen.shown !== 0) throw new Error(`hiding the tab: paused ${seen.hidden}, showing it again: paused ${seen.shown}`);
    await page.waitForFunction((f) => JSON.parse(Module.ccall('jf_test_clock', 'string', [], [])).frame > f,
      (await clock()).frame, { timeout: 2000, polling: 50 });
  });

  await step('the game so far downloads as a QA script', async () => {
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 5000 }), page.click('#record')]);
    const script = readFileSync(await download.path(), 'utf8');
    writeFileSync(join(shots, 'jamfactory-game.qa'), script);
    const lines = script.split('\n');
    for (const setting of [/^seed 20261222$/, /^scene 0$/, /^seconds [0-9.]+$/]) {
      if (!lines.some((l) => setting.test(l))) throw new Error(`the script has no line ${setting}: ${script.slice(0, 300)}`);
    }
    // Every input the game took is a line of the script, and its trace event names that line.
    const inputs = (await trace()).filter((e) => e.event === 'input');
    const recorded = lines.filter((l) => /^at [0-9.e+-]+ (press|move|release)\b/.test(l));
    if (inputs.length === 0 || recorded.length < inputs.length) throw new Error(`${inputs.length} inputs traced, ${recorded.length} lines recorded`);
    for (const e of inputs) {
      const words = lines[e.line - 1].split(' ');
      if (words[0] !== 'at' || words[2] !== e.action) throw new Error(`input of line ${e.line} (${e.action}) reads "${lines[e.line - 1]}"`);
    }
    if (!inputs.some((e) => e.action === 'press') || !inputs.some((e) => e.action === 'move')) throw new Error('no press or move was recorded');
  });

  await step('two tabs on one store keep each other\'s keys', async () => {
    const write = (p, key, value) =>
      p.evaluate(([k, v]) => Module.ccall('jf_test_store', 'number', ['string', 'number'], [k, v]), [key, value]);
    const synced = async (p, fn) => {
      await p.evaluate(() => { window.jfSynced = false; Module.onStoreSynced = () => { window.jfSynced = true; }; });
      await fn();
      await p.waitForFunction(() => window.jfSynced === true, null, { timeout: 5000 });
    };
    // The second tab reads the store before the first writes to it.
    const other = await context.newPage();
    await other.goto(`${url}?test=1`);
    await other.waitForFunction(() => window.jfFirstFrameMs !== undefined, null, { timeout: 20000 });
    await synced(page, () => write(page, 'tabOne', 1));
    await synced(other, () => write(other, 'tabTwo', 2));
    await other.close();
    await page.reload();
    await page.waitForFunction(() => window.jfFirstFrameMs !== undefined, null, { timeout: 20000 });
    const one = await write(page, 'tabOne', -1);
    const two = await write(page, 'tabTwo', -1);
    if (one !== 1 || two !== 2) throw new Error(`after both tabs wrote, the store holds tabOne ${one} and tabTwo ${two}`);
  });

  await step('a store write survives a reload', async () => {
    const store = (value) => page.evaluate((v) => Module.ccall('jf_test_store', 'number', ['string', 'number'], ['e2eProbe', v]), value);
    if ((await store(-1)) === 7) throw new Error('the probe value is there before it was written');
    await page.evaluate(() => { window.jfSynced = false; Module.onStoreSynced = () => { window.jfSynced = true; }; });
    await store(7);
    await page.waitForFunction(() => window.jfSynced === true, null, { timeout: 5000 });
    await page.reload();
    await page.waitForFunction(() => window.jfFirstFrameMs !== undefined, null, { timeout: 20000 });
    const after = await store(-1);
    if (after !== 7) throw new Error(`after the reload the store holds ${after}, not 7`);
  });
  // The menu's parents' corner: the grown-up check comes up for a click and goes for Escape and
  // for a touch on its close button; with the check off (&grownUpCheck=0) the panel opens, Tab and
  // Enter switch the music off, a touch switches the sounds off, and both come back from
  // IndexedDB after a reload.
  const openMenu = async (query) => {
    await page.goto(`${url}?test=1&scene=11${query}`);
    await page.waitForFunction(() => window.jfFirstFrameMs !== undefined, null, { timeout: 20000 });
    await sceneLoaded(11, 15000);
    await page.waitForTimeout(2200);  // the menu's buttons arrive
    await closeCards();
  };
  const seen = (match, since) => trace().then((t) => t.slice(since).some(match));
  const until = async (match, since, what) => {
    for (let i = 0; i < 40; i++) {
      if (await seen(match, since)) return;
      await page.waitForTimeout(100);
    }
    throw new Error(what);
  };
  const touchTap = async (name) => {
    const at = await onCanvas(await locate(name));
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    try {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
      await page.waitForTimeout(80);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } finally {
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: false });
      await cdp.detach();
    }
  };
  const click = async (name) => {
    const at = await onCanvas(await locate(name));
    await page.mouse.click(at.x, at.y);
  };
  const gate = (action) => (e) => e.event === 'gate' && e.action === action;

  await step('the parents\' corner asks a grown-up first: a click, then Escape and a touch close it', async () => {
    await openMenu('');
    let mark = (await trace()).length;
    await click('parentsButton');
    await until(gate('ask'), mark, 'a click on Parents asked nothing');
    await page.waitForTimeout(400);
    await shoot('parents-gate');
    await page.keyboard.press('Escape');
    await until(gate('cancel'), mark, 'Escape did not close the question');
    mark = (await trace()).length;
    await click('parentsButton');
    await until(gate('ask'), mark, 'a second click on Parents asked nothing');
    await page.waitForTimeout(300);
    await touchTap('gateClose');
    await until(gate('cancel'), mark, 'a touch on its close button did not close the question');
    if (await seen((e) => e.name === 'parentsLayer' && e.active === true, 0)) throw new Error('the panel opened with no answer');
  });

  await step('the parents\' panel by mouse, keyboard and touch, kept across a reload', async () => {
    const stored = (key) => page.evaluate((k) => Module.ccall('jf_test_store', 'number', ['string', 'number'], [k, -1]), key);
    await openMenu('&grownUpCheck=0');
    const mark = (await trace()).length;
    await click('parentsButton');
    await until((e) => e.name === 'parentsLayer' && e.active === true, mark, 'a click on Parents did not open the panel');
    await page.waitForTimeout(300);
    await page.evaluate(() => { window.jfSynced = false; Module.onStoreSynced = () => { window.jfSynced = true; }; });
    await page.keyboard.press('Tab');
    await page.waitForTimeout(200);
    await shoot('parents-panel-focus');
    await page.keyboard.press('Enter');
    await until((e) => e.event === 'store' && e.key === 'MusicOn' && e.value === 0, mark, 'Tab and Enter did not switch the music off');
    await page.waitForFunction(() => window.jfSynced === true, null, { timeout: 5000 });
    await page.evaluate(() => { window.jfSynced = false; });
    await touchTap('soundsSwitch');
    await until((e) => e.event === 'store' && e.key === 'SoundsOn' && e.value === 0, mark, 'a touch did not switch the sounds off');
    await page.waitForFunction(() => window.jfSynced === true, null, { timeout: 5000 });
    await page.waitForTimeout(200);
    await shoot('parents-panel');
    await click('parentsAbout');
    await until((e) => e.name === 'aboutPage' && e.active === true, mark, 'About did not open the about page');
    await page.waitForTimeout(200);
    await shoot('parents-about');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await until((e) => e.name === 'parentsLayer' && e.active === false, mark, 'Escape did not close the panel');
    await page.reload();
    await page.waitForFunction(() => window.jfFirstFrameMs !== undefined, null, { timeout: 20000 });
    const music = await stored('MusicOn');
    const sounds = await stored('SoundsOn');
    const voice = await stored('VoiceOn');
    if (music !== 0 || sounds !== 0 || voice !== -1) throw new Error(`after the reload the store holds MusicOn ${music}, SoundsOn ${sounds}, VoiceOn ${voice}`);
  });
} catch (error) {
  problems.unshift(error.message);
  console.log('FAILED');
} finally {
  await browser.close();
}

console.log(`e2e: first frame ${figures.firstFrameMs ?? '?'} ms after navigation; audio ${figures.audio ?? '?'}; screenshots in ${shots}`);
if (problems.length) {
  for (const p of problems) console.error(`e2e: ${p}`);
  process.exit(1);
}
console.log('e2e: passed');
