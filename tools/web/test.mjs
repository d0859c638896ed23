// The browser build played in headless Chromium with a phone's metrics (390x844, touch), over the
// DevTools protocol: load, the first-run walk-through by touch, level 1 steered by a drag, the
// slow motion on lift, the player's data kept across a killed browser and a reload, the second
// visit from the service worker's cache; screenshots against the native game's, and the budgets.
// The native program (build/release/vexar-raid) shows the way: the walk-through's controls and
// the reference pictures come from its automation, so the two builds must agree.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from './serve.mjs';
import { launch } from './cdp.mjs';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const WEB = path.join(ROOT, 'build/web');
const NATIVE = process.env.VEXAR_NATIVE || path.join(ROOT, 'build/release/vexar-raid');
const OUT = path.join(ROOT, 'build/web-test');
const PHONE = { width: 390, height: 844 };
const BUDGET = { downloadBytes: 6e6, firstFrameMs: 3000, fps: 55 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let passed = 0, failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passed++; else failed++;
  return ok;
}

// ---- PNG, just enough to compare pictures: 8-bit RGB(A), no interlace.
function readPng(buf) {
  let pos = 8, w = 0, h = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') { w = data.readUInt32BE(0); h = data.readUInt32BE(4); type = data[9]; }
    if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = w * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(h * stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? px[y * stride + x - bpp] : 0, b = y ? px[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y ? px[(y - 1) * stride + x - bpp] : 0;
      let v = src[x];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + x] = v & 255;
    }
  }
  return { w, h, bpp, px };
}
// Mean colour of each cell of a GW x GH grid over the rectangle (x, y, w, h) of the picture.
function grid(img, [x0, y0, rw, rh], GW = 36, GH = 64) {
  const out = new Float64Array(GW * GH * 3);
  for (let gy = 0; gy < GH; gy++) for (let gx = 0; gx < GW; gx++) {
    let r = 0, g = 0, b = 0, n = 0;
    const xa = Math.floor(x0 + gx * rw / GW), xb = Math.floor(x0 + (gx + 1) * rw / GW);
    const ya = Math.floor(y0 + gy * rh / GH), yb = Math.floor(y0 + (gy + 1) * rh / GH);
    for (let y = ya; y < yb; y++) for (let x = xa; x < xb; x++) {
      const i = (y * img.w + x) * img.bpp;
      r += img.px[i]; g += img.px[i + 1]; b += img.px[i + 2]; n++;
    }
    const k = (gy * GW + gx) * 3;
    out[k] = r / n; out[k + 1] = g / n; out[k + 2] = b / n;
  }
  return out;
}
// Mean absolute difference of two grids, 0..255.
const gridDiff = (a, b) => a.reduce((s, v, i) => s + Math.abs(v - b[i]), 0) / a.length;

// ---- The native game through its automation: the walk-through's controls and reference pictures.
async function nativeWalk() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'vexar-native-'));
  const p = spawn(NATIVE, ['--headless', '--automation', '--data-dir', data], { stdio: ['pipe', 'pipe', 'ignore'] });
  let buf = '';
  const waiting = [];
  p.stdout.on('data', (d) => {
    buf += d;
    let i;
    while ((i = buf.indexOf('\n')) >= 0) { const line = buf.slice(0, i); buf = buf.slice(i + 1); waiting.shift()(JSON.parse(line)); }
  });
  const op = (o) => new Promise((r) => { waiting.push(r); p.stdin.write(JSON.stringify(o) + '\n'); });
  const taps = {};  // control path -> canvas point
  const shots = {};
  await op({ op: 'step', frames: 120 });
  shots.home = path.join(OUT, 'native-home.png');
  fs.rmSync(shots.home, { force: true });
  await op({ op: 'screenshot', file: shots.home });
  for (let i = 0; i < 40; i++) {
    const s = await op({ op: 'state' });
    if (s.screen === 'GAMEPLAY') break;
    if (s.tutTarget) {
      const c = await op({ op: 'click', path: s.tutTarget });
      if (c.ok) taps[s.tutTarget] = [c.x, c.y];
    }
    await op({ op: 'step', frames: 60 });
  }
  p.stdin.end();
  await new Promise((r) => p.on('exit', r));
  return { taps, shots };
}

// ---- The browser.
async function openPage(browser) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const S = (m, p) => browser.send(m, p, sessionId);
  const page = { S, sessionId, bytes: 0, fromWorker: 0, responses: 0, errors: [] };
  browser.on((m) => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Network.loadingFinished') page.bytes += m.params.encodedDataLength;
    if (m.method === 'Network.responseReceived') { page.responses++; if (m.params.response.fromServiceWorker) page.fromWorker++; }
    if (m.method === 'Runtime.exceptionThrown') page.errors.push(m.params.exceptionDetails.text);
    if (m.method === 'Runtime.consoleAPICalled') {
      const text = m.params.args.map((a) => a.value ?? '').join(' ');
      if (/\[(\x1b\[[0-9;]*m)?(warning|error|critical)/.test(text)) gameWarnings.push(text.trim());
    }
  });
  await S('Runtime.enable');
  await S('Page.enable');
  await S('Network.enable');
  await S('Emulation.setDeviceMetricsOverride', { ...PHONE, deviceScaleFactor: 1, mobile: true });
  await S('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  // Each display frame's script time: the game's frames run in animation-frame callbacks.
  await S('Page.addScriptToEvaluateOnNewDocument', { source: `
    window.vexarFrames = [];
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => {
      const a = performance.now(); cb(t); const b = performance.now();
      if (window.vexarStarted && window.vexarFrames.length < 100000) window.vexarFrames.push([a, b - a]);
    });` });
  return page;
}
async function evaluate(page, expression) {
  const r = await page.S('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
}
// The game's read-only answers (as its automation's): `state`, `ui`, `point`.
async function inspect(page, q) {
  const line = JSON.stringify(JSON.stringify(q));
  const r = await evaluate(page, `window.vexarStarted && Module._vexar_web_inspect ?
    Module.UTF8ToString(Module.ccall('vexar_web_inspect', 'number', ['string'], [${line}])) : 'null'`);
  return JSON.parse(r);
}
const state = async (page) => { const s = await inspect(page, { op: 'state' }); return s && s.ok !== false ? s : null; };
// The page point of a canvas point, or of the middle of the visible control at `target`.
async function pagePoint(page, where) {
  let [x, y] = Array.isArray(where) ? where : [null, null];
  if (!Array.isArray(where)) {
    const ui = await inspect(page, { op: 'ui' });
    const el = (ui.elements || []).find((e) => e.path === where);
    if (!el) return null;
    x = el.rect.x + el.rect.w / 2; y = el.rect.y + el.rect.h / 2;
  }
  const p = await inspect(page, { op: 'point', x, y });
  return [p.x, p.y];
}
// The path of the visible control whose path ends with `suffix`.
async function controlPath(page, suffix) {
  const ui = await inspect(page, { op: 'ui' });
  const el = (ui.elements || []).find((e) => e.path.endsWith(suffix));
  return el ? el.path : null;
}
// Taps the control whose path ends with `suffix` once it is on screen (within `ms`).
async function tapControl(page, suffix, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const where = await controlPath(page, suffix);
    if (where) { await tap(page, await pagePoint(page, where)); return true; }
    if (Date.now() > end) return false;
    await sleep(200);
  }
}
async function waitFor(page, pred, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await state(page);
    if (s && pred(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(s).slice(0, 400)}`);
    await sleep(100);
  }
}
const touch = (page, type, pts) => page.S('Input.dispatchTouchEvent', { type, touchPoints: pts.map(([x, y]) => ({ x, y })) });
async function tap(page, pt) {
  await touch(page, 'touchStart', [pt]);
  await sleep(80);
  await touch(page, 'touchEnd', []);
}
async function screenshot(page, name) {
  const { data } = await page.S('Page.captureScreenshot', { format: 'png' });
  const file = path.join(OUT, name);
  fs.writeFileSync(file, Buffer.from(data, 'base64'));
  return file;
}
function compare(webFile, nativeFile, what, tolerance = 12) {
  const web = readPng(fs.readFileSync(webFile)), nat = readPng(fs.readFileSync(nativeFile));
  const d = gridDiff(grid(web, [0, 0, web.w, web.h]), grid(nat, [0, 0, nat.w, nat.h]));
  check(d <= tolerance, `${what} looks as the native game's (mean difference ${d.toFixed(1)} of 255, at most ${tolerance})`);
}

const gameWarnings = [];  // the game's own warnings and errors (its log), on every page
let page_ = null;  // the page open now, for a picture when something fails
async function main() {
  fs.rmSync(OUT, { recursive: true, force: true });
  fs.mkdirSync(OUT, { recursive: true });
  if (!fs.existsSync(path.join(WEB, 'game.wasm'))) throw new Error('build/web is not built (make web)');
  if (!fs.existsSync(NATIVE)) throw new Error(`${NATIVE} is not built (make build)`);
  const native = await nativeWalk();
  check(Object.keys(native.taps).length >= 10, `the native walk-through shows ${Object.keys(native.taps).length} controls`);

  const { server, stats, port } = await serve(WEB);
  const url = `http://127.0.0.1:${port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vexar-chromium-'));
  let browser = await launch({ userDataDir: profile });
  try {
    // First visit.
    let page = await openPage(browser);
    page_ = page;
    await page.S('Page.navigate', { url });
    let s = await waitFor(page, (x) => x.screen === 'HOME' && x.tutTarget, 30000, 'the home screen');
    const firstFrame = await evaluate(page, 'new Promise((r) => { const f = () => window.vexarFrames.length ? r(window.vexarFrames[0][0]) : setTimeout(f, 20); f(); })');
    check(firstFrame <= BUDGET.firstFrameMs, `first frame ${Math.round(firstFrame)} ms after navigation (at most ${BUDGET.firstFrameMs})`);
    // Compared with the native picture at the native canvas's shape (9:16), then back to the phone's.
    await page.S('Emulation.setDeviceMetricsOverride', { width: 450, height: 800, deviceScaleFactor: 1, mobile: true });
    await sleep(1500);
    compare(await screenshot(page, 'web-home-9x16.png'), native.shots.home, 'the home screen');
    await page.S('Emulation.setDeviceMetricsOverride', { ...PHONE, deviceScaleFactor: 1, mobile: true });
    await sleep(500);
    await screenshot(page, 'web-home.png');
    const firstBytes = page.bytes;

    // The walk-through by touch, on the controls the native game lifts.
    let steps = 0, purchase = null;
    for (let i = 0; i < 40 && s.screen !== 'GAMEPLAY'; i++) {
      const target = s.tutTarget;
      if (!target) { s = await waitFor(page, (x) => x.tutTarget || x.screen === 'GAMEPLAY', 15000, 'the next step'); continue; }
      if (!check(native.taps[target], `step ${s.tutStep}: ${target} is a control the native walk-through lifted`)) break;
      await sleep(1000);  // as the native walk: the popup's or screen's opening has run its course
      const before = await state(page);
      const pt = await pagePoint(page, target);
      if (!check(pt, `step ${s.tutStep}: ${target} is on screen at ${pt && pt.map(Math.round)}`)) break;
      await tap(page, pt);
      s = await waitFor(page, (x) => x.tutStep !== before.tutStep || x.tutTarget !== target || x.screen !== before.screen,
        15000, `a response to the tap on ${target}`);
      steps++;
      if (before.screen === 'SHOP' && s.coins < before.coins) purchase = { coins: s.coins, tutStep: s.tutStep };
    }
    check(steps >= 10, `${steps} walk-through steps taken by touch`);
    s = await waitFor(page, (x) => x.screen === 'GAMEPLAY' && x.gameState === 'PLAY', 20000, 'level 1 in play');
    check(s.level === 1, 'level 1 started');
    await sleep(1500);
    await screenshot(page, 'web-level1.png');

    // Steering: a drag from the ship's place moves the ship as far (100 canvas px = 1 unit).
    s = await state(page);
    const x0 = s.ship.x, start = await pagePoint(page, [360, 1000]), end = await pagePoint(page, [510, 1000]);
    await touch(page, 'touchStart', [start]);
    for (let k = 1; k <= 10; k++) { await touch(page, 'touchMove', [[start[0] + (end[0] - start[0]) * k / 10, start[1]]]); await sleep(30); }
    await sleep(400);
    s = await state(page);
    check(Math.abs(s.ship.x - x0 - 1.5) < 0.4 && s.timeScale === 1, `the ship follows the drag (moved ${(s.ship.x - x0).toFixed(2)} of 1.5; time scale ${s.timeScale})`);
    // Steady play: frames and their script time while the finger holds.
    await evaluate(page, 'window.vexarFrames = []');
    await sleep(3000);
    const frames = await evaluate(page, 'window.vexarFrames');
    const span = (frames[frames.length - 1][0] - frames[0][0]) / 1000;
    const fps = (frames.length - 1) / span;
    const script = frames.map((f) => f[1]).sort((a, b) => a - b);
    const median = script[Math.floor(script.length / 2)], p95 = script[Math.floor(script.length * 0.95)];
    check(fps >= BUDGET.fps, `play at ${fps.toFixed(1)} frames a second; script ${median.toFixed(2)} ms a frame (95%: ${p95.toFixed(2)} ms)`);
    await screenshot(page, 'web-steer.png');
    await touch(page, 'touchEnd', []);
    // The walk-through's fight neither slows nor pauses (its overlay holds the screen); at the
    // first hit its last step asks for the rocket, and the level then plays as any other.
    s = await waitFor(page, (x) => x.tutTarget && x.tutTarget.endsWith('/btnRocket'), 30000, 'the walk-through to ask for the rocket');
    const rocket = s.tutTarget && await pagePoint(page, s.tutTarget);
    if (check(rocket, `the walk-through's rocket button is on screen (${s.tutTarget})`)) await tap(page, rocket);
    s = await waitFor(page, (x) => !x.tutTarget && x.gameState === 'PLAY', 15000, 'the walk-through to end in play');
    await touch(page, 'touchStart', [start]);
    for (let k = 1; k <= 5; k++) { await touch(page, 'touchMove', [[start[0] - 10 * k, start[1]]]); await sleep(30); }
    await sleep(300);
    await touch(page, 'touchEnd', []);
    await sleep(500);
    s = await state(page);
    check(s.timeScale < 1, `lifting the finger slows the game (time scale ${s.timeScale.toFixed(2)}, walk-through step ${s.tutStep})`);
    await screenshot(page, 'web-lift.png');

    // Hidden page: play pauses.
    await evaluate(page, 'Module._vexar_web_visibility(1), Module._vexar_web_visibility(0), 0');
    s = await state(page);
    check(s.panel && s.panel !== 'none', `a hidden page pauses play (panel ${s.panel})`);
    await sleep(300);
    await screenshot(page, 'web-pause.png');

    // A minute more of level 1 by touch: RESUME, then the finger sweeps the ship across the field;
    // a hit is continued by watching the rewarded video (at most three).
    if (!check(await tapControl(page, '/btnResume', 2000), 'the pause panel\'s RESUME is on screen')) throw new Error('no RESUME');
    s = await waitFor(page, (x) => x.panel === 'none' && x.gameState === 'PLAY', 5000, 'play to resume');
    const played = Date.now(), score0 = s.score;
    let continues = 0, resumed = 0;
    // WEB_PLAY_WHOLE=1 plays on to the level's end (minutes; not in CI).
    const whole = process.env.WEB_PLAY_WHOLE === '1', playFor = whole ? 1200000 : 60000, maxContinues = whole ? 60 : 3;
    while (Date.now() - played < playFor) {
      await touch(page, 'touchStart', [await pagePoint(page, [360, 1000])]);
      for (let k = 0; Date.now() - played < playFor; k++) {
        const [cx, cy] = [360 + 250 * Math.sin(k / 25), 1000 + 120 * Math.sin(k / 40)];
        await touch(page, 'touchMove', [await pagePoint(page, [cx, cy])]);
        await sleep(30);
        if (k % 20 === 0) {
          s = await state(page);
          if (s.panel !== 'none' || s.gameState !== 'PLAY') break;
        }
      }
      await touch(page, 'touchEnd', []);
      s = await state(page);
      if (s.panel !== 'saveme' || continues === maxContinues) break;
      continues++;
      if (!await tapControl(page, '/btnShowVideo', 3000) || !await tapControl(page, '/btnCollect', 40000)) break;
      s = await waitFor(page, (x) => (x.panel === 'none' && x.gameState === 'PLAY') || x.gameState === 'NEXTLEVEL', 10000, 'play after the continue');
      resumed++;
      if (s.gameState === 'NEXTLEVEL') break;
    }
    if (whole) {
      // The victory sequence may show an interstitial first: its close button, once it counts down.
      const end = Date.now() + 40000;
      while (Date.now() < end) {
        s = await state(page);
        if (['victory', 'gameover', 'saveme'].includes(s.panel)) break;
        if (s.ad && s.ad.kind === 'interstitial' && s.ad.canClose) await tapControl(page, 'AdOverlay/btnClose', 2000);
        await sleep(500);
      }
    }
    await sleep(1500);
    await screenshot(page, 'web-level1-end.png');
    if (whole) check(s.panel === 'victory', `level 1 won by touch after ${continues} continues`);
    check(s.score > score0 && resumed === continues,
      `level 1 played by touch for ${((Date.now() - played) / 1000).toFixed(0)} s: score ${score0} → ${s.score}, ${continues} continues by video (${resumed} back in play), panel ${s.panel}`);

    // Killed browser right after the purchase's write: the data is there at the next start.
    check(purchase, `the walk-through's upgrade was bought (coins ${purchase && purchase.coins})`);
    await evaluate(page, 'new Promise((r) => { const f = () => Module.storageIdle() ? r(0) : setTimeout(f, 10); f(); })');
    const kept = await state(page);
    await browser.kill();
    browser = await launch({ userDataDir: profile });
    page = page_ = await openPage(browser);
    stats.bytes = 0;
    await page.S('Page.navigate', { url });
    s = await waitFor(page, (x) => x.screen === 'HOME', 30000, 'the home screen after a restart');
    check(s.coins === kept.coins && s.tutStep >= 10,
      `after the browser was killed: coins ${s.coins} (${kept.coins} before), walk-through at step ${s.tutStep}`);
    // Second visit: served by the service worker's cache.
    check(page.fromWorker >= 3 && stats.bytes < 100000,
      `second visit: ${page.fromWorker} of ${page.responses} responses from the service worker, ${stats.bytes} bytes from the server`);
    // Reload: still kept.
    await page.S('Page.reload', {});
    await sleep(500);
    s = await waitFor(page, (x) => x.screen === 'HOME', 30000, 'the home screen after a reload');
    check(s.coins === kept.coins && s.tutStep >= 10, `after a reload: coins ${s.coins}, walk-through at step ${s.tutStep}`);
    await screenshot(page, 'web-reload.png');
    check(firstBytes <= BUDGET.downloadBytes, `first visit downloaded ${(firstBytes / 1e6).toFixed(2)} MB compressed (at most 6)`);
    check(page.errors.length === 0, `no script errors${page.errors.length ? ': ' + page.errors.join('; ') : ''}`);
    // A sound, font or picture the package lacks or the libraries cannot read shows here.
    check(gameWarnings.length === 0, `the game logged no warning${gameWarnings.length ? ': ' + gameWarnings.slice(0, 5).join(' | ') : ''}`);
    console.log(`budgets: download ${(firstBytes / 1e6).toFixed(2)} MB, first frame ${Math.round(firstFrame)} ms, ${fps.toFixed(1)} fps, script ${median.toFixed(2)} ms/frame (p95 ${p95.toFixed(2)})`);
  } catch (e) {
    try { await screenshot(page_, 'web-failed.png'); } catch { /* no page */ }
    throw e;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const watchdog = setTimeout(() => { console.log('FAIL the browser test took too long'); process.exit(1); },
  process.env.WEB_PLAY_WHOLE === '1' ? 1800000 : 300000);
main().catch((e) => { check(false, e.stack || String(e)); }).finally(() => {
  clearTimeout(watchdog);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
});
