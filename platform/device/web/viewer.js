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

// ---- Pen ----
let penDown = false;
let moveInFlight = false;
let pendingMove = null;

function screenPoint(event) {
  const box = screenCanvas.getBoundingClientRect();
  return {
    x: Math.floor((event.clientX - box.left) / zoom),
    y: Math.floor((event.clientY - box.top) / zoom),
  };
}

function sendMove() {
  if (moveInFlight || pendingMove === null) return;
  const point = pendingMove;
  pendingMove = null;
  moveInFlight = true;
  api('pen', { action: 'move', x: point.x, y: point.y }).finally(() => {
    moveInFlight = false;
    sendMove();
  });
}

screenCanvas.addEventListener('mousedown', (event) => {
  if (event.button !== 0) return;
  event.preventDefault();
  penDown = true;
  const point = screenPoint(event);
  api('pen', { action: 'down', x: point.x, y: point.y });
});
window.addEventListener('mousemove', (event) => {
  if (!penDown) return;
  pendingMove = screenPoint(event);
  sendMove();
});
window.addEventListener('mouseup', (event) => {
  if (!penDown) return;
  penDown = false;
  pendingMove = null;
  const point = screenPoint(event);
  api('pen', { action: 'up', x: point.x, y: point.y });
});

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
    api('key', { name, state });
  });
}

for (const button of document.querySelectorAll('[data-key]')) {
  button.addEventListener('mousedown', () => api('button', { name: button.dataset.key, state: 'down' }));
  button.addEventListener('mouseup', () => api('button', { name: button.dataset.key, state: 'up' }));
}
document.getElementById('rotate').addEventListener('click', () => api('rotate', {}));
document.getElementById('power').addEventListener('click', () => api('power', {}));

api('info').then((info) => {
  fitScreen(info.width, info.height);
  listen();
}).catch((error) => {
  statusLine.textContent = String(error);
});
