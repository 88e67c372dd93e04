// The device's web viewer: shows the live screen, turns clicks and drags on
// it into pen input and keys into key input, and drives the hardware
// buttons. Every call carries the token from the page's own address.
'use strict';

const token = new URLSearchParams(location.search).get('token') || '';
const screenCanvas = document.getElementById('screen');
const screenContext = screenCanvas.getContext('2d');
const statusLine = document.getElementById('status');
let zoom = 1;

// The device's verbs (GET /api/verbs): name, method and address of each.
// Every call is built from that list; a verb it does not hold is an error.
let verbs = null;

function request(verb, args) {
  const entry = verbs && verbs.get(verb);
  if (!entry) return Promise.reject(new Error('the device has no verb ' + verb));
  const post = entry.method === 'POST';
  const query = !post && args ? '?' + new URLSearchParams(args) : '';
  return fetch(entry.path + query, {
    method: entry.method,
    headers: { 'X-Voltora-Token': token, 'Content-Type': 'application/json' },
    body: post ? JSON.stringify(args || {}) : undefined,
  });
}

function api(verb, args) {
  return request(verb, args).then((response) => {
    if (!response.ok) throw new Error(verb + ': ' + response.status);
    return response.json();
  });
}

function loadVerbs() {
  return fetch('/api/verbs', { headers: { 'X-Voltora-Token': token } })
    .then((response) => {
      if (!response.ok) throw new Error('verbs: ' + response.status);
      return response.json();
    })
    .then((list) => {
      verbs = new Map(list.verbs.map((verb) => [verb.name, verb]));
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

// The device pushes the screen over the event stream: the whole screen
// when the stream opens, then the rectangle each change painted, as a PNG
// in base64 ("FRAME SCREENWIDTH SCREENHEIGHT LEFT TOP WIDTH HEIGHT PNG").
// Pictures are decoded off the page's thread as they arrive and painted in
// the order they came, each over what the canvas shows.
let painted = Promise.resolve();

function paintFrame(data) {
  const fields = data.split(' ');
  if (fields.length !== 8) return;
  const [frame, screenWidth, screenHeight, left, top, width, height] = fields.slice(0, 7).map(Number);
  // Browsers from before Uint8Array.fromBase64 decode through atob.
  const bytes = Uint8Array.fromBase64 ? Uint8Array.fromBase64(fields[7])
    : Uint8Array.from(atob(fields[7]), (c) => c.charCodeAt(0));
  const decoded = createImageBitmap(new Blob([bytes], { type: 'image/png' }));
  painted = Promise.all([decoded, painted])
    .then(([bitmap]) => {
      if (screenWidth !== screenCanvas.width || screenHeight !== screenCanvas.height) fitScreen(screenWidth, screenHeight);
      screenContext.drawImage(bitmap, left, top);
      bitmap.close();
      screenCanvas.dataset.frame = String(frame);
      screenCanvas.dataset.painted = [left, top, width, height].join(',');
      statusLine.textContent = 'frame ' + frame;
    })
    .catch(() => {
      statusLine.textContent = 'the device sent a picture the page cannot show';
    });
}

// Where the page stands with the device, for the person and for tests:
// live, lost (it does not answer; the stream tries again each second) or
// restarted (a device answers but refuses this page's token: it is a new
// one, and only the address it printed opens it).
function connection(state, text) {
  document.getElementById('handheld').dataset.connection = state;
  statusLine.textContent = text;
}

function listen() {
  const events = new EventSource(verbs.get('events').path + '?token=' + encodeURIComponent(token));
  events.onopen = () => connection('live', 'connected');
  events.addEventListener('frame', (event) => paintFrame(event.data));
  // The power off shows on the handheld as well as by the dark screen.
  events.addEventListener('display', (event) => {
    const off = event.data === 'off';
    document.getElementById('handheld').classList.toggle('display-off', off);
    document.getElementById('power').setAttribute('aria-pressed', off ? 'true' : 'false');
    document.getElementById('power').title = off ? 'The display is off: tap the screen or press a key' : 'Power';
  });
  // The device's own backlight (the host has none it can set) shows as a
  // dimmer picture: the brightness in percent the device keeps.
  events.addEventListener('backlight', (event) => {
    const percent = Math.min(Math.max(Number(event.data) || 0, 0), 100);
    screenCanvas.style.filter = percent < 100 ? 'brightness(' + percent / 100 + ')' : '';
    screenCanvas.dataset.backlight = String(percent);
  });
  events.onerror = () => {
    request('info')
      .then((response) => {
        if (response.status === 403) {
          events.close();
          connection('restarted', 'the device was restarted and no longer knows this page: open the address it printed');
        } else if (events.readyState === EventSource.CLOSED) {
          events.close();
          connection('lost', 'the device refused the screen (' + response.status + '): reload the page');
        }
      })
      .catch(() => {
        connection('lost', 'the device is gone: it stopped or does not answer (trying again)');
      });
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

loadVerbs().then(() => api('info')).then((info) => {
  fitScreen(info.width, info.height);
  listen();
}).catch((error) => {
  statusLine.textContent = String(error);
});
