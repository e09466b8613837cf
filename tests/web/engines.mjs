// What the browser suite and the browser benchmark share: a server for the site, and the three
// engines behind one small interface. Chromium and Firefox ESR are driven by puppeteer-core (CDP
// and WebDriver BiDi), WebKitGTK's MiniBrowser by its WebKitWebDriver over plain WebDriver.
//   const engine = await launchEngine('webkit', { ratio: 2, work, nodeModules });
//   const page = await engine.open(url); await page.eval(() => 1 + 1); await page.key('Enter');
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { createRequire } from 'node:module';
import path from 'node:path';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `test` (sync or async) until it gives a truthy value or `seconds` pass.
export async function waitFor(what, seconds, test, every = 100) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await sleep(every);
  }
}

// ---- the server: the site, the replays under /replays/, and test-only scripts put into the
// page ahead of its own when the query names them (?inject=a,b) ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.txt': 'text/plain', '.replay': 'text/plain' };
export const injections = {
  // A browser that gives the page no IndexedDB (some private modes, some embedded views).
  noidb: "Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });",
  // A browser whose WebAssembly has no SIMD.
  nosimd: 'WebAssembly.validate = () => false;',
};

export async function serve(site, replays = new Map(), extra = new Map()) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let file = null, body = null;
    if (url.pathname.startsWith('/replays/')) {
      const name = decodeURIComponent(url.pathname.slice('/replays/'.length));
      if (extra.has(name)) body = extra.get(name);
      else file = replays.get(name);
    } else if (url.pathname === '/sw.js') {
      // No service worker here: it would answer later pages from its cache, without the
      // injections below. tests/web/phone.mjs tries it on a server of its own.
    } else if (url.pathname === '/other.html') {
      body = '<!doctype html><title>elsewhere</title><p>elsewhere</p>';  // somewhere to go and come back from
    } else {
      const rel = path.normalize(decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
      const candidate = path.join(site, rel);
      if (candidate.startsWith(site + path.sep)) file = candidate;
    }
    const type = types[path.extname(url.pathname)] || (url.pathname === '/' ? 'text/html' : 'application/octet-stream');
    if (body === null && (!file || !fs.existsSync(file) || !fs.statSync(file).isFile())) {
      res.writeHead(404).end();
      return;
    }
    const inject = (url.searchParams.get('inject') || '').split(',').filter((n) => injections[n]);
    if (body === null && inject.length && type === 'text/html') {
      body = fs.readFileSync(file, 'utf8').replace('<head>', `<head><script>${inject.map((n) => injections[n]).join('\n')}</script>`);
    }
    // No Cache-Control: no-store: it would keep a page out of the back-forward cache.
    res.writeHead(200, { 'Content-Type': url.pathname === '/other.html' ? 'text/html' : type });
    if (body !== null) res.end(body);
    else fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

function findOnPath(names, variable) {
  if (variable && process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  return null;
}

function findMiniBrowser() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  for (const dir of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib', '/usr/libexec']) {
    for (const api of ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']) {
      const p = path.join(dir, api, 'MiniBrowser');
      if (fs.existsSync(p)) return p;
    }
  }
  return null;
}

// What each engine needs on this machine; null when it is all there, else what is missing.
export function missingFor(name) {
  if (name === 'chromium') return findOnPath(['chromium', 'chromium-browser'], 'CHROMIUM') ? null : 'chromium';
  if (name === 'firefox') return findOnPath(['firefox-esr', 'firefox'], 'FIREFOX') ? null : 'firefox-esr';
  if (name === 'webkit') {
    if (!findOnPath(['WebKitWebDriver'], 'WEBKIT_WEBDRIVER')) return 'WebKitWebDriver (webkit2gtk-driver)';
    if (!findMiniBrowser()) return 'MiniBrowser (libwebkit2gtk-4.1-0)';
    if (!findOnPath(['Xvfb'])) return 'Xvfb';
    return null;
  }
  return `an engine called ${name}`;
}

// ---- a private X server, for the engine that wants a display ----
async function startXvfb() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp', '-noreset'],
                      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  let text = '';
  const display = await new Promise((resolve, reject) => {
    child.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    child.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
  return { display, stop: () => child.kill() };
}

// ---- puppeteer's engines ----
const keyNames = { Enter: 'Enter', Tab: 'Tab', Space: 'Space', KeyQ: 'KeyQ', KeyE: 'KeyE', KeyZ: 'KeyZ',
                   KeyC: 'KeyC', F12: 'F12', Escape: 'Escape', ArrowUp: 'ArrowUp', ArrowDown: 'ArrowDown' };

class PuppeteerPage {
  constructor(page, lines) { this.page = page; this.lines = lines; }
  eval(fn, ...args) { return this.page.evaluate(fn, ...args); }
  async click(selector) { await this.page.click(selector); }
  async keyDown(key) { await this.page.keyboard.down(keyNames[key] || key); }
  async keyUp(key) { await this.page.keyboard.up(keyNames[key] || key); }
  async goto(url) { await this.page.goto(url); }
  async reload() { await this.page.reload(); }
  // A page restored from the back-forward cache fires no load, which the BiDi driver may wait
  // for: the caller waits for the page's own state instead.
  async back() { await this.page.goBack({ timeout: 5000 }).catch(() => {}); }
  async bringToFront() { await this.page.bringToFront(); }
  async close() { await this.page.close({ runBeforeUnload: false }); }
  async screenshot() { return this.page.screenshot({ type: 'png', captureBeyondViewport: false }); }
}

async function launchPuppeteer(name, { ratio, work, nodeModules, downloads, width, height }) {
  const require = createRequire(path.join(nodeModules, 'noop.js'));
  const puppeteer = require('puppeteer-core');
  const userDataDir = fs.mkdtempSync(path.join(work, `${name}-profile-`));
  const viewport = { width, height, deviceScaleFactor: ratio };
  let browser;
  if (name === 'chromium') {
    const args = ['--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--no-first-run', '--disable-quic', `--window-size=${width},${height}`];
    // Chromium's sandbox will not start as root; the project's users are not root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: findOnPath(['chromium', 'chromium-browser'], 'CHROMIUM'),
                                       headless: true, args, userDataDir, defaultViewport: viewport });
    if (downloads) {
      const session = await browser.target().createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    }
  } else {
    browser = await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', headless: true, userDataDir,
      executablePath: findOnPath(['firefox-esr', 'firefox'], 'FIREFOX'), defaultViewport: viewport,
      extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.block-webaudio': false,
                           'browser.sessionstore.resume_from_crash': false },
    });
  }
  return {
    name,
    browser,
    pid: browser.process()?.pid,
    async open(url, { lines = [] } = {}) {
      const page = await browser.newPage();
      page.on('console', (m) => lines.push(m.text()));
      page.on('pageerror', (e) => lines.push(`pageerror: ${e.message ?? e}`));
      if (ratio !== 1 || name !== 'chromium') await page.setViewport(viewport);
      await page.goto(url);
      return new PuppeteerPage(page, lines);
    },
    close: () => browser.close(),
  };
}

// ---- WebKitGTK over WebDriver ----
const webdriverKeys = { Enter: '\uE007', Tab: '\uE004', Space: ' ', KeyQ: 'q', KeyE: 'e', KeyZ: 'z', KeyC: 'c',
                        F12: '\uE03C', Escape: '\uE00C', ArrowUp: '\uE013', ArrowDown: '\uE015' };

async function freePort() {
  const s = net.createServer();
  await new Promise((r) => s.listen(0, '127.0.0.1', r));
  const { port } = s.address();
  await new Promise((r) => s.close(r));
  return port;
}

class WebDriverPage {
  constructor(engine, handle, lines) { this.engine = engine; this.handle = handle; this.lines = lines; }
  async select() { await this.engine.focus(this.handle); }
  async eval(fn, ...args) {
    await this.select();
    return this.engine.cmd('POST', '/execute/sync', { script: `return (${fn.toString()}).apply(null, arguments);`, args });
  }
  async click(selector) {
    await this.select();
    const el = await this.engine.cmd('POST', '/element', { using: 'css selector', value: selector });
    await this.engine.cmd('POST', `/element/${Object.values(el)[0]}/click`, {});
  }
  async key(type, key) {
    await this.select();
    await this.engine.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [{ type, value: webdriverKeys[key] || key }] }] });
  }
  keyDown(key) { return this.key('keyDown', key); }
  keyUp(key) { return this.key('keyUp', key); }
  async goto(url) { await this.select(); await this.engine.cmd('POST', '/url', { url }); }
  async reload() { await this.select(); await this.engine.cmd('POST', '/refresh', {}); }
  async back() { await this.select(); await this.engine.cmd('POST', '/back', {}); }
  async bringToFront() { await this.select(); }
  async close() {
    await this.select();
    await this.engine.cmd('DELETE', '/window');
    this.engine.current = null;
    await this.engine.focus(this.engine.first);
  }
  async screenshot() { await this.select(); return Buffer.from(await this.engine.cmd('GET', '/screenshot'), 'base64'); }
}

async function launchWebKit({ ratio, width, height }) {
  const x = await startXvfb();
  const port = await freePort();
  const env = { ...process.env, DISPLAY: x.display, GDK_SCALE: String(ratio),
                WEBKIT_DISABLE_COMPOSITING_MODE: '1', NO_AT_BRIDGE: '1' };
  const driver = spawn(findOnPath(['WebKitWebDriver'], 'WEBKIT_WEBDRIVER'), [`--port=${port}`, '--host=127.0.0.1'],
                       { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let driverLog = '';
  driver.stderr.on('data', (d) => { driverLog = (driverLog + d).slice(-4000); });
  const base = `http://127.0.0.1:${port}`;
  await waitFor('WebKitWebDriver to listen', 30, async () => {
    try { return (await fetch(`${base}/status`)).ok; } catch { return false; }
  });
  const raw = async (method, url, body) => {
    const res = await fetch(url, { method, headers: { 'Content-Type': 'application/json' },
                                   body: body === undefined ? undefined : JSON.stringify(body) });
    const json = await res.json().catch(() => ({}));
    if (!res.ok) throw new Error(`WebDriver ${method} ${url.replace(base, '')}: ${json.value?.error}: ${json.value?.message}`);
    return json.value;
  };
  const session = await raw('POST', `${base}/session`, { capabilities: { alwaysMatch: {
    'webkitgtk:browserOptions': { binary: findMiniBrowser(), args: ['--automation'] } } } });
  const sid = session.sessionId;
  const engine = {
    name: 'webkit',
    pid: driver.pid,
    current: null,
    cmd: (method, p, body) => raw(method, `${base}/session/${sid}${p}`, body),
    async focus(handle) {
      if (engine.current === handle) return;
      await engine.cmd('POST', '/window', { handle });
      engine.current = handle;
    },
    // The first window stays open on a page of its own (closing the last one would end the
    // session); each page gets a window of its own (a tab behind another one is hidden), sized
    // so that the page has the viewport asked for.
    async open(url, { lines = [] } = {}) {
      if (!engine.first) engine.first = engine.current = await engine.cmd('GET', '/window');
      else await engine.focus(engine.first);
      const { handle } = await engine.cmd('POST', '/window/new', { type: 'window' });
      const page = new WebDriverPage(engine, handle, lines);
      await page.goto(`${url.replace(/^(https?:\/\/[^/]+).*$/, '$1')}/other.html`);
      await engine.cmd('POST', '/window/rect', { width, height });
      for (let i = 0; i < 4; i++) {
        const [w, h] = await page.eval(() => [innerWidth, innerHeight]);
        if (w === width && h === height) break;
        const rect = await engine.cmd('GET', '/window/rect');
        await engine.cmd('POST', '/window/rect', { width: rect.width + width - w, height: rect.height + height - h });
        await sleep(100);
      }
      await page.goto(url);
      return page;
    },
    async close() {
      try { await raw('DELETE', `${base}/session/${sid}`); } catch { /* already gone */ }
      driver.kill();
      x.stop();
    },
    log: () => driverLog,
  };
  return engine;
}

// An engine at a pixel ratio, with a viewport of width x height CSS pixels.
export function launchEngine(name, { ratio = 1, work, nodeModules, downloads = null, width = 960, height = 720 }) {
  if (name === 'webkit') return launchWebKit({ ratio, width, height });
  return launchPuppeteer(name, { ratio, work, nodeModules, downloads, width, height });
}

// Every process whose ancestry leads to `root` (the browser and its children).
export function processTree(root) {
  const parents = new Map();
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try { parents.set(Number(pid), Number(fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ')[1])); } catch { /* gone */ }
  }
  const out = [];
  for (const pid of parents.keys()) {
    for (let p = pid, hops = 0; p && hops < 10; p = parents.get(p), hops++) if (p === root) { out.push(pid); break; }
  }
  return out;
}

export const cmdline = (pid) => { try { return fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1'); } catch { return ''; } };

export const cpuTicks = (pid) => {
  try {
    const f = fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
    return Number(f[11]) + Number(f[12]);
  } catch { return 0; }
};
