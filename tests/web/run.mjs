// The browser suite: Debian's Chromium, headless, driven by puppeteer-core against build-web/site/
// served on 127.0.0.1 by a server of this script's own. Every kept replay plays back with exit
// code 0; F12 pictures of the title, the menu and stage 1 equal the headless runner's frames; the
// way from the title to a launch by keys; the hi-score of a Tab abort is there after a reload; the
// title music's level per 3 s against the headless runner's --wav; 60 frames a second in play.
//   node tests/web/run.mjs --site DIR --headless-runner PATH --node-modules DIR --replays "A B"
// Every wait is for a condition, up to a generous deadline.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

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
const server = http.createServer((req, res) => {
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
});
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
                '--no-first-run', '--disable-quic', '--window-size=1280,960'];
  // Chromium's sandbox will not start as root; the project's users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(work, 'profile-'));
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
                                           userDataDir, defaultViewport: { width: 1280, height: 960 } });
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

// The headless runner's frames of a key script, by the hash of their RGB bytes.
async function referenceFrames(name, keys, first, last) {
  const dir = path.join(work, `ref-${name}`);
  fs.mkdirSync(dir);
  const runDir = path.dirname(opts.runner);
  for (const sub of ['bmp', 'wave', 'midi']) fs.cpSync(path.join(runDir, sub), path.join(dir, sub), { recursive: true });
  fs.writeFileSync(path.join(dir, 'keys'), keys);
  const args = ['--frames', String(last + 1), '--keys', path.join(dir, 'keys')];
  for (let f = first; f <= last; f++) args.push('--shot', `${f}:${path.join(dir, `${f}.png`)}`);
  await run(opts.runner, args, { cwd: dir, maxBuffer: 1 << 26 });
  const frames = new Map();
  for (let f = first; f <= last; f++) {
    const file = path.join(dir, `${f}.png`);
    const hash = hashOf(decodePng(fs.readFileSync(file)).rgb);
    if (!frames.has(hash)) frames.set(hash, f);
    fs.rmSync(file);
  }
  return frames;
}

// F12 in the page; the downloaded PNG decoded (and removed).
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

// Screenshots until one is among `frames`; gives its frame number.
async function waitForPicture(page, downloads, what, frames, seconds) {
  let last = null;
  try {
    return await waitFor(what, seconds, async () => {
      last = await screenshot(page, downloads);
      return frames.get(hashOf(last.png.rgb));
    }, 250);
  } catch (error) {
    if (last) fs.writeFileSync(path.join(work, `${what.replace(/\W+/g, '_')}-last.png.rgb`), last.png.rgb);
    throw error;
  }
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
        code = await waitFor(`${name} to end`, 120, () => page.evaluate(() => window.karuneo.exitCode), 250);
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

async function playThrough(refs) {
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const browser = await launch(downloads);
  const lines = [];
  try {
    const t0 = Date.now();
    const page = await openPage(browser, 'index.html', lines);
    const loaded = Date.now();
    await startGame(page);
    // The title: the first picture that the runner also made.
    const title = await waitForPicture(page, downloads, 'the title', refs.title, 60);
    figures.push(`time to the title on localhost: ${loaded - t0} ms to load the page, ${Date.now() - loaded} ms from the click to a title screenshot`);
    check(true, `F12 of the title equals the headless runner's frame ${title}`);
    check(!lines.some((l) => /karuneo: .*(cannot|no font|not drawn)/.test(l)), 'no complaint on the console at the start');

    // Enter: the story types (neither the title nor the menu), then the menu.
    await press(page, 'Enter');
    const story = await screenshot(page, downloads);
    const storyHash = hashOf(story.png.rgb);
    check(!refs.title.has(storyHash) && !refs.menu.has(storyHash), 'after Enter the story shows (not the title, not yet the menu)');
    const menu = await waitForPicture(page, downloads, 'the menu', refs.menu, 60);
    check(true, `F12 of the menu equals the headless runner's frame ${menu}`);

    // Enter: stage 1, as the runner has it before any launch.
    await press(page, 'Enter');
    const play = await waitForPicture(page, downloads, 'stage 1', refs.play, 60);
    check(true, `F12 of stage 1 equals the headless runner's frame ${play}`);

    // A launch: Q, with the guard. The fireball leaves the ship, so the picture is no longer one
    // of stage 1 before a launch.
    await page.keyboard.down('Space');
    await press(page, 'KeyQ');
    await waitFor('the fireball to be launched', 20, async () => !refs.play.has(hashOf((await screenshot(page, downloads)).png.rgb)), 250);
    check(true, 'Q launches the fireball');

    // In play: the frame rate and the renderer's CPU over 10 s.
    const pids = rendererPids(browser);
    const ticks0 = pids.map(cpuTicks);
    const a = await page.evaluate(() => [performance.now(), globalThis.karuneoFrames.count]);
    await new Promise((r) => setTimeout(r, 10000));  // the measurement's span, not a wait for a state
    const b = await page.evaluate(() => [performance.now(), globalThis.karuneoFrames.count]);
    const ticks1 = pids.map(cpuTicks);
    await page.keyboard.up('Space');
    const fps = (b[1] - a[1]) / ((b[0] - a[0]) / 1000);
    check(Math.abs(fps - 60) <= 0.5, `60 ± 0.5 frames a second in play over 10 s (${fps.toFixed(2)})`);
    const hz = 100;  // USER_HZ
    const cpu = ticks1.reduce((s, t, i) => s + t - ticks0[i], 0) / hz / ((b[0] - a[0]) / 1000);
    figures.push(`renderer process CPU in play: ${(cpu * 100).toFixed(0)}% of one core (${pids.length} renderer process(es), Chromium headless with SwiftShader)`);

    // Tab: back to the title; the hi-score file is written whole and kept in IndexedDB.
    const synced = await page.evaluate(() => window.karuneo.savesSynced);
    await press(page, 'Tab');
    await waitForPicture(page, downloads, 'the title after Tab', refs.title, 60);
    await waitFor('the saves to be synced', 30, () => page.evaluate((n) => window.karuneo.savesSynced > n, synced));
    const written = await page.evaluate(() => new TextDecoder().decode(window.karuneo.module.FS.readFile('/save/velno.dat')));
    check(/^\d{5}\n$/.test(written), `Tab wrote the hi-score file (${JSON.stringify(written)})`);

    // A reload: the file comes back from IndexedDB before the game reads it.
    await page.reload();
    await waitFor('the page to load again', 60, () => page.evaluate(() => window.karuneo?.loaded === true));
    await startGame(page);
    const kept = await page.evaluate(() => {
      try { return new TextDecoder().decode(window.karuneo.module.FS.readFile('/save/velno.dat')); } catch { return null; }
    });
    check(kept === written, `the hi-score file is there after a reload (${JSON.stringify(kept)})`);
    check(shotsTaken > 0 && fs.readdirSync(downloads).every((f) => !f.endsWith('.crdownload')), `${shotsTaken} F12 screenshots downloaded`);
    const shotName = /^karuneo-\d{8}-\d{6}(-\d+)?\.png$/;
    check(shotName.test(story.name) && story.png.type === 3 && story.png.width === 640 && story.png.height === 480,
          `the screenshot is a 640 x 480 indexed PNG named as on the desktop (${story.name})`);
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
  await siteSize();
  log('making the headless runner\'s reference frames');
  // The background scrolls one row a frame, 480 rows a turn: a turn of each still scene.
  const [title, menu, play, wav] = await Promise.all([
    referenceFrames('title', '', 1, 490),
    referenceFrames('menu', '60 down Enter\n62 up Enter\n', 140, 630),
    referenceFrames('play', '60 down Enter\n62 up Enter\n140 down Enter\n142 up Enter\n', 150, 640),
    runnerWav(),
  ]);
  await replays();
  await playThrough({ title, menu, play });
  await music(wav);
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
