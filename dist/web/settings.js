// The player's settings in the browser: kept in the page's storage, handed to the program at its
// start as the desktop's settings file (/karuneo.conf and --config), and the panel that edits
// them. Wrong stored values keep their defaults, as a wrong line of the file does, and say so on
// the console. The panel pauses nothing; a change takes effect at the next start.
'use strict';
(() => {
  const STORAGE_KEY = 'karuneo.settings';

  // The keyboard's places the settings can name: the page's code, the program's (SDL's) name of
  // the place, and the legacy keyCode that keyboard events still carry.
  const places = [];
  const place = (code, name, keyCode) => places.push({ code, name, keyCode });
  for (let i = 0; i < 26; i++) {
    const letter = String.fromCharCode(65 + i);
    place(`Key${letter}`, letter, 65 + i);
  }
  for (let i = 0; i < 10; i++) {
    place(`Digit${i}`, String(i), 48 + i);
    place(`Numpad${i}`, `Keypad ${i}`, 96 + i);
  }
  for (let i = 1; i <= 10; i++) place(`F${i}`, `F${i}`, 111 + i);
  [['Space', 'Space', 32], ['Enter', 'Return', 13], ['NumpadEnter', 'Keypad Enter', 13],
   ['Tab', 'Tab', 9], ['Backspace', 'Backspace', 8], ['ArrowUp', 'Up', 38], ['ArrowDown', 'Down', 40],
   ['ArrowLeft', 'Left', 37], ['ArrowRight', 'Right', 39], ['ShiftLeft', 'Left Shift', 16],
   ['ShiftRight', 'Right Shift', 16], ['ControlLeft', 'Left Ctrl', 17], ['ControlRight', 'Right Ctrl', 17],
   ['AltLeft', 'Left Alt', 18], ['AltRight', 'Right Alt', 18], ['Insert', 'Insert', 45],
   ['Delete', 'Delete', 46], ['Home', 'Home', 36], ['End', 'End', 35], ['PageUp', 'PageUp', 33],
   ['PageDown', 'PageDown', 34], ['Minus', '-', 189], ['Equal', '=', 187], ['BracketLeft', '[', 219],
   ['BracketRight', ']', 221], ['Backslash', '\\', 220], ['Semicolon', ';', 186], ['Quote', "'", 222],
   ['Backquote', '`', 192], ['Comma', ',', 188], ['Period', '.', 190], ['Slash', '/', 191],
   ['NumpadAdd', 'Keypad +', 107], ['NumpadSubtract', 'Keypad -', 109],
   ['NumpadMultiply', 'Keypad *', 106], ['NumpadDivide', 'Keypad /', 111],
   ['NumpadDecimal', 'Keypad .', 110]].forEach(([code, name, keyCode]) => place(code, name, keyCode));
  const byCode = new Map(places.map((p) => [p.code, p]));
  // Esc stops a playback and F12 takes the screenshot, as on the desktop; F11 is the page's full
  // screen.
  const reserved = new Set(['Escape', 'F11', 'F12']);

  // The game's keys in the settings file's order, with their default places (the first is the
  // one the touch buttons press).
  const gameKeys = [
    ['launch-up-left', ['KeyQ']], ['launch-up-right', ['KeyE']], ['launch-down-left', ['KeyZ']],
    ['launch-down-right', ['KeyC']], ['guard', ['Space']], ['go-on', ['Enter', 'NumpadEnter']],
    ['title', ['Tab']], ['menu-up', ['ArrowUp']], ['menu-down', ['ArrowDown']],
  ].map(([name, defaults]) => ({ name, defaults }));

  const choices = {
    language: ['auto', 'ja', 'en'],
    renderer: ['auto', 'gpu', 'software'],
    touch: ['auto', 'always', 'never'],
  };
  const defaults = () => ({
    musicVolume: 100, soundVolume: 100, language: 'auto', renderer: 'auto', touch: 'auto',
    vibrate: true, keys: {},  // a game key not named here has its defaults
  });

  // What each game key is pressed by, for settings whose keys are already checked.
  const placesOf = (settings, name) =>
    settings.keys[name] ? [settings.keys[name]] : gameKeys.find((k) => k.name === name).defaults;

  // The game key other than `name` that already has `code`, or null.
  function ownerOf(settings, code, name) {
    for (const key of gameKeys) {
      if (key.name !== name && placesOf(settings, key.name).includes(code)) return key.name;
    }
    return null;
  }

  // Stored text to settings: each wrong value keeps its default and is reported.
  function parse(text, report) {
    const out = defaults();
    if (text === null || text === undefined) return out;
    let stored;
    try {
      stored = JSON.parse(text);
    } catch {
      report('the stored settings are not readable; the defaults hold');
      return out;
    }
    if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) {
      report('the stored settings are not readable; the defaults hold');
      return out;
    }
    for (const name of ['musicVolume', 'soundVolume']) {
      if (!(name in stored)) continue;
      const v = stored[name];
      if (Number.isInteger(v) && v >= 0 && v <= 100) out[name] = v;
      else report(`bad value ${JSON.stringify(v)} for ${name}; it keeps its default`);
    }
    for (const [name, allowed] of Object.entries(choices)) {
      if (!(name in stored)) continue;
      if (allowed.includes(stored[name])) out[name] = stored[name];
      else report(`bad value ${JSON.stringify(stored[name])} for ${name}; it keeps its default`);
    }
    if ('vibrate' in stored) {
      if (typeof stored.vibrate === 'boolean') out.vibrate = stored.vibrate;
      else report(`bad value ${JSON.stringify(stored.vibrate)} for vibrate; it keeps its default`);
    }
    const keys = stored.keys && typeof stored.keys === 'object' ? stored.keys : {};
    // In the game keys' order, each against those already settled, as the file's lines are.
    for (const key of gameKeys) {
      if (!(key.name in keys)) continue;
      const code = keys[key.name];
      if (typeof code !== 'string' || !byCode.has(code) || reserved.has(code)) {
        report(`no usable key ${JSON.stringify(code)} for ${key.name}; it keeps its keys`);
        continue;
      }
      const owner = ownerOf(out, code, key.name);
      if (owner) {
        report(`${byCode.get(code).name} is already ${owner}'s key; ${key.name} keeps its keys`);
        continue;
      }
      out.keys[key.name] = code;
    }
    return out;
  }

  // The settings file the program reads. Only what differs from its defaults is written, so a
  // player who changes nothing runs the program exactly as before.
  function configText(settings) {
    const lines = ['# Written by the page from its settings panel.'];
    const audio = [];
    if (settings.musicVolume !== 100) audio.push(`music-volume = ${settings.musicVolume}`);
    if (settings.soundVolume !== 100) audio.push(`sound-volume = ${settings.soundVolume}`);
    if (audio.length) lines.push('[audio]', ...audio);
    if (settings.renderer !== 'auto') lines.push('[video]', `renderer = ${settings.renderer}`);
    if (settings.language !== 'auto') lines.push('[game]', `language = ${settings.language}`);
    const keys = gameKeys.filter((k) => settings.keys[k.name]);
    if (keys.length) {
      lines.push('[keys]');
      for (const k of keys) lines.push(`${k.name} = ${byCode.get(settings.keys[k.name]).name}`);
    }
    return `${lines.join('\n')}\n`;
  }

  const warn = (line) => console.warn(`karuneo: settings: ${line}`);
  function load() {
    let text = null;
    try {
      text = localStorage.getItem(STORAGE_KEY);
    } catch (error) {
      warn(`the browser's storage cannot be read (${error.message}); the defaults hold`);
    }
    return parse(text, warn);
  }
  function store(settings) {
    try {
      localStorage.setItem(STORAGE_KEY, JSON.stringify(settings));
      return true;
    } catch (error) {
      warn(`the browser's storage cannot keep the settings (${error.message})`);
      return false;
    }
  }

  let current = load();
  const listeners = [];
  function change(mutate) {
    mutate(current);
    store(current);
    for (const listener of listeners) listener(current);
  }

  // The key events a touch button sends for a game key: the first of its places.
  function eventOf(name) {
    const p = byCode.get(placesOf(current, name)[0]);
    const key = p.name.length === 1 ? p.name.toLowerCase()
      : p.code === 'Space' ? ' ' : p.code.replace(/^Numpad(?=\d)/, '').replace(/^(Shift|Control|Alt)(Left|Right)$/, '$1');
    return { code: p.code, keyCode: p.keyCode, key };
  }

  // ---- the panel ----
  let panel = null, capture = null, words = null;
  const el = (tag, props = {}, ...children) => {
    const node = Object.assign(document.createElement(tag), props);
    for (const child of children) node.append(child);
    return node;
  };

  function build() {
    const w = words;
    panel.replaceChildren();
    panel.setAttribute('aria-label', w.settingsTitle);
    const form = el('form');
    form.addEventListener('submit', (event) => event.preventDefault());
    form.append(el('h2', { textContent: w.settingsTitle }));

    const volume = (label, field) => {
      const out = el('output', { textContent: String(current[field]) });
      const input = el('input', { type: 'range', min: 0, max: 100, step: 1, value: current[field] });
      input.setAttribute('aria-label', label);
      input.addEventListener('input', () => {
        out.textContent = input.value;
        change((s) => { s[field] = Number(input.value); });
      });
      form.append(el('label', { className: 'row' }, el('span', { textContent: label }), input, out));
    };
    volume(w.musicVolume, 'musicVolume');
    volume(w.soundVolume, 'soundVolume');

    const select = (label, field, options) => {
      const input = el('select');
      input.setAttribute('aria-label', label);
      for (const [value, text] of options) input.append(el('option', { value, textContent: text }));
      input.value = current[field];
      input.addEventListener('change', () => change((s) => { s[field] = input.value; }));
      form.append(el('label', { className: 'row' }, el('span', { textContent: label }), input));
    };
    select(w.language, 'language', [['auto', w.languageAuto], ['ja', '日本語'], ['en', 'English']]);
    select(w.presentation, 'renderer', [['auto', w.presentationAuto], ['gpu', w.presentationGpu],
                                        ['software', w.presentationSoftware]]);
    select(w.touch, 'touch', [['auto', w.touchAuto], ['always', w.touchAlways], ['never', w.touchNever]]);
    const vibrate = el('input', { type: 'checkbox', checked: current.vibrate });
    vibrate.addEventListener('change', () => change((s) => { s.vibrate = vibrate.checked; }));
    form.append(el('label', { className: 'row' }, el('span', { textContent: w.vibrate }), vibrate));

    const keys = el('fieldset', {}, el('legend', { textContent: w.keys }));
    const message = el('p', { className: 'message' });
    message.setAttribute('aria-live', 'polite');
    for (const key of gameKeys) {
      const names = placesOf(current, key.name).map((c) => byCode.get(c).name).join(', ');
      const button = el('button', { type: 'button', textContent: names });
      button.setAttribute('aria-label', `${w.keyNames[key.name]}: ${names}`);
      button.addEventListener('click', () => {
        capture = { name: key.name, button, message };
        button.textContent = w.pressAKey;
      });
      keys.append(el('div', { className: 'row' }, el('span', { textContent: w.keyNames[key.name] }), button));
    }
    const reset = el('button', { type: 'button', textContent: w.defaultKeys });
    reset.addEventListener('click', () => { change((s) => { s.keys = {}; }); build(); });
    keys.append(message, reset);
    form.append(keys);

    form.append(el('p', { textContent: w.nextStart }));
    const reload = el('button', { type: 'button', textContent: w.reload });
    reload.addEventListener('click', () => location.reload());
    const close = el('button', { type: 'button', textContent: w.close, className: 'close' });
    close.addEventListener('click', () => toggle(false));
    form.append(el('div', { className: 'actions' }, reload, close));
    panel.append(form);
  }

  // A key for the panel while it waits for one; ahead of the page and the game.
  addEventListener('keydown', (event) => {
    if (!capture || !event.isTrusted) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const { name, message } = capture;
    const p = byCode.get(event.code);
    if (event.code === 'Escape') {
      capture = null;
      build();
      return;
    }
    if (reserved.has(event.code) || !p) {
      message.textContent = reserved.has(event.code) ? words.keyReserved(event.code) : words.keyUnknown;
      return;
    }
    const owner = ownerOf(current, event.code, name);
    if (owner) {
      message.textContent = words.keyTaken(p.name, words.keyNames[owner]);
      return;
    }
    capture = null;
    const isDefault = gameKeys.find((k) => k.name === name).defaults[0] === event.code;
    change((s) => { if (isDefault) delete s.keys[name]; else s.keys[name] = event.code; });
    build();
  }, true);
  addEventListener('keyup', (event) => {
    if (capture && event.isTrusted) event.stopImmediatePropagation();
  }, true);

  function toggle(open) {
    if (!panel) return;
    const show = open ?? panel.hidden;
    if (show) build();
    capture = null;
    panel.hidden = !show;
    if (!show) document.getElementById('canvas')?.focus();
  }

  window.karuneoSettings = {
    parse, configText, gameKeys, places,
    get current() { return current; },
    onChange: (listener) => listeners.push(listener),
    eventOf,
    // The panel in `element`, in the page's words.
    attach(element, pageWords) {
      panel = element;
      words = pageWords;
      panel.hidden = true;
    },
    setWords(pageWords) { words = pageWords; if (panel && !panel.hidden) build(); },
    toggle,
  };
})();
