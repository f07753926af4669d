// The emulator's screens in a browser: frames come over one WebSocket (the
// whole screen first, then the rows that changed), and the soft buttons go
// back over it as "press DEVICE BUTTON" and "release DEVICE BUTTON".
'use strict';

const SIZES = { mono: [160, 43], color: [320, 240] };
const KEYS = {
  '1': ['mono', '1'], '2': ['mono', '2'], '3': ['mono', '3'], '4': ['mono', '4'],
  ArrowLeft: ['color', 'left'], ArrowRight: ['color', 'right'], Enter: ['color', 'ok'],
  Backspace: ['color', 'cancel'], ArrowUp: ['color', 'up'], ArrowDown: ['color', 'down'],
  m: ['color', 'menu'], M: ['color', 'menu'],
};
// The colours of the window's monochrome screen: lit white on black.
const MONO_LIT = [255, 255, 255];
const MONO_DARK = [0, 0, 0];
// Panel parts around a canvas, in CSS pixels (lcd.css): the heading and the
// row of buttons with their margins, and the gaps of the layout.
const HEADING = 24;
const BUTTONS = 54;
const GAP = 12;
const PADDING = 8;

const params = new URLSearchParams(location.search);
const kiosk = params.has('kiosk');
const fixedScale = Math.max(0, Math.min(64, parseInt(params.get('scale'), 10) || 0));
const path = location.pathname.replace(/\/+$/, '');
const shown = path === '/mono' ? ['mono'] : path === '/color' ? ['color'] : ['mono', 'color'];

const canvases = {};
for (const name of ['mono', 'color']) {
  const section = document.querySelector(`.device[data-device="${name}"]`);
  if (!shown.includes(name)) section.hidden = true;
  canvases[name] = document.getElementById(name);
}
if (kiosk) for (const e of [document.documentElement, document.body]) e.classList.add('kiosk');

// ---- fitting: every device pixel a whole block of physical pixels ----

// The narrowest a screen's row of buttons can be with every label whole
// and every button a finger wide, in CSS pixels: a screen shown smaller
// than that is given a panel as wide as its buttons.
function buttonsWidth(name) {
  const section = document.querySelector(`.device[data-device="${name}"]`);
  const { width, minWidth } = section.style;
  section.style.width = '0px';
  section.style.minWidth = '0px';
  const row = section.querySelector('.buttons').scrollWidth;
  Object.assign(section.style, { width, minWidth });
  return row;
}

// The whole factors (physical pixels per device pixel) of the shown
// screens in one arrangement, for a viewport of W x H physical pixels.
// With both screens the monochrome one gets twice the colour one's factor,
// so that both are as wide.
function factors(W, H, dpr, column, rows) {
  const extraH = kiosk ? 0 : (HEADING + BUTTONS) * dpr;
  const pad = kiosk ? 0 : PADDING * 2 * dpr;
  const gap = kiosk ? 0 : GAP * dpr;
  const fits = (s) => {
    const scale = { mono: shown.length === 2 ? 2 * s : s, color: s };
    let w = 0, h = 0;
    for (const name of shown) {
      const [dw, dh] = SIZES[name];
      const pw = Math.max(dw * scale[name], kiosk ? 0 : rows[name] * dpr), ph = dh * scale[name] + extraH;
      if (column) { w = Math.max(w, pw); h += ph; } else { w += pw; h = Math.max(h, ph); }
    }
    const gaps = gap * (shown.length - 1);
    if (column) h += gaps; else w += gaps;
    return w + pad <= W && h + pad <= H ? scale : null;
  };
  if (fixedScale) {
    // ?scale=N holds even where the screen does not fit.
    const scale = fits(fixedScale);
    return scale ? { ...scale, s: fixedScale }
                 : { mono: shown.length === 2 ? 2 * fixedScale : fixedScale, color: fixedScale, s: 0 };
  }
  let best = { mono: 1, color: 1, s: 0 };
  for (let s = 1; s <= 64; s++) {
    const scale = fits(s);
    if (!scale) break;
    best = { ...scale, s };
  }
  return best;
}

function fit() {
  const dpr = window.devicePixelRatio || 1;
  const W = Math.floor(document.documentElement.clientWidth * dpr);
  const H = Math.floor(window.innerHeight * dpr);
  const rows = {};
  for (const name of shown) rows[name] = buttonsWidth(name);
  const row = factors(W, H, dpr, false, rows);
  const column = shown.length === 2 ? factors(W, H, dpr, true, rows) : row;
  const useColumn = (column.s || 0) > (row.s || 0);
  const scale = useColumn ? column : row;
  document.getElementById('screens').classList.toggle('column', useColumn);
  for (const name of shown) {
    const [dw, dh] = SIZES[name];
    const c = canvases[name];
    c.style.transform = '';
    c.style.width = `${(dw * scale[name]) / dpr}px`;
    c.style.height = `${(dh * scale[name]) / dpr}px`;
    c.closest('.device').style.minWidth = c.style.width;
    if (kiosk) {
      // Centred on whole physical pixels.
      c.style.left = `${Math.floor((W - dw * scale[name]) / 2) / dpr}px`;
      c.style.top = `${Math.floor((H - dh * scale[name]) / 2) / dpr}px`;
    }
  }
  // A canvas that starts between two physical pixels would spread some
  // device pixels over one more: move each onto the grid.
  requestAnimationFrame(() => {
    for (const name of shown) {
      const c = canvases[name];
      const r = c.getBoundingClientRect();
      const dx = r.left * dpr - Math.round(r.left * dpr);
      const dy = r.top * dpr - Math.round(r.top * dpr);
      if (dx || dy) c.style.transform = `translate(${-dx / dpr}px, ${-dy / dpr}px)`;
    }
  });
}

let resolutionQuery = null;
function watchResolution() {
  // A zoom or a move to another screen changes devicePixelRatio.
  if (resolutionQuery) resolutionQuery.removeEventListener('change', onResolution);
  resolutionQuery = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  resolutionQuery.addEventListener('change', onResolution);
}
function onResolution() { watchResolution(); fit(); }
window.addEventListener('resize', fit);
window.addEventListener('orientationchange', fit);
watchResolution();
fit();

// ---- frames ----

// For the tests and the benchmarks: how many frames the page has shown, and
// an "lcdframe" event (detail: the screen) after each.
let framesShown = 0;
window.lcdFramesShown = () => framesShown;

async function inflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function showFrame(buffer) {
  const bytes = new Uint8Array(buffer);
  const name = bytes[0] === 0 ? 'mono' : 'color';
  const runs = [];
  for (let i = 0; i < bytes[1]; i++) runs.push([bytes[2 + 2 * i], bytes[3 + 2 * i]]);
  const pixels = await inflate(bytes.subarray(2 + 2 * runs.length));
  const width = SIZES[name][0];
  const ctx = canvases[name].getContext('2d');
  let at = 0;
  for (const [first, count] of runs) {
    const image = ctx.createImageData(width, count);
    const out = image.data;
    for (let p = 0; p < width * count; p++) {
      let r, g, b;
      if (name === 'mono') [r, g, b] = pixels[at++] ? MONO_LIT : MONO_DARK;
      else { r = pixels[at++]; g = pixels[at++]; b = pixels[at++]; }
      out[4 * p] = r; out[4 * p + 1] = g; out[4 * p + 2] = b; out[4 * p + 3] = 255;
    }
    ctx.putImageData(image, 0, first);
  }
  framesShown++;
  window.dispatchEvent(new CustomEvent('lcdframe', { detail: name }));
}

function showState(state) {
  for (const name of ['mono', 'color']) {
    const s = state[name];
    if (!s) continue;
    const section = document.querySelector(`.device[data-device="${name}"]`);
    const plug = section.querySelector('.plug');
    plug.textContent = s.attached ? '' : '(not attached)';
    plug.classList.toggle('unplugged', !s.attached);
    section.querySelector('.owner').textContent = s.owner ? `- ${s.owner}` : '- no applet';
    for (const b of section.querySelectorAll('button'))
      b.classList.toggle('down', (s.buttons & Number(b.dataset.bit)) !== 0);
  }
}

// ---- the connection, with backoff ----

let socket = null;
let retryMs = 500;
let lostTimer = null;
let generation = 0;
let lastHeard = 0;
// The emulator says something at least every 15 s; a connection silent for
// longer than this is dead (a tablet that slept, a network that went).
const SILENT_MS = 40000;

function setLost(lost) {
  // "reconnecting" only once the connection has been gone for 2 s.
  if (lost && !lostTimer) lostTimer = setTimeout(() => { document.getElementById('status').hidden = false; }, 2000);
  if (!lost) {
    clearTimeout(lostTimer);
    lostTimer = null;
    document.getElementById('status').hidden = true;
  }
}

function connect() {
  const mine = ++generation;
  let chain = Promise.resolve();
  const ws = new WebSocket(`${location.protocol === 'https:' ? 'wss:' : 'ws:'}//${location.host}/ws`);
  ws.binaryType = 'arraybuffer';
  socket = ws;
  ws.onopen = () => { retryMs = 500; lastHeard = Date.now(); setLost(false); };
  ws.onmessage = (event) => {
    if (mine !== generation) return;
    lastHeard = Date.now();
    // Frames are applied in the order they came, each after the one before.
    if (typeof event.data === 'string') {
      const state = JSON.parse(event.data);
      chain = chain.then(() => showState(state));
    } else {
      chain = chain.then(() => showFrame(event.data)).catch(() => ws.close());
    }
  };
  ws.onclose = () => {
    if (mine !== generation) return;
    socket = null;
    releaseAll();
    setLost(true);
    setTimeout(connect, retryMs);
    retryMs = Math.min(5000, retryMs * 2);
  };
}

// Gives up a connection that went silent and starts a new one at once: a
// dead one may take minutes to report its close.
function reconnectNow() {
  if (socket) {
    socket.onclose = null;
    socket.close();
    socket = null;
  }
  releaseAll();
  setLost(true);
  retryMs = 500;
  connect();
}
setInterval(() => {
  if (socket && socket.readyState === WebSocket.OPEN && Date.now() - lastHeard > SILENT_MS) reconnectNow();
}, 5000);
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible' && socket && Date.now() - lastHeard > SILENT_MS / 2) reconnectNow();
});

function send(text) {
  if (socket && socket.readyState === WebSocket.OPEN) socket.send(text);
}

// ---- soft buttons: pointer, touch and keys ----

const held = new Set();  // "mono 4", held by this page
function press(device, button) {
  const key = `${device} ${button}`;
  if (held.has(key)) return;
  held.add(key);
  send(`press ${key}`);
}
function release(device, button) {
  const key = `${device} ${button}`;
  if (!held.delete(key)) return;
  send(`release ${key}`);
}
function releaseAll() {
  for (const key of [...held]) { held.delete(key); send(`release ${key}`); }
}

for (const b of document.querySelectorAll('button[data-device]')) {
  const { device, button } = b.dataset;
  b.addEventListener('pointerdown', (e) => {
    if (e.button !== 0) return;
    b.setPointerCapture(e.pointerId);
    press(device, button);
    e.preventDefault();
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
    b.addEventListener(type, () => release(device, button));
  b.addEventListener('contextmenu', (e) => e.preventDefault());
}

window.addEventListener('keydown', (e) => {
  const target = KEYS[e.key];
  if (!target || e.ctrlKey || e.altKey || e.metaKey) return;
  e.preventDefault();
  if (!e.repeat) press(...target);
});
window.addEventListener('keyup', (e) => {
  const target = KEYS[e.key];
  if (target) release(...target);
});
// A button held while the page loses the focus would stay down.
window.addEventListener('blur', releaseAll);

// ---- keeping the screen on ----

let wakeLock = null;
async function keepAwake() {
  if (document.visibilityState !== 'visible' || wakeLock) return;
  try {
    wakeLock = await navigator.wakeLock.request('screen');
    wakeLock.addEventListener('release', () => { wakeLock = null; });
  } catch (e) {
    // Refused (a battery saver, a policy): the device's timeout applies.
  }
}
if (window.isSecureContext && 'wakeLock' in navigator) {
  document.addEventListener('visibilitychange', keepAwake);
  keepAwake();
} else if (!kiosk) {
  document.getElementById('wake').hidden = false;
}

connect();
