// The page around the program: loads FluidSynth and the program, starts the game on the first
// click or key (which also lets the browser play sound), keeps the saves in IndexedDB, turns the
// program's screenshots into downloads, and says how the program ended in window.karuneo.
'use strict';
(() => {
  const params = new URLSearchParams(location.search);
  const replayUrl = params.get('replay');
  const canvas = document.getElementById('canvas');
  const notice = document.getElementById('notice');
  const fullscreenButton = document.getElementById('fullscreen');

  // What a test or a curious player can read: null while the program runs, then its exit code.
  const karuneo = (window.karuneo = {
    exitCode: null,
    started: false,
    loaded: false,
    savesSynced: 0,
    module: null,
    saveWritten: null,
    recording: () => karuneo.module?.FS.readFile('/recording.replay', { encoding: 'utf8' }) ?? null,
  });

  const say = (text) => { notice.textContent = text; notice.classList.remove('hidden'); };

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`cannot load ${src}`));
      document.head.appendChild(script);
    });
  }

  // libfluidsynth.js is an emscripten module of its own that reads a global Module.
  const fluidReady = new Promise((resolve) => {
    window.Module = {
      print: (line) => console.log(`FluidSynth: ${line}`),
      printErr: (line) => console.warn(`FluidSynth: ${line}`),
      onRuntimeInitialized: () => resolve(window.Module),
    };
  });

  const loading = (async () => {
    await loadScript('libfluidsynth.js');
    globalThis.karuneoFluid = await fluidReady;
    await loadScript('karuneo.js');
    if (!replayUrl) return null;
    const response = await fetch(replayUrl);
    if (!response.ok) throw new Error(`cannot fetch the replay ${replayUrl}: ${response.status}`);
    const name = decodeURIComponent(new URL(replayUrl, location.href).pathname.split('/').pop()) || 'session.replay';
    return { name: name.replace(/[^A-Za-z0-9._-]/g, '_'), bytes: new Uint8Array(await response.arrayBuffer()) };
  })();

  loading.then(
    () => { karuneo.loaded = true; if (!karuneo.started) say('Click or press a key to play'); },
    (error) => { console.error(`karuneo: ${error.message}`); say(error.message); karuneo.exitCode = 2; });

  // Saves: /save is IndexedDB. Read in before the program starts; written out after every
  // replaced file (the program says so), one sync at a time.
  let syncing = false, syncAgain = false;
  function syncSaves() {
    const M = karuneo.module;
    if (!M) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    M.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.error(`karuneo: cannot keep the saves in the browser's storage: ${error}`);
      else karuneo.savesSynced += 1;
      if (syncAgain) { syncAgain = false; syncSaves(); }
    });
  }
  karuneo.saveWritten = syncSaves;
  // exit() ends the program by throwing ExitStatus up through the page's own callbacks.
  addEventListener('error', (event) => { if (event.error?.name === 'ExitStatus') event.preventDefault(); });
  addEventListener('unhandledrejection', (event) => { if (event.reason?.name === 'ExitStatus') event.preventDefault(); });
  addEventListener('pagehide', syncSaves);
  document.addEventListener('visibilitychange', () => { if (document.hidden) syncSaves(); });

  // F12: the program writes the PNG into /save/screenshots and names it on stderr.
  function offerScreenshot(path) {
    const M = karuneo.module;
    try {
      const bytes = M.FS.readFile(path);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
      link.download = path.split('/').pop();
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      M.FS.unlink(path);  // downloaded: the browser's storage need not keep a copy
    } catch (error) {
      console.error(`karuneo: cannot offer the screenshot ${path}: ${error}`);
    }
  }

  function stderrLine(line) {
    console.warn(line);
    const shot = /^karuneo: screenshot (\/\S+\.png)$/.exec(line);
    if (shot) setTimeout(() => offerScreenshot(shot[1]), 0);
  }

  // As on the desktop, a GPU that is really the CPU (SwiftShader, llvmpipe) presents in software:
  // its WebGL canvas costs the page more than the program's own scaling does.
  function softwareWebGl() {
    try {
      const gl = document.createElement('canvas').getContext('webgl');
      if (!gl) return true;
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : '';
      gl.getExtension('WEBGL_lose_context')?.loseContext();
      return /swiftshader|llvmpipe|softpipe|software/i.test(name);
    } catch {
      return false;
    }
  }

  async function start() {
    if (karuneo.started) return;
    let replay;
    try {
      replay = await loading;
    } catch (error) {
      return;
    }
    karuneo.started = true;
    notice.classList.add('hidden');
    document.body.classList.add('playing');
    canvas.focus();
    const args = ['--window', '--data', '/data', '--save', '/save'];
    if (replay) args.push('--replay', `/replay/${replay.name}`);
    // ?record keeps the session as a replay file, /recording.replay (window.karuneo.recording()).
    if (params.has('record') && !replay) args.push('--record', '/recording.replay');
    if (params.has('debug')) args.push('--debug');  // the program's debug output on the console
    const renderer = params.get('renderer');
    if (['gpu', 'software', 'auto'].includes(renderer)) args.push('--renderer', renderer);
    else if (softwareWebGl()) args.push('--renderer', 'software');
    createKaruneo({
      canvas,
      arguments: args,
      print: (line) => console.log(line),
      printErr: stderrLine,
      preRun: [(M) => {
        karuneo.module = M;
        M.FS.mkdir('/save');
        M.FS.mount(M.FS.filesystems.IDBFS, {}, '/save');
        if (replay) {
          M.FS.mkdir('/replay');
          M.FS.writeFile(`/replay/${replay.name}`, replay.bytes);
        }
        M.addRunDependency('saves');
        M.FS.syncfs(true, (error) => {
          if (error) console.error(`karuneo: cannot read the saves from the browser's storage: ${error}`);
          M.removeRunDependency('saves');
        });
      }],
      onExit: (code) => {
        syncSaves();
        karuneo.exitCode = code;
        document.body.classList.remove('playing');
        say(code === 0 ? 'The game has ended. Reload the page to play again.'
                       : `The game has ended (exit code ${code}). Reload the page to play again.`);
      },
    }).catch((error) => {
      console.error(`karuneo: ${error}`);
      karuneo.exitCode = 1;
    });
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch((e) => console.warn(`karuneo: no full screen: ${e.message}`));
  }

  // Ahead of SDL's own listeners: the page's keys first.
  addEventListener('keydown', (event) => {
    if (!karuneo.started) {
      event.preventDefault();
      start();
      return;
    }
    const fullscreenKey = event.code === 'F11' || (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter'));
    if (fullscreenKey) {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) toggleFullscreen();
    } else if (event.code === 'Escape' && !replayUrl) {
      // A page has nowhere to quit to: Esc only stops a playback.
      event.preventDefault();
      event.stopImmediatePropagation();
    } else if (event.code === 'F12') {
      event.preventDefault();  // the program's screenshot, not the browser's tools
    }
  }, true);
  addEventListener('keyup', (event) => {
    const fullscreenKey = event.code === 'F11' || (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter'));
    if (!karuneo.started || fullscreenKey || (event.code === 'Escape' && !replayUrl)) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, true);
  notice.addEventListener('pointerdown', (event) => { event.preventDefault(); start(); });
  fullscreenButton.addEventListener('click', () => {
    toggleFullscreen();
    fullscreenButton.blur();  // Space and Enter belong to the game
    canvas.focus();
  });
})();
