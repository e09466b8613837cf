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
  const message = document.getElementById('message');
  const fullscreenButton = document.getElementById('fullscreen');
  const settingsButton = document.getElementById('settings-button');
  const settings = window.karuneoSettings;

  // What a test or a curious player can read: null while the program runs, then its exit code.
  const karuneo = (window.karuneo = {
    exitCode: null,
    started: false,
    loaded: false,
    unsupported: false,
    failure: null,       // what stopped the program, when it was not its own end
    failureStack: null,  // and where (the wasm functions' names in a checked build)
    savesSynced: 0,
    storage: 'unknown',  // 'indexeddb', 'none' (the page's memory only) or 'lost'
    messages: [],        // what the page said, in order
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
    fullscreenButton.textContent = document.fullscreenElement ? words.leaveFullscreen : words.fullscreen;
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

  // The service worker keeps the site for offline play. An update it downloaded earlier is
  // waiting: it takes over now, before anything is loaded, and the page starts again under it.
  // A sandboxed frame (a game site's, say) may refuse even the question.
  const serviceWorkers = () => {
    try {
      return window.isSecureContext ? navigator.serviceWorker ?? null : null;
    } catch {
      return null;
    }
  };
  async function offlineFirst() {
    const sw = serviceWorkers();
    if (!sw) return;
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
    const sw = serviceWorkers();
    if (!sw) return;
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

  // A word to the player that does not stop the game: shown at the top until clicked or for a
  // while, each one once.
  let messageTimer = 0;
  function tell(text) {
    if (karuneo.messages.includes(text)) return;
    karuneo.messages.push(text);
    console.warn(`karuneo: ${text}`);
    message.textContent = text;
    message.classList.remove('hidden');
    clearTimeout(messageTimer);
    messageTimer = setTimeout(() => message.classList.add('hidden'), 15000);
  }
  message.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    message.classList.add('hidden');
  });

  // The program's SIMD build needs WebAssembly SIMD: a one-function module that uses it.
  function hasWasmSimd() {
    try {
      return WebAssembly.validate(new Uint8Array([
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,
        0x03, 0x02, 0x01, 0x00, 0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b]));
    } catch {
      return false;
    }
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

  // ---- the canvas in device pixels ----
  // SDL's window in a page is the canvas' CSS size, and its software surface is that size too,
  // so on a display scaled above 100% the picture would fill a corner of a HiDPI backing store
  // (or be stretched blurred by the browser). SDL is told to leave the pixel ratio alone, and is
  // shown the canvas in device pixels instead: its window is then the backing store, pixel for
  // pixel, for either presentation. It reads the size at start and at every window resize,
  // which is sent again when only the pixel ratio changed (zoom, another screen).
  //
  // Drawn in software, every pixel of the backing store costs the page each frame (SDL copies the
  // whole surface into the canvas), so there it is held to `maxPixels`, past which the browser
  // scales the rest (a 4K screen at 200%, say): the game keeps its 60 frames a second.
  function deviceSizedCanvas(maxPixels = Infinity) {
    const cssRect = HTMLCanvasElement.prototype.getBoundingClientRect;
    let exact = null;  // [width, height] in device pixels from the ResizeObserver, when it has them
    let budget = maxPixels;
    let given = '';
    const ratio = () => window.devicePixelRatio || 1;
    // The observer's count settles how a fractional size rounds; where it disagrees with the
    // ratio by more (an emulated ratio), the ratio wins.
    const deviceSize = () => {
      const r = cssRect.call(canvas);
      const w = r.width * ratio(), h = r.height * ratio();
      const most = Math.max(budget, r.width * r.height);  // never below the CSS size
      if (w * h > most) {
        const f = Math.sqrt(most / (w * h));
        return [Math.max(1, Math.floor(w * f)), Math.max(1, Math.floor(h * f))];
      }
      if (exact && Math.abs(exact[0] - w) <= 1 && Math.abs(exact[1] - h) <= 1) return exact;
      return [Math.max(1, Math.round(w)), Math.max(1, Math.round(h))];
    };
    canvas.getBoundingClientRect = function getBoundingClientRect() {
      const r = cssRect.call(canvas);
      const [width, height] = deviceSize();
      given = `${width}x${height}`;
      return new DOMRect(r.x, r.y, width, height);
    };
    const resendWhenChanged = () => {
      const [width, height] = deviceSize();
      if (`${width}x${height}` !== given) dispatchEvent(new Event('resize'));
    };
    if (typeof ResizeObserver === 'function') {
      const observer = new ResizeObserver((entries) => {
        const box = entries[entries.length - 1].devicePixelContentBoxSize?.[0];
        exact = box ? [Math.max(1, box.inlineSize), Math.max(1, box.blockSize)] : null;
        resendWhenChanged();
      });
      try {
        observer.observe(canvas, { box: 'device-pixel-content-box' });
      } catch {
        observer.observe(canvas);  // an engine without device-pixel boxes: rounded CSS size
      }
    }
    // The ratio alone can change without a resize of the canvas (the window moved to another
    // screen): a media query on the current ratio says so.
    const watchRatio = () => {
      const query = matchMedia(`(resolution: ${ratio()}dppx)`);
      query.addEventListener?.('change', () => { exact = null; resendWhenChanged(); watchRatio(); }, { once: true });
    };
    watchRatio();
    // Not every engine tells of a new ratio (an emulated one, say): looked at once a frame too.
    // And where drawing the backing store takes the program too long a frame (a slow canvas, a
    // slow machine), it gets half the pixels, down to the CSS size at most, so the game keeps its
    // speed: judged on the program's running mean, over two seconds at each size.
    let lastRatio = ratio();
    let sizedAt = 0;
    const poll = () => {
      if (ratio() !== lastRatio) {
        lastRatio = ratio();
        exact = null;
        resendWhenChanged();
      }
      const k = globalThis.karuneoFrames;
      if (k && !document.hidden) {
        if (`${canvas.width}x${canvas.height}` !== given || !sizedAt) sizedAt = k.count;
        const r = cssRect.call(canvas);
        if (k.count - sizedAt > 120 && k.work > 12 && canvas.width * canvas.height > r.width * r.height * 1.05) {
          budget = (canvas.width * canvas.height) / 2;
          sizedAt = k.count;
          console.warn(`karuneo: ${k.work.toFixed(1)} ms a frame at ${canvas.width} x ${canvas.height}: half the pixels`);
          resendWhenChanged();
        }
      }
      requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
    karuneo.canvasSize = () => ({ css: [cssRect.call(canvas).width, cssRect.call(canvas).height],
                                  backing: [canvas.width, canvas.height], ratio: ratio() });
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
    if (!hasWasmSimd()) {
      karuneo.unsupported = true;
      throw new Error('This browser cannot run Karuneo: it needs WebAssembly SIMD, which current '
                      + 'Chrome, Edge and Opera (91 or later), Firefox (89) and Safari (16.4) have.');
    }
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

  // ---- saves ----
  // The program's screenshots are downloads, and a temporary file is only half a save.
  const notKept = (path) => path.startsWith('/save/screenshots') || /\/\.[^/]*\.\d+$/.test(path);
  const saves = KaruneoSaves.create({
    root: '/save',
    skip: notKept,
    report: (line) => { console.warn(line); karuneo.log.push(line); },
    onLost: () => {
      karuneo.storage = 'lost';
      tell('The browser\'s storage for this page is gone or full: scores made from now on will not be kept.');
    },
  });
  // The program says so after every replaced file (with its path, or none: every changed file).
  karuneo.saveWritten = (path) => {
    saves.written(path).then(() => {
      if (saves.usable && saves.pending === 0) karuneo.savesSynced += 1;
    });
  };

  // ---- the page's life ----
  // Saves go out as they are made, so a hidden or closed page has nothing left to write. A page
  // put into the back-forward cache (or frozen) lets go of its storage; when it comes back it
  // sends any save left unconfirmed and takes what other tabs saved meanwhile, then goes on.
  addEventListener('pagehide', (event) => { if (event.persisted) saves.close(); });
  document.addEventListener('freeze', () => saves.close());
  const comeBack = () => { if (karuneo.module) saves.resume(); };
  addEventListener('pageshow', (event) => { if (event.persisted) comeBack(); });
  document.addEventListener('resume', comeBack);
  document.addEventListener('visibilitychange', () => { if (!document.hidden) comeBack(); });

  // exit() ends the program by throwing ExitStatus up through the page's own callbacks. Anything
  // else thrown while the program runs has stopped it: the page says so rather than stay black.
  const isExit = (thrown) => thrown?.name === 'ExitStatus' || thrown === 'unwind';
  function stopped(thrown, text) {
    if (isExit(thrown)) return true;
    if (karuneo.started && karuneo.exitCode === null) {
      karuneo.failure = `${thrown?.name ? `${thrown.name}: ` : ''}${thrown?.message ?? text ?? thrown}`;
      karuneo.failureStack = typeof thrown?.stack === 'string' ? thrown.stack : null;
      document.body.classList.remove('playing');
      say(`The game has stopped (${karuneo.failure}). Reload the page to play again.`);
    }
    return false;
  }
  addEventListener('error', (event) => { if (stopped(event.error, event.message)) event.preventDefault(); });
  addEventListener('unhandledrejection', (event) => { if (stopped(event.reason)) event.preventDefault(); });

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

  // The program's last word on standard error: why it ended, when it did not end well.
  let lastComplaint = '';
  karuneo.log = [];  // the last lines, for whoever has no console to read (a WebDriver test)
  function stderrLine(line) {
    console.warn(line);
    karuneo.log.push(line);
    if (karuneo.log.length > 50) karuneo.log.shift();
    const shot = /^karuneo: screenshot (\/\S+\.png)$/.exec(line);
    if (shot) setTimeout(() => offerScreenshot(shot[1]), 0);
    else if (/^karuneo: /.test(line)) lastComplaint = line.slice('karuneo: '.length);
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

  const renderers = ['gpu', 'software', 'auto'];
  // About 10 ms of a frame here in software: more would miss frames on a slower machine.
  const SOFTWARE_MAX_PIXELS = 1920 * 1440;
  function rendererArguments() {
    const renderer = params.get('renderer');
    if (renderers.includes(renderer)) return ['--renderer', renderer];
    if (renderer !== null) {
      tell(`The page knows no renderer "${renderer}" (it knows ${renderers.join(', ')}): it chose one itself.`);
    }
    if (settings.current.renderer !== 'auto') return [];  // the settings file's choice
    return softwareWebGl() ? ['--renderer', 'software'] : [];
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
    const presentation = rendererArguments();
    args.push(...presentation);
    const software = presentation.includes('software') || (presentation.length === 0 && settings.current.renderer === 'software');
    deviceSizedCanvas(software ? SOFTWARE_MAX_PIXELS : Infinity);
    createKaruneo({
      canvas,
      arguments: args,
      print: (line) => console.log(line),
      printErr: stderrLine,
      preRun: [(M) => {
        karuneo.module = M;
        M.FS.writeFile('/karuneo.conf', settings.configText(settings.current));
        M.ENV.SDL_VIDEO_HIGHDPI_DISABLED = '1';  // the canvas is shown in device pixels instead
        if (replay) {
          M.FS.mkdir('/replay');
          M.FS.writeFile(`/replay/${replay.name}`, replay.bytes);
        }
        M.addRunDependency('saves');
        saves.start(M.FS).then((kept) => {
          karuneo.storage = kept ? 'indexeddb' : 'none';
          if (!kept) tell('This browser gives the page no storage (a private window?): the game plays, but its scores will not be kept.');
          M.removeRunDependency('saves');
        });
      }],
      onExit: (code) => {
        karuneo.exitCode = code;
        document.body.classList.remove('playing');
        const why = code !== 0 && lastComplaint ? `: ${lastComplaint}` : '';
        say((w) => (code === 0 ? w.ended : w.endedCode(code, why)));
      },
    }).catch((error) => {
      if (isExit(error)) return;
      console.error(`karuneo: ${error}`);
      say(`The game could not start: ${error.message || error}. Reload the page to try again.`);
      karuneo.exitCode = 1;
    });
  }

  // ---- full screen ----
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch((e) => console.warn(`karuneo: no full screen: ${e.message}`));
  }

  // The button says what it does, and in play it shows only while the pointer moves, so that it
  // covers nothing of the picture (the status bar's right end, in a 4:3 window).
  function fullscreenControl() {
    const label = () => {
      fullscreenButton.textContent = document.fullscreenElement ? words.leaveFullscreen : words.fullscreen;
    };
    document.addEventListener('fullscreenchange', label);
    let idle = 0;
    // The settings button beside it sleeps with it; with the touch controls both lie off the
    // picture and stay.
    const buttons = [fullscreenButton, settingsButton];
    const wake = () => {
      for (const button of buttons) button.classList.remove('asleep');
      clearTimeout(idle);
      idle = setTimeout(() => {
        if (karuneo.started && !window.karuneoTouch.shown) for (const button of buttons) button.classList.add('asleep');
      }, 2500);
    };
    addEventListener('pointermove', wake);
    addEventListener('pointerdown', wake);
    for (const button of buttons) button.addEventListener('focus', wake);
    fullscreenButton.addEventListener('click', () => {
      toggleFullscreen();
      fullscreenButton.blur();  // Space and Enter belong to the game
      canvas.focus();
    });
    label();
    return wake;
  }
  const wakeFullscreenButton = fullscreenControl();

  // Ahead of SDL's own listeners: the page's keys first.
  addEventListener('keydown', (event) => {
    if (event.target instanceof Element && event.target.closest('#settings')) return;  // the panel's
    if (!karuneo.started) {
      event.preventDefault();
      start().then(wakeFullscreenButton);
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
  notice.addEventListener('pointerdown', (event) => { event.preventDefault(); start().then(wakeFullscreenButton); });
  settingsButton.addEventListener('click', () => {
    settingsButton.blur();
    settings.toggle();
  });
})();
