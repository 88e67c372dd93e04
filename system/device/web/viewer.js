// The device's web viewer: shows the live screen, turns clicks and drags on
// it into pen input and keys into key input, and drives the hardware
// buttons. Every call carries the token from the page's own address.
'use strict';

const token = new URLSearchParams(location.search).get('token') || '';
const screenCanvas = document.getElementById('screen');
const screenContext = screenCanvas.getContext('2d');
const statusLine = document.getElementById('status');
let zoom = 1;
let shownFrame = 0;
let wantedFrame = 0;
let loading = false;

function api(path, body) {
  return fetch('/api/' + path, {
    method: body === undefined ? 'GET' : 'POST',
    headers: { 'X-Voltora-Token': token, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  }).then((response) => {
    if (!response.ok) throw new Error(path + ': ' + response.status);
    return response.json();
  });
}

function fitScreen(width, height) {
  // The small screen is shown twice its size, the large one as it is.
  zoom = width <= 240 || height <= 240 ? 2 : 1;
  screenCanvas.width = width;
  screenCanvas.height = height;
  screenCanvas.style.width = width * zoom + 'px';
  screenCanvas.style.height = height * zoom + 'px';
}

// Fetches the newest frame and draws it into the screen's canvas; a frame
// announced while one loads is fetched right after it, so the picture is
// never more than one frame behind. Each frame is fetched once and decoded
// off the page's thread (createImageBitmap): an <img> given the address
// again would fetch it a second time, since the device forbids caching.
function loadFrame() {
  if (loading || wantedFrame <= shownFrame) return;
  loading = true;
  const asked = wantedFrame;
  let frame = asked;
  fetch('/api/screen.png?frame=' + asked, { headers: { 'X-Voltora-Token': token } })
    .then((response) => {
      if (!response.ok) throw new Error('screen: ' + response.status);
      // The device captures its newest frame, which may be newer than the
      // one asked for.
      frame = Math.max(asked, Number(response.headers.get('X-Voltora-Frame')) || 0);
      return response.blob();
    })
    .then((blob) => createImageBitmap(blob))
    .then((bitmap) => {
      if (bitmap.width !== screenCanvas.width || bitmap.height !== screenCanvas.height) fitScreen(bitmap.width, bitmap.height);
      screenContext.drawImage(bitmap, 0, 0);
      bitmap.close();
      shownFrame = frame;
      screenCanvas.dataset.frame = String(frame);
      loading = false;
      loadFrame();
    })
    .catch(() => {
      loading = false;
      statusLine.textContent = 'the device did not send its screen';
    });
}

function listen() {
  const events = new EventSource('/api/events?token=' + encodeURIComponent(token));
  events.onmessage = (event) => {
    wantedFrame = Math.max(wantedFrame, Number(event.data));
    statusLine.textContent = 'frame ' + wantedFrame;
    loadFrame();
  };
  // The power off shows on the handheld as well as by the dark screen.
  events.addEventListener('display', (event) => {
    const off = event.data === 'off';
    document.getElementById('handheld').classList.toggle('display-off', off);
    document.getElementById('power').setAttribute('aria-pressed', off ? 'true' : 'false');
    document.getElementById('power').title = off ? 'The display is off: tap the screen or press a key' : 'Power';
  });
  events.onerror = () => {
    statusLine.textContent = 'the device is not answering';
  };
}

// ---- Input ----
// Pen, keys and buttons leave in the order the user made them: events wait
// in one queue, at most one batch is on its way, and each batch carries the
// page's stream id and the next number, which the device applies in order
// and never twice. Moves waiting behind a batch collapse into the newest.
const input = {
  stream: Array.from(crypto.getRandomValues(new Uint8Array(12)), (b) => b.toString(16).padStart(2, '0')).join(''),
  seq: 0,
  queue: [],
  sending: false,
};

function sendInput(event) {
  const last = input.queue.at(-1);
  if (event.type === 'pen' && event.action === 'move' && last && last.type === 'pen' && last.action === 'move') {
    input.queue[input.queue.length - 1] = event;
  } else {
    input.queue.push(event);
  }
  flushInput();
}

function flushInput() {
  if (input.sending || input.queue.length === 0) return;
  input.sending = true;
  const events = input.queue.splice(0, input.queue.length);
  input.seq += 1;
  api('input', { stream: input.stream, seq: input.seq, events })
    .catch((error) => {
      statusLine.textContent = String(error);
    })
    .finally(() => {
      input.sending = false;
      flushInput();
    });
}

// Pointer events, so that a mouse, a pen and a finger all write as the
// handheld's stylus. The pointer is captured while down, so a stroke that
// leaves the screen still ends; its points are kept on the screen.
let penPointer = null;

function screenPoint(event) {
  const box = screenCanvas.getBoundingClientRect();
  const clamp = (value, size) => Math.min(Math.max(value, 0), size - 1);
  return {
    x: clamp(Math.floor((event.clientX - box.left) / zoom), screenCanvas.width),
    y: clamp(Math.floor((event.clientY - box.top) / zoom), screenCanvas.height),
  };
}

function pen(action, event) {
  const point = screenPoint(event);
  sendInput({ type: 'pen', action, x: point.x, y: point.y });
}

screenCanvas.addEventListener('pointerdown', (event) => {
  if (event.button !== 0 || penPointer !== null) return;
  event.preventDefault();
  penPointer = event.pointerId;
  screenCanvas.setPointerCapture(event.pointerId);
  pen('down', event);
});
screenCanvas.addEventListener('pointermove', (event) => {
  if (event.pointerId === penPointer) pen('move', event);
});
for (const type of ['pointerup', 'pointercancel']) {
  screenCanvas.addEventListener(type, (event) => {
    if (event.pointerId !== penPointer) return;
    penPointer = null;
    pen('up', event);
  });
}

// ---- Keys and buttons ----
const keyNames = {
  ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right', Enter: 'Enter',
  Escape: 'Escape', Backspace: 'Back', Tab: 'Tab', Delete: 'Delete', ' ': 'Space',
  Shift: 'Shift', Control: 'Control', Home: 'Home', End: 'End',
};

function keyName(event) {
  if (keyNames[event.key]) return keyNames[event.key];
  if (/^F([1-9]|1[0-2])$/.test(event.key)) return event.key;
  if (/^[a-zA-Z0-9]$/.test(event.key)) return event.key.toUpperCase();
  return null;
}

for (const [type, state] of [['keydown', 'down'], ['keyup', 'up']]) {
  window.addEventListener(type, (event) => {
    const name = keyName(event);
    if (name === null || event.target.tagName === 'BUTTON' && event.key === 'Enter') return;
    event.preventDefault();
    if (event.repeat && state === 'down') return;
    sendInput({ type: 'key', name, state });
  });
}

for (const button of document.querySelectorAll('[data-key]')) {
  let held = null;
  button.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 || held !== null) return;
    held = event.pointerId;
    button.setPointerCapture(event.pointerId);
    sendInput({ type: 'button', name: button.dataset.key, state: 'down' });
  });
  for (const type of ['pointerup', 'pointercancel']) {
    button.addEventListener(type, (event) => {
      if (event.pointerId !== held) return;
      held = null;
      sendInput({ type: 'button', name: button.dataset.key, state: 'up' });
    });
  }
}
document.getElementById('rotate').addEventListener('click', () => api('rotate', {}));
document.getElementById('power').addEventListener('click', () => api('power', {}));

api('info').then((info) => {
  fitScreen(info.width, info.height);
  listen();
}).catch((error) => {
  statusLine.textContent = String(error);
});
