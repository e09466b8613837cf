// The page around the program: loads FluidSynth and the program, starts the game on the first
// click or key (which also lets the browser play sound), keeps the saves in IndexedDB, turns the
// program's screenshots into downloads, keeps the site for offline play, hands the settings
// panel's choices to the program, and says how the program ended in window.karuneo.
'use strict';
(() => {
  const params = new URLSearchParams(location.search);
  const replayUrl = params.get('replay');
  const canvas = document.getElementById('canvas');
  const notice = document.getElementById('notice');
  const fullscreenButton = document.getElementById('fullscreen');
  const settingsButton = document.getElementById('settings-button');
  const settings = window.karuneoSettings;

  // What a test or a curious player can read: null while the program runs, then its exit code.
  const karuneo = (window.karuneo = {
    exitCode: null,
    started: false,
    loaded: false,
    savesSynced: 0,
    module: null,
    saveWritten: null,
    recording: () => karuneo.module?.FS.readFile('/recording.replay', { encoding: 'utf8' }) ?? null,
    language: 'en',  // of the page's own words
    offline: false,  // the site is kept by the service worker
  });

  // The page's own words, in the language of the settings (or the browser's).
  let words;
  let lastSaid = null;
  const say = (text) => {
    lastSaid = text;
    notice.textContent = typeof text === 'function' ? text(words) : text;
    notice.classList.remove('hidden');
  };
  function applyWords() {
    karuneo.language = window.karuneoWords.pick(settings.current.language, window.karuneoWords.browserLanguages());
    words = window.karuneoWords.of(karuneo.language);
    document.documentElement.lang = karuneo.language;
    fullscreenButton.textContent = words.fullscreen;
    fullscreenButton.title = words.fullscreenTitle;
    settingsButton.textContent = words.settings;
    window.karuneoTouch.setWords(words);
    settings.setWords(words);
    if (lastSaid && !notice.classList.contains('hidden')) say(lastSaid);
  }
  settings.attach(document.getElementById('settings'), window.karuneoWords.of('en'));
  applyWords();
  say((w) => w.loading);
  settings.onChange(applyWords);

  // A short line under the notice, or on its own for a while above the game.
  function tell(text) {
    console.log(`karuneo: ${text}`);
    const line = document.createElement('span');
    line.className = 'message';
    line.setAttribute('role', 'status');
    line.textContent = text;
    if (!notice.classList.contains('hidden')) {
      notice.append(line);
    } else {
      line.classList.add('toast');
      Object.assign(line.style, window.karuneoTouch.noteStyle ?? {});
      document.body.append(line);
      setTimeout(() => line.remove(), 8000);
    }
  }

  // The service worker keeps the site for offline play. An update it downloaded earlier is
  // waiting: it takes over now, before anything is loaded, and the page starts again under it.
  async function offlineFirst() {
    const sw = navigator.serviceWorker;
    if (!sw || !window.isSecureContext) return;
    try {
      const waiting = (await sw.getRegistration())?.waiting;
      if (waiting && sw.controller && !sessionStorage.getItem('karuneo.updated')) {
        sessionStorage.setItem('karuneo.updated', '1');  // once: never a loop of reloads
        await new Promise((resolve) => {
          sw.addEventListener('controllerchange', resolve, { once: true });
          waiting.postMessage('activate');
          setTimeout(resolve, 3000);
        });
        location.reload();
        await new Promise(() => {});
      }
      sessionStorage.removeItem('karuneo.updated');
    } catch (error) {
      console.warn(`karuneo: no offline copy: ${error.message}`);
    }
  }
  function keepOffline() {
    const sw = navigator.serviceWorker;
    if (!sw || !window.isSecureContext) return;
    const hadController = Boolean(sw.controller);
    const announce = () => tell(hadController ? words.updateReady : words.offlineReady);
    const watch = (worker) => worker?.addEventListener('statechange', () => {
      if (worker.state === 'installed') announce();
    });
    sw.register('sw.js').then((registration) => {
      // The browser may have fetched an update on its own before this page asked.
      if (registration.waiting && hadController) announce();
      else watch(registration.installing);
      registration.addEventListener('updatefound', () => watch(registration.installing));
      return sw.ready;
    }).then(() => { karuneo.offline = true; },
            (error) => console.warn(`karuneo: no offline copy: ${error.message}`));
  }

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
    await offlineFirst();
    keepOffline();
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
    () => { karuneo.loaded = true; if (!karuneo.started) say((w) => w.start); },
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
    // The settings panel's choices, as the desktop's settings file; the options above win.
    args.push('--config', '/karuneo.conf');
    const renderer = params.get('renderer');
    if (['gpu', 'software', 'auto'].includes(renderer)) args.push('--renderer', renderer);
    else if (settings.current.renderer === 'auto' && softwareWebGl()) args.push('--renderer', 'software');
    createKaruneo({
      canvas,
      arguments: args,
      print: (line) => console.log(line),
      printErr: stderrLine,
      preRun: [(M) => {
        karuneo.module = M;
        M.FS.writeFile('/karuneo.conf', settings.configText(settings.current));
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
        say((w) => (code === 0 ? w.ended : w.endedCode(code)));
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
    if (event.target instanceof Element && event.target.closest('#settings')) return;  // the panel's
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
  settingsButton.addEventListener('click', () => {
    settingsButton.blur();
    settings.toggle();
  });
})();
