// The page on a phone and as an app: touch controls in a 390 x 844 touch screen at pixel ratio 3
// (where they lie, and a session played by taps, the guard held by a second finger, replayed by
// the headless runner); the settings the page hands to the program; the service worker serving a
// reload with the network off and taking an update at the next start; the manifest and its icons;
// the zip's root.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { promisify } from 'node:util';

import { sleep, waitFor } from './engines.mjs';
import { decodePng } from './png.mjs';

const run = promisify(execFile);
// An evaluation that a navigation may cut off: null then.
const tryEval = (page, fn, ...args) => page.evaluate(fn, ...args).catch(() => null);
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const LABELS = ['launch up-left', 'launch up-right', 'launch down-left', 'launch down-right',
                'guard', 'go on', 'title', 'menu up', 'menu down'];

// Fingers on a touch screen through the DevTools protocol: a start or a move names every finger
// down, an end the fingers lifted.
class Fingers {
  constructor(page, cdp) { this.page = page; this.cdp = cdp; this.down = new Map(); }
  async centre(label) {
    const box = await (await this.page.$(`[aria-label="${label}"]`))?.boundingBox();
    if (!box) throw new Error(`no button named "${label}"`);
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }
  points() { return [...this.down.entries()].map(([id, p]) => ({ ...p, id })); }
  async press(id, where) {
    this.down.set(id, typeof where === 'string' ? await this.centre(where) : where);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
  }
  async move(id, where) {
    this.down.set(id, typeof where === 'string' ? await this.centre(where) : where);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.points() });
  }
  async lift(id) {
    const point = { ...this.down.get(id), id };
    this.down.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [point] });
  }
  async tap(id, where, ms = 120) {
    await this.press(id, where);
    await sleep(ms);
    await this.lift(id);
  }
}

// The rectangles of the canvas and the buttons, for the layout's rules.
async function layoutOf(page) {
  return page.evaluate((labels) => {
    const r = (e) => { const b = e.getBoundingClientRect(); return { x: b.x, y: b.y, w: b.width, h: b.height }; };
    const buttons = labels.map((l) => {
      const e = document.querySelector(`[aria-label="${l}"]`);
      return { label: l, shown: Boolean(e && e.offsetParent !== null), ...(e ? r(e) : {}) };
    });
    // The canvas in CSS pixels by its offsets (its client rectangle may be given in device pixels).
    const c = document.getElementById('canvas');
    return { canvas: { x: c.offsetLeft, y: c.offsetTop, w: c.offsetWidth, h: c.offsetHeight }, buttons, W: innerWidth, H: innerHeight };
  }, LABELS);
}
const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

// Zip entry names from the central directory.
function zipNames(file) {
  const b = fs.readFileSync(file);
  let end = b.length - 22;
  while (end >= 0 && b.readUInt32LE(end) !== 0x06054b50) end--;
  if (end < 0) throw new Error(`${file} is not a zip`);
  const count = b.readUInt16LE(end + 10);
  let at = b.readUInt32LE(end + 16);
  const names = [];
  for (let i = 0; i < count; i++) {
    if (b.readUInt32LE(at) !== 0x02014b50) throw new Error(`${file}: a damaged central directory`);
    const n = b.readUInt16LE(at + 28), extra = b.readUInt16LE(at + 30), comment = b.readUInt16LE(at + 32);
    names.push(b.toString('utf8', at + 46, at + 46 + n));
    at += 46 + n + extra + comment;
  }
  return names;
}

function siteFiles(site) {
  const out = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else out.push(path.relative(site, p).split(path.sep).join('/'));
    }
  };
  walk(site);
  return out.sort();
}

// The site on 127.0.0.1 (a port of its own, or `port` again), its sw.js as a newer build's when
// `newer()` says so.
async function serveSite(site, { port = 0, newer = () => false } = {}) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
                  '.png': 'image/png', '.data': 'application/octet-stream', '.txt': 'text/plain' };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const rel = path.normalize(decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    const file = path.join(site, rel);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    if (rel === '/sw.js' && newer()) {
      res.end(fs.readFileSync(file, 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-newer'"));
    } else {
      fs.createReadStream(file).pipe(res);
    }
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    port: server.address().port,
    close: () => { server.close(); server.closeAllConnections(); },
  };
}

const pngSize = (bytes) => (bytes.toString('latin1', 1, 4) === 'PNG'
  ? { w: bytes.readUInt32BE(16), h: bytes.readUInt32BE(20) } : null);

export async function phoneTests(t) {
  const { check, log, opts } = t;
  const require = createRequire(path.join(opts.nodeModules, 'noop.js'));
  const puppeteer = require('puppeteer-core');
  const chromium = process.env.CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
  async function launch() {
    const args = ['--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--no-first-run', '--disable-quic'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');  // as the suite's own Chromium
    const userDataDir = fs.mkdtempSync(path.join(t.work, 'phone-profile-'));
    return puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir,
                              defaultViewport: { width: 960, height: 720 } });
  }

  // The headless runner replays `recording` and keeps frame `frame`: its exit code, its last
  // words and the picture.
  async function runnerShot(recording, frame, name) {
    const dir = path.join(t.work, `shot-${name}`);
    fs.mkdirSync(dir, { recursive: true });
    const runDir = path.dirname(opts.runner);
    for (const sub of ['bmp', 'wave', 'midi']) fs.cpSync(path.join(runDir, sub), path.join(dir, sub), { recursive: true });
    fs.writeFileSync(path.join(dir, 'session.replay'), recording);
    const png = path.join(dir, `${frame}.png`);
    const result = await run(opts.runner, ['--replay', path.join(dir, 'session.replay'), '--shot', `${frame}:${png}`],
                             { cwd: dir }).then((r) => ({ code: 0, stderr: r.stderr }), (e) => ({ code: e.code, stderr: e.stderr }));
    return { ...result, png: fs.existsSync(png) ? decodePng(fs.readFileSync(png)) : null };
  }

  if (t.screenshots) fs.mkdirSync(t.screenshots, { recursive: true });
  const site = await serveSite(opts.site);
  t.origin = site.origin;

  // ---- where the controls lie, and a session by taps ----
  async function touchSession() {
    const browser = await launch();
    const lines = [];
    try {
      const page = await browser.newPage();
      page.on('console', (m) => lines.push(m.text()));
      page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
      await page.setViewport(PHONE);
      // Stored settings as a player leaves them: the guard moved to Left Shift, the music down,
      // the game in English, and two wrong values, which keep their defaults.
      await page.evaluateOnNewDocument(() => {
        if (!localStorage.getItem('karuneo.settings')) {
          localStorage.setItem('karuneo.settings', JSON.stringify({
            musicVolume: 40, soundVolume: 250, language: 'en', renderer: 'fast', keys: { guard: 'ShiftLeft', title: 'KeyQ' } }));
        }
      });
      await page.goto(`${t.origin}/index.html?record`);
      await waitFor('the page to load', 60, () => page.evaluate(() => window.karuneo?.loaded === true));
      const cdp = await page.target().createCDPSession();
      const fingers = new Fingers(page, cdp);
      await fingers.tap(1, { x: 195, y: 300 });  // the notice: the first touch starts the game
      await waitFor('the first frame', 60, () => page.evaluate(() => (globalThis.karuneoFrames?.count ?? 0) > 0));

      const conf = await page.evaluate(() => new TextDecoder().decode(window.karuneo.module.FS.readFile('/karuneo.conf')));
      check(/\[audio\]\nmusic-volume = 40\n/.test(conf) && !/sound-volume|renderer/.test(conf) &&
            /\[game\]\nlanguage = en\n/.test(conf) &&
            /\[keys\]\nguard = Left Shift\n/.test(conf) && !/title =/.test(conf),
            `the settings reach the program as its settings file, wrong values left out (${JSON.stringify(conf)})`);
      check(lines.some((l) => /settings: bad value 250 for soundVolume/.test(l)) &&
            lines.some((l) => /settings: bad value "fast" for renderer/.test(l)) &&
            lines.some((l) => /settings: Q is already launch-up-left's key; title keeps its keys/.test(l)),
            'each wrong stored setting is named on the console');
      check(!lines.some((l) => /karuneo\.conf:\d+:/.test(l)), 'the program finds nothing wrong in the settings file');

      // The rules of the layout, in portrait and in landscape.
      if (t.screenshots) await page.screenshot({ path: path.join(t.screenshots, 'phone-portrait.png') });
      for (const [what, viewport] of [['portrait', PHONE], ['landscape', { ...PHONE, width: 844, height: 390 }]]) {
        await page.setViewport(viewport);
        // Polled until it holds (the page lays out on the resize event), then reported.
        const rules = (l) => {
          const c = l.canvas;
          const picture = Math.abs(c.w * 3 - c.h * 4) <= 4 && c.x >= 0 && c.y >= 0 && c.x + c.w <= l.W + 0.5 &&
                          c.y + c.h <= l.H + 0.5 && c.w >= (what === 'portrait' ? l.W - 1 : 0.55 * l.W);
          const bad = l.buttons.filter((b) => !b.shown || b.w < 44 || b.h < 44 || overlaps(b, c) ||
                                              b.x < 0 || b.y < 0 || b.x + b.w > l.W || b.y + b.h > l.H);
          return { picture, bad };
        };
        let l = await layoutOf(page);
        await waitFor(`the ${what} layout`, 10, async () => {
          l = await layoutOf(page);
          const r = rules(l);
          return l.W === viewport.width && r.picture && r.bad.length === 0;
        }).catch(() => {});
        const c = l.canvas, { picture, bad } = rules(l);
        check(picture, `${what}: the picture keeps 4:3 inside the screen (${c.w.toFixed(0)} x ${c.h.toFixed(0)} at ${c.x.toFixed(0)}, ${c.y.toFixed(0)})`);
        check(bad.length === 0, `${what}: every button shown, at least 44 px, on the screen and off the picture${bad.length ? ` (not: ${bad.map((b) => b.label).join(', ')})` : ''}`);
        const rects = l.buttons;
        const crossing = rects.some((a, i) => rects.some((b, j) => i < j && overlaps(a, b)));
        check(!crossing, `${what}: no two buttons overlap`);
        if (t.screenshots && what === 'landscape') await sleep(500), await page.screenshot({ path: path.join(t.screenshots, 'phone-landscape.png') });
      }
      await page.setViewport(PHONE);
      await waitFor('the portrait layout again', 10, async () => (await layoutOf(page)).W === PHONE.width);
      await sleep(300);  // the program follows the canvas's new size at its next frame

      const frames = () => page.evaluate(() => globalThis.karuneoFrames?.count ?? 0);
      const until = (what, n) => waitFor(what, 60, async () => (await frames()) >= n, 50);
      await until('the title', 30);
      await fingers.tap(1, 'go on');
      let at = await frames();
      await until('the menu', at + 90);
      await fingers.tap(1, 'go on');
      at = await frames();
      await until('stage 1', at + 30);
      // A finger that slides off a button lets go of its key.
      await fingers.press(3, 'menu up');
      await sleep(150);
      const held = await page.evaluate(() => document.querySelector('[aria-label="menu up"]').classList.contains('pressed'));
      await fingers.move(3, { x: 195, y: 150 });
      await sleep(150);
      const slid = await page.evaluate(() => document.querySelector('[aria-label="menu up"]').classList.contains('pressed'));
      await fingers.lift(3);
      check(held && !slid, `a finger on a button holds it, and lets go when it slides off (${held}, ${slid})`);
      // The guard held by one finger, the launch pressed by another; the fireball leaves when the
      // guard is let go.
      await fingers.press(1, 'guard');
      await sleep(150);
      await fingers.press(2, 'launch up-left');
      await sleep(150);
      await fingers.lift(1);
      await sleep(150);
      await fingers.lift(2);
      await until('the fireball to fly', (await frames()) + 30);
      if (t.screenshots) await page.screenshot({ path: path.join(t.screenshots, 'phone-play.png') });

      const recording = await waitFor('the recording to pass the launch', 30, async () => {
        const text = await page.evaluate(() => window.karuneo.recording());
        const q = /^(\d+) up Q$/m.exec(text || '');
        const last = Math.max(0, ...(text || '').split('\n').map((s) => parseInt(s, 10)).filter((n) => n >= 0));
        return q && last > Number(q[1]) + 20 ? text : null;
      }, 500);
      // The keys as the game saw them: Enter twice, Up and its release, then Q pressed inside a
      // held Space, and Space let go while Q is held: the launch.
      const keys = new Set();
      let qInGuard = false, launchFrame = null, enters = 0, ups = 0;
      for (const line of recording.split('\n')) {
        const m = /^(\d+) (down|up) (\S+)$/.exec(line);
        if (!m) continue;
        if (m[2] === 'down' && m[3] === 'Enter') enters += 1;
        if (m[3] === 'Up') ups += 1;
        if (m[2] === 'down' && m[3] === 'Q' && keys.has('Space')) qInGuard = true;
        if (m[2] === 'up' && m[3] === 'Space' && keys.has('Q') && launchFrame === null) launchFrame = Number(m[1]);
        if (m[2] === 'down') keys.add(m[3]); else keys.delete(m[3]);
      }
      check(/^karuneo-replay 1 start \d+ language en$/m.test(recording),
            `the session was played in the language of the settings (${recording.split('\n')[0]})`);
      check(enters >= 2 && ups === 2 && qInGuard && launchFrame !== null,
            `the taps pressed the game's keys: Enter ${enters} times, Up down and up, Q inside Space (by Left Shift's place), Space let go at frame ${launchFrame} with Q held`);
      if (launchFrame !== null) {
        const shotFrame = launchFrame + 12;
        const played = await runnerShot(recording, shotFrame, 'touch');
        check(played.code === 0, `the touch session plays back headless with exit code 0 (${played.code}${played.stderr ? `: ${played.stderr.trim().split('\n').pop()}` : ''})`);
        // The same session without the launch: the pictures differ only where the fireball flies.
        const kept = recording.split('\n').filter((line) => {
          const m = /^(\d+) (\S+)/.exec(line);
          if (!m) return line !== '';
          return !/^\d+ (down|up) Q$/.test(line) && !(m[2] === 'digest' && Number(m[1]) > launchFrame);
        });
        // It ends no sooner than the picture is taken.
        const lastKept = Math.max(0, ...kept.map((line) => parseInt(line, 10)).filter((n) => n >= 0));
        const without = `${kept.join('\n')}\n${Math.max(lastKept, shotFrame) + 1} end\n`;
        const still = await runnerShot(without, shotFrame, 'touch-without');
        let seen = 0, box = { x0: 640, y0: 480, x1: -1, y1: -1 };
        if (played.png && still.png) {
          for (let y = 0; y < 480; y++) {
            for (let x = 0; x < 640; x++) {
              const i = (y * 640 + x) * 3;
              if (played.png.rgb[i] !== still.png.rgb[i] || played.png.rgb[i + 1] !== still.png.rgb[i + 1] ||
                  played.png.rgb[i + 2] !== still.png.rgb[i + 2]) {
                seen += 1;
                box = { x0: Math.min(box.x0, x), y0: Math.min(box.y0, y), x1: Math.max(box.x1, x), y1: Math.max(box.y1, y) };
              }
            }
          }
        }
        check(seen > 50 && box.x1 < 288 + 32 && box.y1 < 176 + 32,
              `the launch is seen up-left of the ship ${12} frames on (${seen} pixels in ${box.x0}..${box.x1} x ${box.y0}..${box.y1})`);
      }

      // A key hides the controls; the picture has the whole window again.
      await page.keyboard.press('Shift');
      await waitFor('the controls to hide', 10, () => page.evaluate(() =>
        document.getElementById('touch').hidden && document.getElementById('canvas').offsetHeight === innerHeight));
      check(true, 'a key hides the touch controls and gives the picture the whole window');
    } catch (error) {
      check(false, `the touch session: ${error.message}`);
      console.log(lines.slice(-15).map((l) => `    console: ${l}`).join('\n'));
    } finally {
      await browser.close();
    }
  }

  // ---- the settings' rules for stored values, and the panel's words ----
  async function settingsRules() {
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.goto(`${t.origin}/index.html`);
      await waitFor('the page to load', 60, () => page.evaluate(() => window.karuneo?.loaded === true));
      const cases = [
        // stored, what the program's file says, what the console says
        [null, '', null],
        ['{', '', 'not readable'],
        ['[1]', '', 'not readable'],
        ['{"musicVolume": 0, "soundVolume": 100}', '[audio]\nmusic-volume = 0\n', null],
        ['{"musicVolume": 50.5}', '', 'bad value 50.5 for musicVolume'],
        ['{"soundVolume": "80"}', '', 'bad value "80" for soundVolume'],
        ['{"renderer": "software"}', '[video]\nrenderer = software\n', null],
        ['{"language": "en"}', '[game]\nlanguage = en\n', null],
        ['{"language": "de"}', '', 'bad value "de" for language'],
        ['{"keys": {"go-on": "Escape"}}', '', 'no usable key "Escape" for go-on'],
        ['{"keys": {"menu-up": "KeyW", "menu-down": "KeyW"}}', '[keys]\nmenu-up = W\n', "W is already menu-up's key; menu-down keeps its keys"],
        ['{"keys": {"guard": "Enter"}}', '', "Return is already go-on's key"],
        ['{"keys": {"launch-up-left": "Numpad7"}}', '[keys]\nlaunch-up-left = Keypad 7\n', null],
      ];
      const got = await page.evaluate((cases) => cases.map(([stored]) => {
        const said = [];
        const s = window.karuneoSettings.parse(stored, (line) => said.push(line));
        return { conf: window.karuneoSettings.configText(s).replace(/^#.*\n/, ''), said: said.join(' | ') };
      }), cases);
      const wrong = cases.filter(([, conf, said], i) => got[i].conf !== conf || (said ? !got[i].said.includes(said) : got[i].said !== ''));
      check(wrong.length === 0, `stored settings: each wrong value keeps its default and is named (${cases.length} cases${wrong.length ? `; wrong: ${wrong.map((c) => c[0]).join(', ')}` : ''})`);

      // The panel opens beside the game, in the page's language, and a key set there is kept.
      await page.click('#settings-button');
      const language = await page.evaluate(() => window.karuneo.language);
      await page.select('#settings select[aria-label="Language"]', 'ja');
      const ja = await page.evaluate(() => [document.getElementById('fullscreen').textContent,
                                           document.getElementById('notice').textContent, document.documentElement.lang]);
      check(language === 'en' && ja[0] === '全画面' && /タップ/.test(ja[1]) && ja[2] === 'ja',
            `the page's words follow its language setting (${language} → ${ja.join(' / ')})`);
      const before = await page.evaluate(() => window.karuneoSettings.current.keys.guard ?? null);
      await page.click('#settings fieldset .row:nth-of-type(5) button');
      await page.keyboard.press('KeyG');
      const after = await page.evaluate(() => [window.karuneoSettings.current.keys.guard,
                                               JSON.parse(localStorage.getItem('karuneo.settings')).keys.guard]);
      check(before === null && after[0] === 'KeyG' && after[1] === 'KeyG', `a key chosen in the panel is kept (guard: ${after.join(', ')})`);
      check(!(await page.evaluate(() => window.karuneo.started)), 'the panel\'s keys do not start the game');
    } catch (error) {
      check(false, `the settings: ${error.message}`);
    } finally {
      await browser.close();
    }
  }

  // ---- offline, the update, the manifest ----
  async function offline() {
    // A server of its own, so that it can be switched off; it can serve a "newer build".
    let newer = false;
    let server = await serveSite(opts.site, { newer: () => newer });
    const { origin } = server;
    const browser = await launch();
    const lines = [];
    try {
      const page = await browser.newPage();
      page.on('console', (m) => lines.push(m.text()));
      await page.goto(`${origin}/index.html`);
      await waitFor('the site to be kept', 90, () => page.evaluate(() =>
        window.karuneo?.loaded && window.karuneo.offline && navigator.serviceWorker.controller !== null));

      // The manifest and its icons.
      const manifest = await page.evaluate(async () => {
        const href = document.querySelector('link[rel=manifest]').href;
        const m = await (await fetch(href)).json();
        const icons = [];
        for (const icon of m.icons || []) {
          const bytes = new Uint8Array(await (await fetch(new URL(icon.src, href))).arrayBuffer());
          icons.push({ ...icon, head: Array.from(bytes.slice(0, 24)) });
        }
        return { ...m, icons, start: new URL(m.start_url, href).href };
      });
      const iconOk = [192, 512].every((size) => manifest.icons.some((icon) => {
        const got = pngSize(Buffer.from(icon.head));
        return icon.sizes === `${size}x${size}` && icon.type === 'image/png' && got && got.w === size && got.h === size;
      }));
      check(manifest.name === 'Karuneo' && manifest.short_name === 'Karuneo' && /^#[0-9a-f]{6}$/i.test(manifest.theme_color) &&
            ['standalone', 'fullscreen'].includes(manifest.display) && /^landscape/.test(manifest.orientation) &&
            manifest.start === `${origin}/index.html` && iconOk,
            `the manifest: name, short name, theme colour, ${manifest.display}, ${manifest.orientation}, start URL, icons 192 and 512 that are PNGs of those sizes`);

      // The network off: the reload comes from the service worker, and the game plays.
      server.close();
      await page.reload();
      await waitFor('the page to load offline', 60, () => page.evaluate(() => window.karuneo?.loaded === true));
      await page.click('#notice');
      await waitFor('frames offline', 60, () => page.evaluate(() => (globalThis.karuneoFrames?.count ?? 0) > 60));
      check(true, 'with the network off, a reload starts the game and it plays');

      // A newer build: downloaded beside the running one, said so, taken at the next start only.
      server = await serveSite(opts.site, { port: server.port, newer: () => newer });
      newer = true;
      await page.reload();
      await waitFor('the update to be downloaded', 90, () => lines.some((l) => /new version of Karuneo has been downloaded/.test(l)));
      await waitFor('the page to load', 60, () => tryEval(page, () => window.karuneo?.loaded === true));
      // Downloaded, and waiting: this page still runs the build it started with.
      const waiting = await page.evaluate(async () => Boolean((await navigator.serviceWorker.getRegistration())?.waiting));
      await page.reload();
      await waitFor('the page to load under the update', 90, () => tryEval(page, async () =>
        window.karuneo?.loaded === true && (await caches.keys()).some((k) => k.endsWith('-newer')) &&
        (await caches.keys()).filter((k) => k.startsWith('karuneo ')).length === 1));
      const kept = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('karuneo ')));
      check(waiting && kept.length === 1 && kept[0].endsWith('-newer'),
            `an update waits while the page runs, takes over at the next start, and the old copy goes (waiting: ${waiting}; then ${kept.map((k) => k.split(' ').pop()).join(', ')})`);
    } catch (error) {
      check(false, `offline: ${error.message}`);
      console.log(lines.slice(-15).map((l) => `    console: ${l}`).join('\n'));
    } finally {
      await browser.close();
      server.close();
    }
  }

  function zip() {
    if (!opts.zip) return check(false, 'the zip was given (--zip)');
    const names = zipNames(opts.zip).filter((n) => !n.endsWith('/'));
    const want = siteFiles(opts.site);
    check(names.includes('index.html') && JSON.stringify([...names].sort()) === JSON.stringify(want),
          `${path.basename(opts.zip)} holds the site with index.html at its root (${names.length} files)`);
  }

  // Pictures of the page on a desktop, for a look (KARUNEO_WEB_SCREENSHOTS).
  async function desktopPicture() {
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.goto(`${t.origin}/index.html`);
      await waitFor('the page to load', 60, () => page.evaluate(() => window.karuneo?.loaded === true));
      await page.click('#notice');
      await waitFor('the title', 60, () => page.evaluate(() => (globalThis.karuneoFrames?.count ?? 0) > 120));
      await page.screenshot({ path: path.join(t.screenshots, 'desktop.png') });
      await page.click('#settings-button');
      await page.screenshot({ path: path.join(t.screenshots, 'desktop-settings.png') });
    } finally {
      await browser.close();
    }
  }

  log('phone: touch, settings, offline, the zip');
  if (t.screenshots) await desktopPicture();
  zip();
  await touchSession();
  await settingsRules();
  await offline();
  site.close();
}
