// The browser build, played in Debian's Chromium (headless, SwiftShader's
// WebGL2), driven over its debugging port on 127.0.0.1 with node's own
// WebSocket: the menu draws, the first tap starts the sound, the pop-it card
// opens the board, the house card closes, a bubble pops, the picture is not
// blank, and a stored preference is still there after a reload.
//   node --experimental-websocket tests/web/browser_test.mjs build/web [screenshot.png]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, extname, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';

const root = resolve(process.argv[2] || 'build/web');
const shotPath = process.argv[3];
const W = 360, H = 640;
const fail = (msg) => { throw new Error(msg); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---------------------------------------------------------------- page server
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = join(root, name);
  if (!file.startsWith(root + '/') || !existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const pageUrl = `http://127.0.0.1:${server.address().port}/index.html?events`;

// ---------------------------------------------------------------- browser
const profile = mkdtempSync(join(tmpdir(), 'fidget-chromium-'));
const flags = [
  '--headless=new', '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0',
  `--user-data-dir=${profile}`, `--window-size=${W},${H}`,
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--disable-quic', '--no-default-browser-check', '--mute-audio', 'about:blank',
];
if (process.geteuid && process.geteuid() === 0) flags.unshift('--no-sandbox');
const chrome = spawn('chromium', flags, { stdio: ['ignore', 'ignore', 'pipe'] });
const devtools = await new Promise((res, rej) => {
  let text = '';
  const t = setTimeout(() => rej(new Error('chromium did not open its debugging port')), 30000);
  chrome.stderr.on('data', (d) => {
    text += d;
    const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) { clearTimeout(t); res(m[1]); }
  });
  chrome.on('exit', (c) => rej(new Error(`chromium exited (${c}): ${text.slice(-400)}`)));
});

let ws, nextId = 1;
const pending = new Map();
const consoleLines = [];
function connect(url) {
  return new Promise((res, rej) => {
    ws = new WebSocket(url);
    ws.onopen = res;
    ws.onerror = () => rej(new Error('cannot reach chromium over ' + url));
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.id && pending.has(msg.id)) {
        const { ok, ko } = pending.get(msg.id);
        pending.delete(msg.id);
        msg.error ? ko(new Error(JSON.stringify(msg.error))) : ok(msg.result);
      } else if (msg.method === 'Runtime.consoleAPICalled') {
        consoleLines.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      }
    };
  });
}
const send = (method, params = {}, sessionId) => new Promise((ok, ko) => {
  const id = nextId++;
  pending.set(id, { ok, ko });
  ws.send(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }));
});

async function evaluate(sid, expression) {
  const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true }, sid);
  if (r.exceptionDetails) fail('page script failed: ' + JSON.stringify(r.exceptionDetails).slice(0, 300));
  return r.result.value;
}
async function waitFor(sid, what, expression, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await evaluate(sid, expression);
    if (v) return v;
    if (Date.now() > end) fail(`timed out waiting for ${what}; console:\n${consoleLines.slice(-15).join('\n')}`);
    await sleep(100);
  }
}
const events = (sid) => evaluate(sid, `(() => { try {
  return new TextDecoder().decode(FS.readFile('/tmp/events.jsonl')).split('\\n').filter(Boolean).map(JSON.parse);
} catch (e) { return []; } })()`);
async function waitForEvent(sid, what, test, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const found = (await events(sid)).find(test);
    if (found) return found;
    if (Date.now() > end) fail(`timed out waiting for ${what}; console:\n${consoleLines.slice(-15).join('\n')}`);
    await sleep(100);
  }
}
// A tap at a point given as fractions of the canvas.
async function tap(sid, fx, fy) {
  const r = await evaluate(sid, `(() => { const b = document.getElementById('canvas').getBoundingClientRect();
    return [b.left, b.top, b.width, b.height]; })()`);
  const x = r[0] + fx * r[2], y = r[1] + fy * r[3];
  await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y }, sid);
  await send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 }, sid);
  // Held long enough to span frames even when software GL draws a few a second.
  await sleep(400);
  await send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 }, sid);
}

// How much of a PNG differs from its first pixel (0: one flat colour).
function varietyOf(png) {
  let p = 8, w = 0, h = 0, bpp = 0;
  const idat = [];
  while (p < png.length) {
    const len = png.readUInt32BE(p), type = png.toString('ascii', p + 4, p + 8), body = png.subarray(p + 8, p + 8 + len);
    if (type === 'IHDR') { w = body.readUInt32BE(0); h = body.readUInt32BE(4); bpp = body[9] === 6 ? 4 : 3; }
    if (type === 'IDAT') idat.push(body);
    p += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat)), stride = w * bpp, rows = [];
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < h; ++y) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      const pr = f === 1 ? a : f === 2 ? b : f === 3 ? (a + b) >> 1 : f === 4 ? ((pa, pb, pc) => pa <= pb && pa <= pc ? a : pb <= pc ? b : c)(Math.abs(b - c), Math.abs(a - c), Math.abs(a + b - 2 * c)) : 0;
      line[i] = (line[i] + pr) & 255;
    }
    rows.push(line); prev = line;
  }
  const colours = new Set();
  for (let y = 0; y < h; y += 4) for (let x = 0; x < w; x += 4) {
    const o = x * bpp; colours.add((rows[y][o] >> 3) << 10 | (rows[y][o + 1] >> 3) << 5 | rows[y][o + 2] >> 3);
  }
  return colours.size;
}

let code = 0, sid = null;
try {
  await connect(devtools);
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  ({ sessionId: sid } = await send('Target.attachToTarget', { targetId, flatten: true }));
  await send('Runtime.enable', {}, sid);
  await send('Page.enable', {}, sid);
  await send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 1, mobile: false }, sid);

  const t0 = Date.now();
  await send('Page.navigate', { url: pageUrl }, sid);
  await waitForEvent(sid, 'the menu', (e) => e.ev === 'scene.loaded' && e.name === 'menu');
  const firstFrame = await waitFor(sid, 'the first frame', 'Module.firstFrameMs || 0');
  console.log(`browser: first menu frame ${Math.round(firstFrame)} ms after the page started loading (${Date.now() - t0} ms here)`);
  await sleep(800);  // the menu's cards settle in

  // Browsers hold a page's sound until the player first touches it.
  const audioState = `(() => { for (const id in AL.contexts) return AL.contexts[id].audioCtx.state; return 'none'; })()`;
  const soundBefore = await evaluate(sid, audioState);
  if (soundBefore === 'none') fail('the game opened no sound device');

  // The pop-it card: the first card of the menu.
  await tap(sid, 0.27, 0.22);
  const soundAfter = await evaluate(sid, audioState);
  if (soundAfter !== 'running') fail(`the sound is ${soundAfter} after the first tap (it was ${soundBefore})`);
  await waitForEvent(sid, 'the pop-it board', (e) => e.ev === 'scene.loaded' && e.name === 'popit');
  // The house card comes up over the board; its cross closes it after two
  // seconds of game time (software GL draws slowly, so that is longer here).
  // The board takes no taps while the card is up, so a pop shows it closed.
  if (!(await events(sid)).some((e) => e.ev === 'ad.interstitial')) fail('no house card came up over the board');
  const pops = async () => (await events(sid)).filter((e) => e.ev === 'sound.play' && /^pop/.test(e.clip)).length;
  const end = Date.now() + 60000;
  while ((await pops()) === 0) {
    if (Date.now() > end) fail('no bubble popped: the house card stayed up or the tap missed the board');
    await tap(sid, 0.83, 0.22);  // the card's cross
    await sleep(300);
    await tap(sid, 0.5, 0.62);   // a bubble of the board
    await sleep(300);
  }
  await sleep(400);
  const shot = Buffer.from((await send('Page.captureScreenshot', { format: 'png' }, sid)).data, 'base64');
  if (shotPath) writeFileSync(shotPath, shot);
  const variety = varietyOf(shot);
  if (variety < 20) fail(`the screenshot is nearly blank (${variety} colours)`);
  console.log(`browser: a bubble popped; the picture has ${variety} colours`);

  // Whatever the game stored is still there after a reload in the same profile.
  const sets = (await events(sid)).filter((e) => e.ev === 'prefs.set');
  await waitFor(sid, 'the stores to settle', '!Module.fidgetPrefsPending()');
  const stored = await evaluate(sid, `new TextDecoder().decode(FS.readFile('/prefs/prefs.json'))`);
  if (!sets.length) fail('the game stored no preference on the way to a pop');
  const last = sets[sets.length - 1];
  await evaluate(sid, 'window.beforeReload = true');
  await send('Page.reload', {}, sid);
  await waitFor(sid, 'the game after the reload',
    `!window.beforeReload && typeof Module !== 'undefined' && Module.firstFrameMs > 0`);
  const again = JSON.parse(await evaluate(sid, `new TextDecoder().decode(FS.readFile('/prefs/prefs.json'))`));
  if (JSON.stringify(again[last.key]) !== JSON.stringify(last.value))
    fail(`"${last.key}" was ${JSON.stringify(last.value)} before the reload and ${JSON.stringify(again[last.key])} after (${stored})`);
  console.log(`browser: "${last.key}" = ${JSON.stringify(last.value)} survived the reload`);
} catch (e) {
  console.error('browser test failed: ' + e.message);
  code = 1;
  // The picture at the failure, next to where the passing one would go.
  if (sid && shotPath) {
    try {
      const d = (await send('Page.captureScreenshot', { format: 'png' }, sid)).data;
      writeFileSync(shotPath.replace(/\.png$/, '') + '-failed.png', Buffer.from(d, 'base64'));
    } catch (e2) {}
  }
} finally {
  try { ws && ws.close(); } catch (e) {}
  chrome.kill('SIGTERM');
  server.close();
  await sleep(300);
  rmSync(profile, { recursive: true, force: true });
}
process.exit(code);
