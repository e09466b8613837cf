// What the page costs: build-web/site/ in each engine asked for (Chromium by default), from the
// load to the title and then over N seconds of play in stage 1, at each pixel ratio asked for:
// the time from the load to the first title frame, the frames a second, the program's own time a
// frame (from a flip's return to the next flip: the game and drawing the picture into the
// canvas), and the CPU of the page's renderer process and of the GPU process, from /proc. Beside
// each, the desktop program's own time a frame in a screen of the canvas' size, from
// bench/karuneo-cpu (the same span of play, drawn in software); and the renderer's CPU for a page
// that does nothing but put an image of the canvas' size each frame, the floor of any drawing by
// the CPU.
//   node bench/web/bench.mjs --site DIR --node-modules DIR [--engines chromium,firefox,webkit]
//     [--ratios 1,2] [--seconds N] [--renderer software|gpu|auto] [--desktop GAME|none]
// Goals: 60 +- 0.5 frames a second; the renderer at most 15% of one core (Chromium, software
// presentation on SwiftShader); the page's own time a frame at most twice the desktop's (GAME:
// build/run/karuneo by default; none: not compared). Exit code 0 when every goal is met, 3
// otherwise.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { cmdline, cpuTicks, launchEngine, missingFor, processTree, serve, sleep, waitFor } from '../../tests/web/engines.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const opts = { engines: ['chromium'], ratios: [1, 2], seconds: 10, renderer: null,
               desktop: path.resolve(here, '../../build/run/karuneo') };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) {
  const [name, value] = [argv[i], argv[i + 1]];
  if (value === undefined) throw new Error(`${name} needs a value`);
  if (name === '--site') opts.site = path.resolve(value);
  else if (name === '--node-modules') opts.nodeModules = path.resolve(value);
  else if (name === '--engines') opts.engines = value.split(',').filter(Boolean);
  else if (name === '--ratios') opts.ratios = value.split(',').map(Number);
  else if (name === '--seconds') opts.seconds = Number(value);
  else if (name === '--renderer') opts.renderer = value;
  else if (name === '--desktop') opts.desktop = value === 'none' ? null : path.resolve(value);
  else throw new Error(`unknown option ${name}`);
}
if (!opts.site || !opts.nodeModules) throw new Error('--site and --node-modules are needed');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'karuneo-web-bench-'));
const server = await serve(opts.site);
// The floor under any presentation drawn by the CPU: a page that only puts an image of the
// canvas' size into it every frame, as the game's software presentation does.
const floorSite = path.join(work, 'floor');
fs.mkdirSync(floorSite);
fs.writeFileSync(path.join(floorSite, 'index.html'), `<!doctype html>
<body style="margin:0;background:#000"><canvas id="c" style="display:block;width:100vw;height:100vh"></canvas><script>
const c = document.getElementById('c');
c.width = Math.round(innerWidth * devicePixelRatio);
c.height = Math.round(innerHeight * devicePixelRatio);
const context = c.getContext('2d', { alpha: false });
const image = new ImageData(c.width, c.height);
globalThis.karuneoFrames = { count: 0 };
const frame = () => {
  image.data[(karuneoFrames.count * 4099) % image.data.length] ^= 0xFF;
  context.putImageData(image, 0, 0);
  karuneoFrames.count++;
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
</script>`);
const floorServer = await serve(floorSite);
const hz = 100;  // clock ticks a second in /proc/PID/stat
let goalsMet = true;
const goal = (ok, text) => { if (!ok) goalsMet = false; return `${text} ${ok ? '(goal met)' : '(GOAL MISSED)'}`; };

const press = async (page, key) => { await page.keyDown(key); await sleep(120); await page.keyUp(key); };
const frames = (page) => page.eval(() => globalThis.karuneoFrames?.count ?? 0);
const until = (page, n) => waitFor(`frame ${n}`, 60, async () => (await frames(page)) >= n, 50);

// The renderer and GPU processes of a browser; WebKit's web process stands for its renderer.
function roles(engine) {
  const out = { renderer: [], gpu: [] };
  for (const pid of processTree(engine.pid)) {
    const cmd = cmdline(pid);
    if (/--type=renderer/.test(cmd) && !/--extension-process/.test(cmd)) out.renderer.push(pid);
    else if (/--type=gpu-process/.test(cmd)) out.gpu.push(pid);
    else if (/-contentproc.*tab/.test(cmd) || /\btab\b.*-isForBrowser/.test(cmd)) out.renderer.push(pid);
    else if (/WebKitWebProcess/.test(cmd)) out.renderer.push(pid);
    else if (/WebKitGPUProcess/.test(cmd)) out.gpu.push(pid);
  }
  return out;
}

// The desktop program's own time a frame in software on a screen of `size`, measured once a size.
const desktopTimes = new Map();
function desktopOwnTime([width, height]) {
  if (!opts.desktop) return null;
  const key = `${width}x${height}`;
  if (!desktopTimes.has(key)) {
    const script = path.resolve(here, '../karuneo-cpu');
    let out = '';
    try {
      out = execFileSync(script, ['--seconds', String(opts.seconds), '--screen', `${key}x24`, '--game', opts.desktop, 'software'], { encoding: 'utf8' });
    } catch (error) {
      out = `${error.stdout ?? ''}`;  // a missed flip goal still gives the figure
    }
    const found = /own time a frame[^:]*: ([\d.]+) ms/.exec(out);
    if (!found) console.log(`  (no desktop figure at ${key}: ${out.trim().split('\n').pop() ?? 'bench/karuneo-cpu said nothing'})`);
    desktopTimes.set(key, found ? Number(found[1]) : null);
  }
  return desktopTimes.get(key);
}

async function measure(name, ratio) {
  const engine = await launchEngine(name, { ratio, work, nodeModules: opts.nodeModules, width: 960, height: 720 });
  try {
    const query = opts.renderer ? `?renderer=${opts.renderer}` : '';
    const t0 = Date.now();
    const page = await engine.open(`${server.origin}/index.html${query}`);
    await waitFor('the page to load', 60, () => page.eval(() => window.karuneo?.loaded === true));
    const loaded = Date.now() - t0;
    const clicked = Date.now();
    await page.click('#notice');
    await waitFor('the first frame', 60, async () => (await frames(page)) > 0, 10);
    const firstFrame = Date.now() - clicked;
    await until(page, 30);
    await press(page, 'Enter');
    let at = await frames(page);
    await until(page, at + 90);
    await press(page, 'Enter');
    at = await frames(page);
    await until(page, at + 30);
    await press(page, 'KeyQ');
    const procs = roles(engine);
    const before = { r: procs.renderer.map(cpuTicks), g: procs.gpu.map(cpuTicks) };
    const a = await page.eval(() => [performance.now(), globalThis.karuneoFrames.count]);
    // The program's own time a frame, sampled through the span (it is a running mean).
    const work = [];
    const end = Date.now() + opts.seconds * 1000;
    while (Date.now() < end) {
      await sleep(200);
      work.push(await page.eval(() => globalThis.karuneoFrames.work ?? 0));
    }
    const b = await page.eval(() => [performance.now(), globalThis.karuneoFrames.count]);
    const span = (b[0] - a[0]) / 1000;
    const sum = (list, ticks) => list.reduce((s, pid, i) => s + cpuTicks(pid) - ticks[i], 0) / hz / span;
    const renderer = sum(procs.renderer, before.r), gpu = sum(procs.gpu, before.g);
    const fps = (b[1] - a[1]) / span;
    const ms = work.reduce((s, v) => s + v, 0) / Math.max(1, work.length);
    const size = await page.eval(() => window.karuneo.canvasSize?.() ?? null);
    const presenting = opts.renderer ?? 'the page\'s choice';
    console.log(`${name} at pixel ratio ${ratio} (${presenting}; canvas ${size ? `${size.backing.join(' x ')} device pixels` : '?'}):`);
    console.log(`  load ${loaded} ms, click to the first title frame ${firstFrame} ms`);
    console.log(`  ${goal(Math.abs(fps - 60) <= 0.5, `${fps.toFixed(2)} frames a second in play over ${span.toFixed(1)} s`)}`);
    const desktopMs = size ? desktopOwnTime(size.backing) : null;
    const desktop = desktopMs ? ` against ${desktopMs.toFixed(2)} ms on the desktop at ${size.backing.join(' x ')}` : '';
    const msText = `the program's own time a frame: ${ms.toFixed(2)} ms${desktop}`;
    console.log(`  ${desktopMs ? goal(ms <= 2 * desktopMs, msText) : msText}`);
    const cpuText = `renderer ${(renderer * 100).toFixed(1)}% of one core (${procs.renderer.length} process(es)), GPU process ${(gpu * 100).toFixed(1)}%`;
    console.log(`  ${name === 'chromium' ? goal(renderer <= 0.15, cpuText) : cpuText}`);
    await page.close();
    await floor(engine);
  } finally {
    await engine.close();
  }
}

async function floor(engine) {
  const page = await engine.open(`${floorServer.origin}/index.html`);
  await waitFor('the floor page', 30, async () => (await frames(page)) >= 60, 50);
  const procs = roles(engine);
  const ticks = procs.renderer.map(cpuTicks);
  const a = await page.eval(() => [performance.now(), globalThis.karuneoFrames.count]);
  await sleep(opts.seconds * 1000);
  const b = await page.eval(() => [performance.now(), globalThis.karuneoFrames.count]);
  const span = (b[0] - a[0]) / 1000;
  const renderer = procs.renderer.reduce((s, pid, i) => s + cpuTicks(pid) - ticks[i], 0) / hz / span;
  const size = await page.eval(() => [document.getElementById('c').width, document.getElementById('c').height]);
  console.log(`  beside it, a page that only puts a ${size.join(' x ')} image each frame (${((b[1] - a[1]) / span).toFixed(1)} a second): renderer ${(renderer * 100).toFixed(1)}%`);
}

try {
  for (const name of opts.engines) {
    const missing = missingFor(name);
    if (missing) { console.log(`${name}: skipped, ${missing} is not installed`); continue; }
    for (const ratio of opts.ratios) await measure(name, ratio);
  }
} finally {
  server.close();
  floorServer.close();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(goalsMet ? 0 : 3);
