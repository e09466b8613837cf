// Touch controls: buttons that press the game's own keys (so a session played by touch records
// and replays like any other), shown when the page is used by touch and hidden when a key or a
// controller is used. They lie beside the picture in landscape and below it in portrait, never
// over it: the canvas is given the 4:3 rectangle that is left.
'use strict';
(() => {
  const settings = window.karuneoSettings;
  const canvas = document.getElementById('canvas');
  const pad = document.getElementById('touch');
  const bar = document.getElementById('bar');
  const note = document.getElementById('message');  // the page's words to the player

  // A quick tap still lasts a few frames: the game polls the keys once a frame.
  const MIN_HOLD_MS = 60;

  const buttons = [
    // name (its accessible name), game key, group, visible text (or a word of the page's)
    ['launch up-left', 'launch-up-left', 'launch', '↖'],
    ['launch up-right', 'launch-up-right', 'launch', '↗'],
    ['launch down-left', 'launch-down-left', 'launch', '↙'],
    ['launch down-right', 'launch-down-right', 'launch', '↘'],
    ['title', 'title', 'other', null],
    ['menu up', 'menu-up', 'other', '▲'],
    ['go on', 'go-on', 'other', null],
    ['menu down', 'menu-down', 'other', '▼'],
    ['guard', 'guard', 'other', null],
  ];

  function send(type, gameKey) {
    const k = settings.eventOf(gameKey);
    const event = new KeyboardEvent(type, { code: k.code, key: k.key, keyCode: k.keyCode,
                                            which: k.keyCode, bubbles: true, cancelable: true });
    // Engines that leave the legacy fields out of the event's init still let them be defined.
    if (event.keyCode !== k.keyCode) {
      Object.defineProperty(event, 'keyCode', { value: k.keyCode });
      Object.defineProperty(event, 'which', { value: k.keyCode });
    }
    canvas.dispatchEvent(event);
  }

  class Button {
    constructor([label, gameKey, group, text]) {
      this.gameKey = gameKey;
      this.fingers = new Set();
      this.down = false;
      this.since = 0;
      this.releaseTimer = 0;
      this.element = document.createElement('button');
      this.element.type = 'button';
      this.element.tabIndex = -1;  // Tab is the game's key, not a way through the buttons
      this.element.className = `touch-button ${gameKey}`;
      this.element.setAttribute('aria-label', label);
      this.text = text;
      const e = this.element;
      e.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        // A finger that slides off lets go: no implicit capture.
        if (e.hasPointerCapture(event.pointerId)) e.releasePointerCapture(event.pointerId);
        this.add(event.pointerId);
      });
      e.addEventListener('pointerenter', (event) => {
        if (event.pointerType === 'touch' || event.pointerType === 'pen' || (event.buttons & 1)) this.add(event.pointerId);
      });
      for (const type of ['pointerup', 'pointercancel', 'pointerleave']) {
        e.addEventListener(type, (event) => this.remove(event.pointerId));
      }
      e.addEventListener('contextmenu', (event) => event.preventDefault());
      (group === 'launch' ? launchGroup : otherGroup).append(e);
    }

    add(finger) {
      this.fingers.add(finger);
      if (this.releaseTimer) {
        clearTimeout(this.releaseTimer);
        this.releaseTimer = 0;
      }
      if (this.down) return;
      this.down = true;
      this.since = performance.now();
      this.element.classList.add('pressed');
      send('keydown', this.gameKey);
      if (this.gameKey.startsWith('launch') && settings.current.vibrate) navigator.vibrate?.(15);
    }

    remove(finger) {
      if (!this.fingers.delete(finger) || this.fingers.size > 0 || !this.down) return;
      const wait = MIN_HOLD_MS - (performance.now() - this.since);
      if (wait > 0) this.releaseTimer = setTimeout(() => { this.releaseTimer = 0; this.release(); }, wait);
      else this.release();
    }

    release() {
      this.fingers.clear();
      if (this.releaseTimer) clearTimeout(this.releaseTimer);
      this.releaseTimer = 0;
      if (!this.down) return;
      this.down = false;
      this.element.classList.remove('pressed');
      send('keyup', this.gameKey);
    }
  }

  const launchGroup = document.createElement('div');
  launchGroup.className = 'touch-group launch';
  const otherGroup = document.createElement('div');
  otherGroup.className = 'touch-group other';
  pad.append(launchGroup, otherGroup);
  const all = buttons.map((b) => new Button(b));
  const releaseAll = () => all.forEach((b) => b.release());

  function setWords(words) {
    for (const b of all) b.element.textContent = b.text ?? words.buttons[b.gameKey];
  }

  // ---- when they are shown ----
  // From the start on a touch screen without a mouse (a page with no pointer at all, headless or
  // on a television, has nothing to tap either).
  let touched = matchMedia('(any-pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches;
  const shown = () => {
    const mode = settings.current.touch;
    return mode === 'always' || (mode === 'auto' && touched);
  };
  addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch' && !touched) {
      touched = true;
      layout();
    }
  }, true);
  const hide = () => {
    if (!touched) return;
    touched = false;
    releaseAll();
    layout();
  };
  addEventListener('keydown', (event) => { if (event.isTrusted) hide(); }, true);
  addEventListener('gamepadconnected', hide);
  addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', () => { if (document.hidden) releaseAll(); });

  // ---- where they lie ----
  // Only what was set here is taken back: the stylesheet places the canvas and the bar otherwise.
  let placed = false;
  const place = (node, style) => Object.assign(node.style, style);
  function layout() {
    const on = shown();
    document.body.classList.toggle('touch', on);
    if (!on) {
      pad.hidden = true;
      if (placed) {
        placed = false;
        place(canvas, { inset: '', left: '', top: '', width: '', height: '' });
        place(bar, { right: '', top: '', bottom: '' });
        place(note, { left: '', top: '', width: '', maxWidth: '', transform: '', boxSizing: '' });
      }
      resized();
      return;
    }
    placed = true;
    pad.hidden = false;
    const W = innerWidth, H = innerHeight;
    // A thumb's button: at least 48 CSS pixels, larger on a larger screen.
    const B = Math.round(Math.min(84, Math.max(48, Math.min(W, H) / 5.6)));
    const gap = Math.round(B / 6);
    const groupW = 2 * B + gap, launchH = 2 * B + gap, otherH = 3 * B + 2 * gap;
    const margin = gap * 2;
    let picture, launchAt, otherAt, barAt, noteAt;
    if (W >= H) {
      const side = groupW + 2 * gap;
      const pw = Math.max(0, Math.min(W - 2 * side, H * 4 / 3));
      const ph = pw * 3 / 4;
      picture = { x: (W - pw) / 2, y: (H - ph) / 2, w: pw, h: ph };
      const sideW = (W - pw) / 2;
      launchAt = { x: (sideW - groupW) / 2, y: Math.max(margin, H - launchH - 2 * margin) };
      otherAt = { x: W - sideW + (sideW - groupW) / 2, y: Math.max(margin + 40, H - otherH - margin) };
      barAt = { right: (sideW - groupW) / 2, top: margin };
      noteAt = { left: gap, top: margin, width: sideW - 2 * gap };
    } else {
      const controlsH = otherH + 2 * margin + 40;
      const pw = Math.max(0, Math.min(W, (H - controlsH) * 4 / 3));
      const ph = pw * 3 / 4;
      picture = { x: (W - pw) / 2, y: 0, w: pw, h: ph };
      const inset = Math.max(margin, (W - 2 * groupW) / 6);
      launchAt = { x: inset, y: H - launchH - margin - (otherH - launchH) / 2 };
      otherAt = { x: W - groupW - inset, y: H - otherH - margin };
      barAt = { right: margin, top: ph + margin };
      noteAt = { left: margin, top: ph + margin + 44, width: W - 2 * margin };
    }
    // The page's words to the player go off the picture too.
    place(note, { left: `${noteAt.left}px`, top: `${noteAt.top}px`, width: `${noteAt.width}px`,
                  maxWidth: 'none', transform: 'none', boxSizing: 'border-box' });
    place(canvas, { inset: 'auto', left: `${picture.x}px`, top: `${picture.y}px`,
                                  width: `${picture.w}px`, height: `${picture.h}px` });
    pad.style.setProperty('--button', `${B}px`);
    pad.style.setProperty('--gap', `${gap}px`);
    Object.assign(launchGroup.style, { left: `${launchAt.x}px`, top: `${launchAt.y}px` });
    Object.assign(otherGroup.style, { left: `${otherAt.x}px`, top: `${otherAt.y}px` });
    place(bar, { right: `${barAt.right}px`, top: `${barAt.top}px`, bottom: 'auto' });
    resized();
  }

  // The program follows the canvas's size on the window's resize event.
  let lastSize = '';
  function resized() {
    const size = `${canvas.style.width}x${canvas.style.height}@${innerWidth}x${innerHeight}`;
    if (size === lastSize) return;
    lastSize = size;
    dispatchEvent(new Event('resize'));
  }
  addEventListener('resize', (event) => { if (event.isTrusted) layout(); });
  settings.onChange(layout);

  layout();

  window.karuneoTouch = {
    setWords,
    layout,
    get shown() { return shown(); },
    releaseAll,
  };
})();
