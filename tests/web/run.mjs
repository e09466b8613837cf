// The browser suite: Debian's Chromium, headless, driven by puppeteer-core against build-web/site/
// served on 127.0.0.1 by a server of this script's own. Every kept replay plays back with exit
// code 0; title, story, menu, stage 1 and a launch by held keys, each one's F12 picture equal to
// the headless runner's frame when it replays the page's own recording; the hi-score of a Tab
// abort is there after a reload; the title music's level per 3 s against the headless runner's
// --wav; 60 frames a second in play.
//   node tests/web/run.mjs --site DIR --headless-runner PATH --node-modules DIR --replays "A B"
//     [--zip build-web/karuneo-VERSION-web.zip] [--only replays,play,music,phone]
// KARUNEO_WEB_SCREENSHOTS=DIR keeps pictures of the page on a phone and on a desktop there.
// Every wait is for a condition, up to a generous deadline.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { phoneTests } from './phone.mjs';
import { decodePng } from './png.mjs';

const run = promisify(execFile);

function options() {
  const out = { replays: [] };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(`${name} needs a value`);
    if (name === '--site') out.site = path.resolve(value);
    else if (name === '--headless-runner') out.runner = path.resolve(value);
    else if (name === '--node-modules') out.nodeModules = path.resolve(value);
    else if (name === '--only') out.only = value.split(',');
    else if (name === '--zip') out.zip = path.resolve(value);
    else if (name === '--replays') out.replays = value.split(/\s+/).filter(Boolean).map((f) => path.resolve(f));
    else throw new Error(`unknown option ${name}`);
  }
  for (const need of ['site', 'runner', 'nodeModules']) if (!out[need]) throw new Error(`--${need} is needed`);
  return out;
}

const opts = options();
const require = createRequire(path.join(opts.nodeModules, 'noop.js'));
const puppeteer = require('puppeteer-core');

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

// Polls `test` (sync or async) until it gives a truthy value or `seconds` pass.
async function waitFor(what, seconds, test, every = 100) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await new Promise((r) => setTimeout(r, every));
  }
}

// ---- the server: the site, and the replays under /replays/ ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.txt': 'text/plain', '.replay': 'text/plain' };
const replayFiles = new Map(opts.replays.map((f) => [path.basename(f), f]));
const handler = (req, res) => {
  const url = new URL(req.url, 'http://localhost');
  let file = null;
  if (url.pathname.startsWith('/replays/')) {
    file = replayFiles.get(decodeURIComponent(url.pathname.slice('/replays/'.length)));
  } else {
    const rel = path.normalize(decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    const candidate = path.join(opts.site, rel);
    if (candidate.startsWith(opts.site + path.sep)) file = candidate;
  }
  if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
};
const server = http.createServer(handler);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// ---- the browser ----
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

async function launch(downloads) {
  const args = ['--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic', '--window-size=960,720'];
  // Chromium's sandbox will not start as root; the project's users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(work, 'profile-'));
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
                                           userDataDir, defaultViewport: { width: 960, height: 720 } });
  if (downloads) {
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  }
  return browser;
}

async function openPage(browser, query, consoleLines) {
  const page = await browser.newPage();
  page.on('console', (m) => consoleLines && consoleLines.push(m.text()));
  page.on('pageerror', (e) => consoleLines && consoleLines.push(`pageerror: ${e.message}`));
  await page.goto(`${origin}/${query}`);
  await waitFor('the page to load', 60, () => page.evaluate(() => window.karuneo?.loaded === true));
  return page;
}

async function startGame(page) {
  await page.click('#notice');
  await waitFor('the first frame', 60, () => page.evaluate(() => (globalThis.karuneoFrames?.count ?? 0) > 0));
}

// A key held as a player's is: a press and release within one frame would be missed.
async function press(page, key, ms = 120) {
  await page.keyboard.down(key);
  await new Promise((r) => setTimeout(r, ms));
  await page.keyboard.up(key);
}

// ---- pictures ----
const hashOf = (rgb) => createHash('sha1').update(rgb).digest('hex');

// F12 in the page; the downloaded PNG decoded.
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

// ---- audio ----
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
  const bytes = bits / 8, frame = bytes * channels, block = Math.round(rate / 100), blocks = [];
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

// ---- the renderer's CPU ----
function rendererPids(browser) {
  const root = browser.process().pid;
  const out = [];
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1');
      if (cmd.includes('--type=renderer') && !cmd.includes('--extension-process')) {
        // Only this browser's: its process is an ancestor.
        let p = pid;
        for (let hops = 0; hops < 6 && p && p !== '1'; hops++) {
          if (Number(p) === root) { out.push(pid); break; }
          p = fs.readFileSync(`/proc/${p}/stat`, 'latin1').split(') ')[1].split(' ')[1];
        }
      }
    } catch { /* gone */ }
  }
  return out;
}
const cpuTicks = (pid) => {
  try {
    const f = fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
    return Number(f[11]) + Number(f[12]);
  } catch { return 0; }
};

// ====================================================================================
async function siteSize() {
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

async function replays() {
  if (opts.replays.length === 0) return check(false, 'kept replays were given');
  const browser = await launch(null);
  try {
    for (const file of opts.replays) {
      const name = path.basename(file);
      const lines = [];
      const page = await openPage(browser, `index.html?replay=${encodeURIComponent(`/replays/${name}`)}`, lines);
      await startGame(page);
      let code;
      try {
        code = (await waitFor(`${name} to end`, 120, () => page.evaluate(() =>
          window.karuneo.exitCode === null ? null : { code: window.karuneo.exitCode }), 250)).code;
      } catch (error) {
        code = `none (${error.message})`;
      }
      check(code === 0, `replay ${name} plays back with exit code 0 (${code})`);
      if (code !== 0) console.log(lines.slice(-15).map((l) => `    console: ${l}`).join('\n'));
      await page.close();
    }
  } finally {
    await browser.close();
  }
}

// The flips so far (one per game frame).
const frameCount = (page) => page.evaluate(() => globalThis.karuneoFrames?.count ?? 0);
async function untilFrame(page, what, frame) {
  await waitFor(what, 60, async () => (await frameCount(page)) >= frame, 50);
}

// The headless runner replays the page's own recording; its frames around each F12 are the
// pictures the screenshots must equal, pixel for pixel.
async function runnerFramesOf(recording, frames) {
  const dir = path.join(work, 'rerun');
  fs.mkdirSync(dir, { recursive: true });
  const runDir = path.dirname(opts.runner);
  for (const sub of ['bmp', 'wave', 'midi']) fs.cpSync(path.join(runDir, sub), path.join(dir, sub), { recursive: true });
  fs.writeFileSync(path.join(dir, 'session.replay'), recording);
  const args = ['--replay', path.join(dir, 'session.replay')];
  for (const f of frames) args.push('--shot', `${f}:${path.join(dir, `${f}.png`)}`);
  // A recording cut short (the page still runs) plays to its last frame and says so.
  await run(opts.runner, args, { cwd: dir }).catch((error) => error);
  const out = new Map();
  for (const f of frames) {
    const file = path.join(dir, `${f}.png`);
    if (fs.existsSync(file)) out.set(f, hashOf(decodePng(fs.readFileSync(file)).rgb));
  }
  return out;
}

// The headless runner replays `recording` and keeps frame `frame`: its exit code, its last words
// and the picture.
async function runnerShot(recording, frame, name) {
  const dir = path.join(work, `shot-${name}`);
  fs.mkdirSync(dir, { recursive: true });
  const runDir = path.dirname(opts.runner);
  for (const sub of ['bmp', 'wave', 'midi']) fs.cpSync(path.join(runDir, sub), path.join(dir, sub), { recursive: true });
  fs.writeFileSync(path.join(dir, 'session.replay'), recording);
  const png = path.join(dir, `${frame}.png`);
  const result = await run(opts.runner, ['--replay', path.join(dir, 'session.replay'), '--shot', `${frame}:${png}`],
                           { cwd: dir }).then((r) => ({ code: 0, stderr: r.stderr }), (e) => ({ code: e.code, stderr: e.stderr }));
  return { ...result, png: fs.existsSync(png) ? decodePng(fs.readFileSync(png)) : null };
}

async function playThrough() {
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const browser = await launch(downloads);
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
    const page = await openPage(browser, 'index.html?record', lines);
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
    await page.keyboard.down('Space');
    await press(page, 'KeyQ');
    at = await frameCount(page);
    await untilFrame(page, 'the launch', at + 20);
    await shoot(page, 'the launch');
    await page.keyboard.up('Space');

    // Tab: back to the title; the hi-score file is written whole and kept in IndexedDB.
    const synced = await page.evaluate(() => window.karuneo.savesSynced);
    await press(page, 'Tab');  // inside the stage's time limit
    await waitFor('the saves to be synced', 30, () => page.evaluate((n) => window.karuneo.savesSynced > n, synced));
    const written = await page.evaluate(() => new TextDecoder().decode(window.karuneo.module.FS.readFile('/save/velno.dat')));
    check(/^\d{5}\n$/.test(written), `Tab wrote the hi-score file (${JSON.stringify(written)})`);

    // The recording so far, flushed past the last screenshot, replayed by the headless runner.
    const last = shots[shots.length - 1].frame;
    const recording = await waitFor('the recording to pass the last screenshot', 30, async () => {
      const text = await page.evaluate(() => window.karuneo.recording());
      const frames = (text || '').split('\n').map((l) => parseInt(l, 10)).filter((n) => n >= 0);
      return frames.length && Math.max(...frames) > last + 10 ? text : null;
    }, 500);
    const wanted = new Set();
    for (const s of shots) for (let f = s.frame - 8; f <= s.frame + 8; f++) if (f > 0) wanted.add(f);
    const runner = await runnerFramesOf(recording, [...wanted].sort((x, y) => x - y));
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

    // A reload: the file comes back from IndexedDB before the game reads it.
    await page.reload();
    await waitFor('the page to load again', 60, () => page.evaluate(() => window.karuneo?.loaded === true));
    await startGame(page);
    const kept = await page.evaluate(() => {
      try { return new TextDecoder().decode(window.karuneo.module.FS.readFile('/save/velno.dat')); } catch { return null; }
    });
    check(kept === written, `the hi-score file is there after a reload (${JSON.stringify(kept)})`);

    // A new game to stage 1 and a launch again, for the figures of play.
    await untilFrame(page, 'the title', 30);
    await press(page, 'Enter');
    at = await frameCount(page);
    await untilFrame(page, 'the menu', at + 90);
    await press(page, 'Enter');
    at = await frameCount(page);
    await untilFrame(page, 'stage 1', at + 30);
    await press(page, 'KeyQ');
    // In play: the frame rate and the renderer's CPU over 10 s.
    const pids = rendererPids(browser);
    const ticks0 = pids.map(cpuTicks);
    const a = await page.evaluate(() => [performance.now(), globalThis.karuneoFrames.count]);
    await new Promise((r) => setTimeout(r, 10000));  // the measurement's span, not a wait for a state
    const b = await page.evaluate(() => [performance.now(), globalThis.karuneoFrames.count]);
    const ticks1 = pids.map(cpuTicks);
    const fps = (b[1] - a[1]) / ((b[0] - a[0]) / 1000);
    check(Math.abs(fps - 60) <= 0.5, `60 ± 0.5 frames a second in play over 10 s (${fps.toFixed(2)})`);
    const cpu = ticks1.reduce((sum, t, i) => sum + t - ticks0[i], 0) / 100 / ((b[0] - a[0]) / 1000);
    figures.push(`renderer process CPU in play: ${(cpu * 100).toFixed(0)}% of one core (${pids.length} renderer process(es); Chromium headless, software presentation)`);

  } catch (error) {
    check(false, `the play-through: ${error.message}`);
    console.log(lines.slice(-15).map((l) => `    console: ${l}`).join('\n'));
  } finally {
    await browser.close();
  }
}

async function music(reference) {
  const browser = await launch(null);
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(tapAudio);
    await page.goto(`${origin}/index.html`);
    await waitFor('the page to load', 60, () => page.evaluate(() => window.karuneo?.loaded === true));
    await startGame(page);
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
    await browser.close();
  }
}

async function runnerWav() {
  const dir = path.join(work, 'wav');
  fs.mkdirSync(dir);
  const runDir = path.dirname(opts.runner);
  for (const sub of ['bmp', 'wave', 'midi']) fs.cpSync(path.join(runDir, sub), path.join(dir, sub), { recursive: true });
  await run(opts.runner, ['--frames', '900', '--wav', path.join(dir, 'title.wav')], { cwd: dir });
  return wavBlocks(path.join(dir, 'title.wav'));
}

let code = 1;
try {
  const wanted = (part) => !opts.only || opts.only.includes(part);
  await siteSize();
  if (wanted('replays')) await replays();
  if (wanted('play')) await playThrough();
  if (wanted('music')) await music(await runnerWav());
  if (wanted('phone')) {
    const screenshots = process.env.KARUNEO_WEB_SCREENSHOTS;
    if (screenshots) fs.mkdirSync(screenshots, { recursive: true });
    await phoneTests({ check, waitFor, log, launch, opts, origin, handler, runnerShot, screenshots });
  }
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
