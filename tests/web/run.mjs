// The browser suite, in three engines: Debian's Chromium (puppeteer-core over CDP), Firefox ESR
// (puppeteer-core over WebDriver BiDi) and WebKitGTK's MiniBrowser (WebKitWebDriver), against
// build-web/site/ served on 127.0.0.1 by engines.mjs. In every engine: every kept replay plays
// back with exit code 0 and no page error; the title at pixel ratio 1 and 2 fills the canvas'
// backing store pixel for pixel as the headless runner draws it; a save is there after a reload;
// two tabs share their saves; a page without IndexedDB plays and says so. In WebKit and Chromium,
// a visit through the back-forward cache still saves. In Chromium alone: title, story, menu,
// stage 1 and a launch, each one's F12 picture equal to the headless runner's frame of the page's own
// recording; the title in the GPU presentation at ratio 2; the title music's level per 3 s
// against the headless runner's --wav; what the page says on a browser without WebAssembly
// SIMD, for a bad replay and an unknown renderer. In every engine, the game's language follows
// navigator.languages. The phone's parts are tests/web/phone.mjs. Speed is the benchmark's
// (make bench-web).
//   node tests/web/run.mjs --site DIR --headless-runner PATH --node-modules DIR --replays "A B"
//     [--engines chromium,firefox,webkit] [--zip build-web/karuneo-VERSION-web.zip]
//     [--only replays,pixels,saves,life,play,music,messages,languages,phone]
// KARUNEO_WEB_SCREENSHOTS=DIR keeps pictures of the page on a phone and on a desktop there.
// The engines run side by side; every wait is for a condition, up to a generous deadline.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { launchEngine, missingFor, serve, sleep, waitFor } from './engines.mjs';
import { phoneTests } from './phone.mjs';
import { decodePng } from './png.mjs';

const run = promisify(execFile);

function options() {
  const out = { replays: [], engines: ['chromium', 'firefox', 'webkit'] };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(`${name} needs a value`);
    if (name === '--site') out.site = path.resolve(value);
    else if (name === '--headless-runner') out.runner = path.resolve(value);
    else if (name === '--node-modules') out.nodeModules = path.resolve(value);
    else if (name === '--only') out.only = value.split(',');
    else if (name === '--zip') out.zip = path.resolve(value);
    else if (name === '--engines') out.engines = value.split(',').filter(Boolean);
    else if (name === '--replays') out.replays = value.split(/\s+/).filter(Boolean).map((f) => path.resolve(f));
    else throw new Error(`unknown option ${name}`);
  }
  for (const need of ['site', 'runner', 'nodeModules']) if (!out[need]) throw new Error(`--${need} is needed`);
  return out;
}

const opts = options();
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'karuneo-web-test-'));
const failures = [];
const figures = [];
const started = Date.now();
const log = (line) => console.log(`[${((Date.now() - started) / 1000).toFixed(1).padStart(6)} s] ${line}`);
function check(ok, what) {
  log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}
const wanted = (part) => !opts.only || opts.only.includes(part);

const replayFiles = new Map(opts.replays.map((f) => [path.basename(f), f]));
// Replays that must fail, each with the reason the page must show.
const badReplays = new Map([
  ['not-a-replay.replay', 'hello\n'],
  ['cut-short.replay', 'karuneo-replay 1 start 978307200\n0 down Space\n10 do'],
]);
const server = await serve(opts.site, replayFiles, badReplays);
const { origin } = server;

async function openGame(engine, query, lines = []) {
  const page = await engine.open(`${origin}/index.html${query}`, { lines });
  await waitFor('the page to load', 60, () => page.eval(() => window.karuneo?.loaded === true || window.karuneo?.exitCode !== null));
  return page;
}

async function startGame(page) {
  await page.click('#notice');
  await waitFor('the first frame', 60, () => page.eval(() => (globalThis.karuneoFrames?.count ?? 0) > 0));
}

// A key held as a player's is: a press and release within one frame would be missed.
async function press(page, key, ms = 120) {
  await page.keyDown(key);
  await sleep(ms);
  await page.keyUp(key);
}

const frameCount = (page) => page.eval(() => globalThis.karuneoFrames?.count ?? 0);
async function untilFrame(page, what, frame) {
  await waitFor(what, 60, async () => (await frameCount(page)) >= frame, 50);
}

// From the title through the story and the menu into stage 1, `frames` frames into it.
async function intoStageOne(page, frames) {
  await untilFrame(page, 'the title', 30);
  await press(page, 'Enter');
  let at = await frameCount(page);
  await untilFrame(page, 'the menu', at + 90);
  await press(page, 'Enter');
  at = await frameCount(page);
  await untilFrame(page, 'stage 1', at + frames);
}

// From the title to stage 1, then Tab: the game writes the hi-score file. Its text.
async function playToSave(page) {
  await intoStageOne(page, 30);
  const synced = await page.eval(() => window.karuneo.savesSynced);
  await press(page, 'Tab');
  await waitFor('the save to reach the browser\'s storage', 30, () => page.eval((n) => window.karuneo.savesSynced > n, synced));
  return readSave(page);
}

const readSave = (page, file = 'velno.dat') => page.eval((f) => {
  try { return new TextDecoder().decode(window.karuneo.module.FS.readFile(`/save/${f}`)); } catch { return null; }
}, file);

// What IndexedDB holds for a save, read by the page itself apart from the program.
const storedSave = (page, file = 'velno.dat') => page.eval((f) => new Promise((resolve) => {
  const req = indexedDB.open('/save');
  req.onerror = () => resolve('(no database)');
  req.onsuccess = () => {
    const db = req.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(`/save/${f}`);
    get.onsuccess = () => { db.close(); resolve(get.result ? new TextDecoder().decode(get.result.contents) : null); };
    get.onerror = () => { db.close(); resolve('(cannot read)'); };
  };
}), file);

// ---- pictures ----
const hashOf = (rgb) => createHash('sha1').update(rgb).digest('hex');

// The headless runner's frames (a replay's, or the first ones without keys) as picture hashes.
async function runnerFrames(frames, recording = null) {
  const dir = fs.mkdtempSync(path.join(work, 'runner-'));
  const runDir = path.dirname(opts.runner);
  for (const sub of ['bmp', 'wave', 'midi']) fs.cpSync(path.join(runDir, sub), path.join(dir, sub), { recursive: true });
  const args = [];
  if (recording) {
    fs.writeFileSync(path.join(dir, 'session.replay'), recording);
    args.push('--replay', path.join(dir, 'session.replay'));
  } else {
    args.push('--frames', String(Math.max(...frames) + 1));
  }
  for (const f of frames) args.push('--shot', `${f}:${path.join(dir, `${f}.png`)}`);
  // A recording cut short (the page still runs) plays to its last frame and says so.
  await run(opts.runner, args, { cwd: dir, maxBuffer: 1 << 24 }).catch((error) => error);
  const out = new Map();
  for (const f of frames) {
    const file = path.join(dir, `${f}.png`);
    if (fs.existsSync(file)) out.set(f, hashOf(decodePng(fs.readFileSync(file)).rgb));
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return out;
}

// Where the desktop puts a 640 x 480 picture on an output: the largest whole multiple, then the
// largest 4:3 rectangle, centred.
function layoutOf(w, h) {
  const whole = Math.max(1, Math.min(Math.floor(w / 640), Math.floor(h / 480)));
  const dw = Math.min(w, Math.floor((h * 4) / 3)), dh = Math.min(h, Math.floor((w * 3) / 4));
  return { whole, x: Math.floor((w - dw) / 2), y: Math.floor((h - dh) / 2), w: dw, h: dh };
}

// The picture inside an RGBA image of the output, taken back to 640 x 480 by its whole multiple.
function pictureOf(rgba, width, height) {
  const l = layoutOf(width, height);
  if (l.w !== 640 * l.whole || l.h !== 480 * l.whole) return null;  // smoothed: no exact picture
  const rgb = Buffer.alloc(640 * 480 * 3);
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 640; x++) {
      const at = ((l.y + y * l.whole) * width + l.x + x * l.whole) * 4;
      rgb[(y * 640 + x) * 3] = rgba[at];
      rgb[(y * 640 + x) * 3 + 1] = rgba[at + 1];
      rgb[(y * 640 + x) * 3 + 2] = rgba[at + 2];
    }
  }
  return rgb;
}

// The canvas' backing store as the page drew it (the software presentation's 2D canvas).
const canvasPixels = (page) => page.eval(() => {
  const c = document.getElementById('canvas');
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
  return { width: c.width, height: c.height, rgba: btoa(s), size: window.karuneo.canvasSize() };
});

// The runner's title from frame 30 on (the pages are looked at from frame 60), made once.
let titleHashes = null;
function titleFrames() {
  if (!titleHashes) {
    const frames = [];
    for (let f = 30; f <= 300; f++) frames.push(f);
    titleHashes = runnerFrames(frames).then((hashes) => new Set(hashes.values()));
  }
  return titleHashes;
}

async function titleAtRatio(name, ratio) {
  // 640 x 480 CSS pixels: the picture is then a whole multiple of the backing store at either ratio.
  const engine = await launchEngine(name, { ratio, work, nodeModules: opts.nodeModules, width: 640, height: 480 });
  try {
    const page = await openGame(engine, '?renderer=software');
    await startGame(page);
    await untilFrame(page, 'the title', 60);
    const shot = await canvasPixels(page);
    const css = shot.size.css;
    check(shot.width === Math.round(css[0] * ratio) && shot.height === Math.round(css[1] * ratio),
          `${name}: at pixel ratio ${ratio} the backing store is the canvas in device pixels (${shot.width} x ${shot.height} for ${css.join(' x ')} CSS pixels, ratio ${shot.size.ratio})`);
    const picture = pictureOf(Buffer.from(shot.rgba, 'base64'), shot.width, shot.height);
    const titles = await titleFrames();
    check(picture !== null && titles.has(hashOf(picture)),
          `${name}: at pixel ratio ${ratio} the title fills the backing store (${layoutOf(shot.width, shot.height).whole}x) pixel for pixel as the headless runner draws it`);
    if (name === 'chromium' && ratio === 1) {
      // The ratio changes under the running game (a zoom, another screen): the backing store follows.
      await page.page.setViewport({ width: 640, height: 480, deviceScaleFactor: 2 });
      let now = null;
      try {
        now = await waitFor('the backing store to follow the ratio', 10, async () => {
          const shot2 = await canvasPixels(page);
          const pic = shot2.width === 1280 ? pictureOf(Buffer.from(shot2.rgba, 'base64'), shot2.width, shot2.height) : null;
          return pic && titles.has(hashOf(pic)) ? shot2 : null;
        });
      } catch { /* checked below */ }
      check(now !== null, `${name}: when the pixel ratio goes from 1 to 2 in play, the picture fills the new 1280 x 960 backing store`);
    }
    if (name === 'chromium' && ratio === 2) {
      // A large window at ratio 2 in software: the backing store is held to 1920 x 1440 pixels.
      await page.page.setViewport({ width: 1600, height: 1200, deviceScaleFactor: 2 });
      const held = await waitFor('the backing store to be held', 10, () => page.eval(() => {
        const c = document.getElementById('canvas');
        return c.width > 1280 ? [c.width, c.height] : null;
      }));
      check(held[0] * held[1] <= 1920 * 1440 && held[0] >= 1900 && Math.abs(held[0] / held[1] - 4 / 3) < 0.01,
            `${name}: drawn in software, a 1600 x 1200 window at ratio 2 gets a backing store of at most 1920 x 1440 pixels (${held.join(' x ')})`);
      // The GPU presentation, seen as the compositor shows it.
      const gpu = await openGame(engine, '?renderer=gpu');
      await startGame(gpu);
      await untilFrame(gpu, 'the title', 60);
      // In play the full-screen button goes once the pointer rests: nothing covers the picture.
      await waitFor('the full-screen button to go', 10, () => gpu.eval(() => document.getElementById('fullscreen').classList.contains('asleep')));
      const png = decodePng(await gpu.screenshot());
      const rgba = Buffer.alloc(png.width * png.height * 4);
      for (let i = 0; i < png.width * png.height; i++) {
        rgba[i * 4] = png.rgb[i * 3]; rgba[i * 4 + 1] = png.rgb[i * 3 + 1]; rgba[i * 4 + 2] = png.rgb[i * 3 + 2];
      }
      const pic = pictureOf(rgba, png.width, png.height);
      check(png.width === 1280 && pic !== null && titles.has(hashOf(pic)),
            `${name}: the GPU presentation at pixel ratio 2 fills the ${png.width} x ${png.height} screen pixel for pixel as the runner draws it`);
    }
  } finally {
    await engine.close();
  }
}

// Setting the canvas' size clears it, even to the size it has (SDL does so at every resize
// event): the software presentation, which sends only what changed, must put the whole picture
// again. The status bar below the arena stays the same in play, so it shows a lost repaint.
async function sameSizeResize(name) {
  const engine = await launchEngine(name, { work, nodeModules: opts.nodeModules, width: 640, height: 480 });
  try {
    const page = await openGame(engine, '?renderer=software');
    await startGame(page);
    await intoStageOne(page, 60);
    const lit = () => page.eval(() => {
      const c = document.getElementById('canvas');
      const d = c.getContext('2d').getImageData(0, Math.floor(c.height * 0.92), c.width, Math.floor(c.height * 0.08)).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) n++;
      return n;
    });
    const before = await lit();
    await page.eval(() => dispatchEvent(new Event('resize')));
    const at = await frameCount(page);
    await untilFrame(page, 'frames after the resize', at + 10);
    const after = await lit();
    check(before > 0 && after >= before * 0.9,
          `${name}: after a resize event that keeps the canvas' size, the status bar is still drawn (${after} of ${before} pixels lit)`);
  } finally {
    await engine.close();
  }
}

// ---- the parts each engine runs ----
async function replays(engine) {
  for (const file of opts.replays) {
    const name = path.basename(file);
    const lines = [];
    const page = await openGame(engine, `?replay=${encodeURIComponent(`/replays/${name}`)}`, lines);
    await startGame(page);
    let code;
    try {
      code = (await waitFor(`${name} to end`, 120, () => page.eval(() =>
        window.karuneo.exitCode === null ? null : { code: window.karuneo.exitCode }), 250)).code;
    } catch (error) {
      code = `none (${error.message})`;
    }
    await sleep(300);  // whatever the end throws reaches the page's error events
    const state = await page.eval(() => ({ failure: window.karuneo.failure, stack: window.karuneo.failureStack, log: window.karuneo.log }));
    if (state.failure) lines.push(`pageerror: ${state.failure}`, ...(state.stack ?? '').split('\n').slice(0, 8).map((l) => `  at ${l}`));
    if (code !== 0 && engine.name === 'webkit') lines.push(...state.log);
    const errors = lines.filter((l) => /^pageerror|uncaught exception/i.test(l));
    check(code === 0 && errors.length === 0,
          `${engine.name}: replay ${name} plays back with exit code 0 (${code})${errors.length ? `, but ${errors[0]}` : ''}`);
    if (code !== 0) console.log(lines.slice(-15).map((l) => `    console: ${l}`).join('\n'));
    await page.close();
  }
}

async function savesAcrossReloadsAndTabs(engine) {
  // Tab B opens first and shows the title; tab A saves; B is told.
  const b = await openGame(engine, '');
  await startGame(b);
  const a = await openGame(engine, '');
  await startGame(a);
  const written = await playToSave(a);
  check(/^\d{5}\n$/.test(written ?? ''), `${engine.name}: Tab wrote the hi-score file (${JSON.stringify(written)})`);
  check(await storedSave(a) === written, `${engine.name}: the save is in IndexedDB at once`);
  let seen = null;
  try {
    seen = await waitFor('tab B to take tab A\'s save', 20, async () => (await readSave(b)) ?? null);
  } catch { /* checked below */ }
  check(seen === written, `${engine.name}: the other open tab reads the new save (${JSON.stringify(seen)})`);
  // A reload keeps it.
  await a.reload();
  await waitFor('the page to load again', 60, () => a.eval(() => window.karuneo?.loaded === true));
  await startGame(a);
  check(await readSave(a) === written, `${engine.name}: the hi-score file is there after a reload`);
  // A closed, then B brought forward and closed: nothing deleted.
  await a.close();
  await b.bringToFront();
  await sleep(500);
  await b.close();
  const c = await openGame(engine, '');
  await startGame(c);
  check(await readSave(c) === written && await storedSave(c) === written,
        `${engine.name}: after both tabs closed, a new tab has the save (${JSON.stringify(await readSave(c))})`);
  await c.close();
}

async function withoutIndexedDb(engine) {
  const page = await openGame(engine, '?inject=noidb');
  await startGame(page);
  await untilFrame(page, 'frames without storage', 30);
  const state = await page.eval(() => ({ storage: window.karuneo.storage, messages: window.karuneo.messages,
                                         shown: !document.getElementById('message').classList.contains('hidden') }));
  check(state.storage === 'none' && state.shown && state.messages.some((m) => /will not be kept/.test(m)),
        `${engine.name}: without IndexedDB the game plays and the page says the scores will not be kept (${JSON.stringify(state.messages)})`);
  await page.close();
}

// Away and back through the back-forward cache: the page goes on (or starts afresh), and its
// saves and a later visit's still reach storage.
async function backForward(engine) {
  const page = await openGame(engine, '');
  await startGame(page);
  const first = await playToSave(page);
  await page.goto(`${origin}/other.html`);
  await page.back();
  const state = await waitFor('the page to come back', 30, () => page.eval(() =>
    window.karuneo ? { frames: globalThis.karuneoFrames?.count ?? 0, started: window.karuneo.started } : null));
  if (state.started) {
    const at = state.frames;
    await untilFrame(page, 'frames after coming back', at + 30);
    check(true, `${engine.name}: back from another page, the game goes on (frame ${at})`);
  } else {
    await waitFor('the page to load', 60, () => page.eval(() => window.karuneo?.loaded === true));
    await startGame(page);
    check(true, `${engine.name}: back from another page, the game starts afresh`);
  }
  // A new visit in the same tab while the old page may sit in the cache: it starts and saves.
  await page.goto(`${origin}/index.html`);
  await waitFor('the page to load', 60, () => page.eval(() => window.karuneo?.loaded === true));
  await startGame(page);
  check(await readSave(page) === first, `${engine.name}: the next visit in the tab reads the save`);
  const again = await playToSave(page).catch((e) => `(${e.message})`);
  check(again === first && await storedSave(page) === first, `${engine.name}: the next visit saves (${JSON.stringify(again)})`);
  await page.close();
}

async function messages(engine) {
  const simd = await engine.open(`${origin}/index.html?inject=nosimd`);
  const said = await waitFor('the page to say', 30, () => simd.eval(() => window.karuneo?.exitCode !== null && document.getElementById('notice').textContent));
  check(/cannot run Karuneo: it needs WebAssembly SIMD/.test(said) && /Firefox/.test(said), `without WebAssembly SIMD the page says so (${said})`);
  await simd.close();
  for (const [name, reason] of [['not-a-replay.replay', /not a replay|karuneo-replay/i], ['cut-short.replay', /line|end|frame/i]]) {
    const page = await openGame(engine, `?replay=${encodeURIComponent(`/replays/${name}`)}`);
    await page.click('#notice');
    const text = await waitFor(`${name} to end`, 60, () => page.eval(() => window.karuneo.exitCode !== null && document.getElementById('notice').textContent));
    check(/exit code 2/.test(text) && reason.test(text.replace(/exit code 2/, '')), `a bad replay's reason is on the page (${text})`);
    await page.close();
  }
  const bogus = await openGame(engine, '?renderer=bogus');
  await startGame(bogus);
  const told = await bogus.eval(() => window.karuneo.messages);
  check(told.some((m) => /renderer "bogus"/.test(m)), `an unknown ?renderer is said on the page (${JSON.stringify(told)})`);
  const button = await bogus.eval(() => document.getElementById('fullscreen').textContent);
  check(button === 'Full screen', 'the full-screen button says what it does');
  // The site's data cleared during play: the saves made after it are kept all the same.
  await bogus.eval(() => new Promise((resolve) => { const req = indexedDB.deleteDatabase('/save'); req.onsuccess = req.onerror = resolve; }));
  const written = await playToSave(bogus);
  check(await storedSave(bogus) === written, `with the site's data cleared during play, the next save is kept (${JSON.stringify(await storedSave(bogus))})`);
  await bogus.close();
}

// The texts' `auto`: the program takes the reader's languages when it starts (on the notice's
// click), and its recording says which it played in (no word: Japanese).
async function languages(engine) {
  for (const [list, want] of [[['ja-JP', 'en-US'], 'ja'], [['fr-FR', 'de'], 'en']]) {
    const page = await openGame(engine, '?record');
    await page.eval((l) => { Object.defineProperty(Navigator.prototype, 'languages', { get: () => l }); return true; }, list);
    await startGame(page);
    const header = await waitFor("the recording's first line", 30, async () => {
      const text = await page.eval(() => window.karuneo.recording());
      return text && text.includes('\n') ? text.slice(0, text.indexOf('\n')) : null;
    });
    const got = /language (\S+)/.exec(header)?.[1] ?? 'ja';
    check(got === want, `${engine.name}: navigator.languages ${list.join(', ')}: the game plays in ${got} (${header})`);
    await page.close();
  }
}

// ---- Chromium alone: the play-through with screenshots, and the music ----
let shotsTaken = 0;
async function screenshot(page, downloads) {
  const before = new Set(fs.readdirSync(downloads));
  await press(page, 'F12');
  const name = await waitFor('the screenshot download', 20, () =>
    fs.readdirSync(downloads).find((f) => !before.has(f) && f.endsWith('.png')));
  const file = path.join(downloads, name);
  await waitFor('the download to finish', 10, () => fs.existsSync(file) && fs.statSync(file).size > 0);
  const bytes = fs.readFileSync(file);
  shotsTaken += 1;
  // Kept by number for a look after a failure (the work folder goes when all pass).
  fs.renameSync(file, path.join(path.dirname(downloads), `shot-${String(shotsTaken).padStart(3, '0')}.png`));
  return { name, png: decodePng(bytes) };
}

async function playThrough() {
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const engine = await launchEngine('chromium', { work, nodeModules: opts.nodeModules, downloads });
  const lines = [];
  const shots = [];  // { what, frame, hash, name, png }
  const shoot = async (page, what) => {
    const frame = await frameCount(page);
    const shot = await screenshot(page, downloads);
    shots.push({ what, frame, hash: hashOf(shot.png.rgb), ...shot });
    return shot;
  };
  try {
    const t0 = Date.now();
    const page = await openGame(engine, '?record', lines);
    const loaded = Date.now();
    await startGame(page);
    await untilFrame(page, 'the title', 30);
    await shoot(page, 'the title');
    figures.push(`time to the title on localhost: ${loaded - t0} ms to load the page, then ${Date.now() - loaded} ms from the click to the title's screenshot`);
    check(!lines.some((l) => /karuneo: .*(cannot|no font|not drawn)/.test(l)), 'no complaint on the console at the start');

    // Enter: the title acts on its release; the story types for 50 frames, then the menu.
    await press(page, 'Enter');
    let at = await frameCount(page);
    await untilFrame(page, 'the story', at + 20);
    await shoot(page, 'the story');
    await untilFrame(page, 'the menu', at + 90);
    await shoot(page, 'the menu');
    // Enter on the menu: stage 1.
    await press(page, 'Enter');
    at = await frameCount(page);
    await untilFrame(page, 'stage 1', at + 30);
    await shoot(page, 'stage 1');
    // Q with the guard held: the fireball leaves the ship.
    await page.keyDown('Space');
    await press(page, 'KeyQ');
    at = await frameCount(page);
    await untilFrame(page, 'the launch', at + 20);
    await shoot(page, 'the launch');
    await page.keyUp('Space');

    // The recording so far, flushed past the last screenshot, replayed by the headless runner.
    const last = shots[shots.length - 1].frame;
    const recording = await waitFor('the recording to pass the last screenshot', 30, async () => {
      const text = await page.eval(() => window.karuneo.recording());
      const frames = (text || '').split('\n').map((l) => parseInt(l, 10)).filter((n) => n >= 0);
      return frames.length && Math.max(...frames) > last + 10 ? text : null;
    }, 500);
    const wanted = new Set();
    for (const s of shots) for (let f = s.frame - 8; f <= s.frame + 8; f++) if (f > 0) wanted.add(f);
    const runner = await runnerFrames([...wanted].sort((x, y) => x - y), recording);
    for (const s of shots) {
      let match = null;
      for (let f = s.frame - 8; f <= s.frame + 8; f++) if (runner.get(f) === s.hash) match = f;
      check(match !== null, `F12 of ${s.what} equals the headless runner's frame ${match ?? '(none)'} of the page's own recording (flip ${s.frame})`);
    }
    const distinct = new Set(shots.map((s) => s.hash)).size === shots.length;
    check(distinct, `title, story, menu, stage 1 and the launch are five different pictures`);
    const story = shots[1];
    const shotName = /^karuneo-\d{8}-\d{6}(-\d+)?\.png$/;
    check(shotName.test(story.name) && story.png.type === 3 && story.png.width === 640 && story.png.height === 480,
          `the screenshot is a 640 x 480 indexed PNG named as on the desktop (${story.name})`);
    check(await storedSave(page, 'screenshots') === null, 'the screenshots are downloads, not kept in the browser\'s storage');
  } catch (error) {
    check(false, `the play-through: ${error.message}`);
    console.log(lines.slice(-15).map((l) => `    console: ${l}`).join('\n'));
  } finally {
    await engine.close();
  }
}

// Installed before the page's scripts: a recorder behind the node SDL plays through, keeping the
// sum of squares of every 1/100 s of the mix.
function tapAudio() {
  const Original = window.AudioContext;
  window.karuneoTap = { rate: 0, blocks: [] };
  window.AudioContext = window.webkitAudioContext = class extends Original {
    createScriptProcessor(size, inputs, outputs) {
      const node = super.createScriptProcessor(size, inputs, outputs);
      const recorder = super.createScriptProcessor(4096, 2, 2);
      const tap = window.karuneoTap;
      tap.rate = this.sampleRate;
      const block = Math.round(this.sampleRate / 100);
      let sum = 0, n = 0;
      recorder.onaudioprocess = (event) => {
        const left = event.inputBuffer.getChannelData(0), right = event.inputBuffer.getChannelData(1);
        for (let i = 0; i < left.length; i++) {
          sum += left[i] * left[i] + right[i] * right[i];
          if (++n === block) { tap.blocks.push(sum / (2 * block)); sum = 0; n = 0; }
        }
      };
      node.connect(recorder);
      recorder.connect(this.destination);
      return node;
    }
  };
}

// Mean square of every 1/100 s of a WAV file (16-bit or float, any channels).
function wavBlocks(file) {
  const b = fs.readFileSync(file);
  let at = 12, format = 0, channels = 0, rate = 0, bits = 0, data = null;
  while (at + 8 <= b.length) {
    const id = b.toString('latin1', at, at + 4), size = b.readUInt32LE(at + 4);
    if (id === 'fmt ') { format = b.readUInt16LE(at + 8); channels = b.readUInt16LE(at + 10); rate = b.readUInt32LE(at + 12); bits = b.readUInt16LE(at + 22); }
    if (id === 'data') data = b.subarray(at + 8, Math.min(b.length, at + 8 + size));
    at += 8 + size + (size & 1);
  }
  const frame = (bits / 8) * channels, block = Math.round(rate / 100), blocks = [];
  let sum = 0, n = 0;
  for (let i = 0; i + frame <= data.length; i += frame) {
    for (let c = 0; c < channels; c++) {
      const v = bits === 16 ? data.readInt16LE(i + c * 2) / 32768 : format === 3 ? data.readFloatLE(i + c * 4) : data.readInt32LE(i + c * 4) / 2147483648;
      sum += v * v;
    }
    if (++n === block) { blocks.push(sum / (channels * block)); sum = 0; n = 0; }
  }
  return blocks;
}

// The level in dB of each whole 3 s from the first sound on.
function levels(blocks) {
  const first = blocks.findIndex((ms) => ms > 1e-7);  // -70 dB
  if (first < 0) return [];
  const out = [];
  for (let at = first; at + 300 <= blocks.length; at += 300) {
    const mean = blocks.slice(at, at + 300).reduce((a, b) => a + b, 0) / 300;
    out.push(10 * Math.log10(Math.max(mean, 1e-12)));
  }
  return out;
}

async function runnerWav() {
  const dir = path.join(work, 'wav');
  fs.mkdirSync(dir);
  const runDir = path.dirname(opts.runner);
  for (const sub of ['bmp', 'wave', 'midi']) fs.cpSync(path.join(runDir, sub), path.join(dir, sub), { recursive: true });
  await run(opts.runner, ['--frames', '900', '--wav', path.join(dir, 'title.wav')], { cwd: dir });
  return wavBlocks(path.join(dir, 'title.wav'));
}

async function music() {
  const reference = await runnerWav();
  const engine = await launchEngine('chromium', { work, nodeModules: opts.nodeModules });
  try {
    const page = await engine.browser.newPage();
    await page.evaluateOnNewDocument(tapAudio);
    await page.goto(`${origin}/index.html`);
    await waitFor('the page to load', 60, () => page.evaluate(() => window.karuneo?.loaded === true));
    await page.click('#notice');
    // 10 s of the title from its first sound on.
    await waitFor('10 s of sound', 60, () => page.evaluate(() => {
      const b = window.karuneoTap.blocks;
      const first = b.findIndex((ms) => ms > 1e-7);
      return first >= 0 && b.length - first >= 1000;
    }), 250);
    const blocks = await page.evaluate(() => window.karuneoTap.blocks);
    const got = levels(blocks), want = levels(reference);
    check(got.length >= 3 && want.length >= 3, `3 s levels measured (page ${got.length}, runner ${want.length})`);
    const diffs = want.slice(0, 3).map((w, i) => got[i] - w);
    check(got.slice(0, 3).every((g) => g > -60), `the page's title music is not silent (${got.slice(0, 3).map((g) => g.toFixed(1)).join(', ')} dB)`);
    check(diffs.every((d) => Math.abs(d) <= 1.5),
          `the title music's level per 3 s is within 1.5 dB of the runner's --wav (page ${got.slice(0, 3).map((g) => g.toFixed(1)).join(', ')} dB; runner ${want.slice(0, 3).map((g) => g.toFixed(1)).join(', ')} dB)`);
  } finally {
    await engine.close();
  }
}

function siteSize() {
  let total = 0;
  const lines = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else { const s = fs.statSync(p).size; total += s; lines.push(`${String(s).padStart(9)}  ${path.relative(opts.site, p)}`); }
    }
  };
  walk(opts.site);
  figures.push('site files:', ...lines, `${String(total).padStart(9)}  in all`);
  check(total <= 12e6, `the site is at most 12 MB (${(total / 1e6).toFixed(2)} MB)`);
}

// One engine's share: a browser of its own for the parts that share one profile, then the
// pixel-ratio checks, each in a fresh browser.
async function inEngine(name) {
  const missing = missingFor(name);
  if (missing) return check(false, `${name}: ${missing} is installed (make web-deps installs it)`);
  const guarded = async (what, fn) => {
    try { await fn(); } catch (error) { check(false, `${name}: ${what}: ${error.message}`); }
  };
  if (wanted('replays') || wanted('saves') || wanted('life') || wanted('messages') || wanted('languages')) {
    const engine = await launchEngine(name, { work, nodeModules: opts.nodeModules });
    try {
      if (wanted('replays')) {
        if (opts.replays.length === 0) check(false, 'kept replays were given');
        await guarded('the replays', () => replays(engine));
      }
      if (wanted('saves')) {
        await guarded('saves across reloads and tabs', () => savesAcrossReloadsAndTabs(engine));
        await guarded('no IndexedDB', () => withoutIndexedDb(engine));
      }
      // Firefox's BiDi driver does not come back from a page restored so (its next navigation
      // times out): there the page's life is left to the other two.
      if (wanted('life') && name !== 'firefox') await guarded('the back-forward cache', () => backForward(engine));
      if (wanted('messages') && name === 'chromium') await guarded('the page\'s messages', () => messages(engine));
      if (wanted('languages')) await guarded('the language', () => languages(engine));
    } finally {
      await engine.close();
    }
  }
  if (wanted('pixels')) {
    for (const ratio of [1, 2]) await guarded(`the title at pixel ratio ${ratio}`, () => titleAtRatio(name, ratio));
    await guarded('a resize to the same size', () => sameSizeResize(name));
  }
}

let code = 1;
try {
  siteSize();
  if (wanted('pixels')) titleFrames();  // the runner works while the browsers start
  // The engines side by side; Chromium's own parts after its share.
  await Promise.all(opts.engines.map(async (name) => {
    await inEngine(name);
    if (name !== 'chromium') return;
    if (wanted('play')) await playThrough();
    if (wanted('music')) await music();
    if (wanted('phone')) await phoneTests({ check, log, opts, work, screenshots: process.env.KARUNEO_WEB_SCREENSHOTS });
  }));
  code = failures.length === 0 ? 0 : 1;
} catch (error) {
  check(false, `the suite stopped: ${error.stack || error}`);
} finally {
  server.close();
  for (const line of figures) console.log(line);
  console.log(failures.length === 0 && code === 0 ? `web tests passed in ${((Date.now() - started) / 1000).toFixed(0)} s`
                                                  : `web tests FAILED: ${failures.length} failure(s)`);
  if (code === 0) fs.rmSync(work, { recursive: true, force: true });
  else console.log(`work folder kept: ${work}`);
  process.exit(code);
}
