// The page started over and over in one engine, to catch a fault that shows only now and then
// (a memory fault in one start of twenty, say). Each run opens the page in a fresh window, clicks,
// and waits for a number of frames, for the end of a kept replay, or for what stopped the program;
// a failure is listed with the start of its stack. Best on the checked build (make soak-web), whose
// every load and store is checked against the heap. Not part of make test-web.
//   node tests/web/soak.mjs --site DIR --node-modules DIR [--engine webkit] [--runs 50]
//     [--windows 2] [--replay tests/replay/sessions/X.replay] [--frames 30] [--whole 1]
// --frames N: each run ends after N frames (the start of the game); --whole 1 plays the replay to
// its end instead. Exit code 1 when any run failed.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchEngine, missingFor, serve, waitFor } from './engines.mjs';

function options() {
  const out = { engine: 'webkit', runs: 50, windows: 2, frames: 30, whole: false, replay: null };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(`${name} needs a value`);
    if (name === '--site') out.site = path.resolve(value);
    else if (name === '--node-modules') out.nodeModules = path.resolve(value);
    else if (name === '--engine') out.engine = value;
    else if (name === '--runs') out.runs = Number(value);
    else if (name === '--windows') out.windows = Number(value);
    else if (name === '--frames') out.frames = Number(value);
    else if (name === '--whole') out.whole = value !== '0';
    else if (name === '--replay') out.replay = path.resolve(value);
    else throw new Error(`unknown option ${name}`);
  }
  for (const need of ['site', 'nodeModules']) if (!out[need]) throw new Error(`--${need} is needed`);
  if (out.whole && !out.replay) throw new Error('--whole needs --replay');
  if (!(out.runs > 0 && out.windows > 0 && out.frames > 0)) throw new Error('--runs, --windows and --frames count from 1');
  return out;
}

const opts = options();
const missing = missingFor(opts.engine);
if (missing) {
  console.log(`${missing} is missing (make web-deps installs it)`);
  process.exit(1);
}
const replays = new Map(opts.replay ? [[path.basename(opts.replay), opts.replay]] : []);
const server = await serve(opts.site, replays);
const query = opts.replay ? `?replay=${encodeURIComponent(`/replays/${path.basename(opts.replay)}`)}` : '';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'karuneo-web-soak-'));
const started = Date.now();
const failures = [];
let done = 0;

async function oneRun(engine) {
  const page = await engine.open(`${server.origin}/index.html${query}`);
  try {
    await waitFor('the page to load', 60, () => page.eval(() => window.karuneo?.loaded === true || window.karuneo?.exitCode !== null));
    await page.click('#notice');
    const ended = () => page.eval((frames, whole) => {
      const k = window.karuneo;
      return k.failure !== null || k.exitCode !== null || (!whole && (globalThis.karuneoFrames?.count ?? 0) >= frames);
    }, opts.frames, opts.whole);
    let timedOut = null;
    await waitFor('the run to end', opts.whole ? 240 : 60, ended, 100).catch((error) => { timedOut = error.message; });
    const state = await page.eval(() => ({ failure: window.karuneo.failure, exitCode: window.karuneo.exitCode,
                                           frames: globalThis.karuneoFrames?.count ?? 0,
                                           stack: window.karuneo.failureStack, log: window.karuneo.log.slice(-5) }));
    if (state.failure || timedOut || (opts.whole && state.exitCode !== 0)) {
      return { what: state.failure ?? timedOut ?? `exit code ${state.exitCode}`, frames: state.frames,
               stack: (state.stack ?? '').split('\n').slice(0, 8), log: state.log };
    }
    return null;
  } finally {
    await page.close();
  }
}

// Each window works through its share of the runs in an engine of its own.
async function worker(index, count) {
  const engine = await launchEngine(opts.engine, { work, nodeModules: opts.nodeModules });
  try {
    for (let i = 0; i < count; i++) {
      let failed;
      try {
        failed = await oneRun(engine);
      } catch (error) {
        failed = { what: `the driver: ${error.message}`, frames: 0, stack: [], log: [] };
      }
      done++;
      if (failed) {
        failures.push(failed);
        console.log(`run ${done}: ${failed.what} (after ${failed.frames} frames)`);
        for (const line of failed.stack) console.log(`    ${line}`);
      }
    }
  } finally {
    await engine.close();
  }
}

let code = 1;
try {
  const share = (i) => Math.floor(opts.runs / opts.windows) + (i < opts.runs % opts.windows ? 1 : 0);
  await Promise.all(Array.from({ length: opts.windows }, (_, i) => worker(i, share(i))));
  code = failures.length === 0 ? 0 : 1;
} finally {
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${opts.engine}: ${done - failures.length} runs passed, ${failures.length} failed `
            + `(${opts.whole ? 'whole replays' : `${opts.frames} frames each`}, ${((Date.now() - started) / 1000).toFixed(0)} s)`);
process.exit(code);
