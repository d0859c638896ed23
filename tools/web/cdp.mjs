// A small client for Chromium's DevTools protocol over --remote-debugging-pipe (file descriptors 3
// and 4, messages ended by a NUL byte): no debugging port and no WebSocket needed.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('chromium not found on PATH (make web-deps installs it)');
}

export async function launch({ userDataDir } = {}) {
  const dir = userDataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'vexar-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-default-browser-check', '--disable-extensions',
    '--mute-audio', '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${dir}`,
    '--remote-debugging-pipe', 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const proc = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  const out = proc.stdio[3], inp = proc.stdio[4];
  let nextId = 1, buf = Buffer.alloc(0);
  const pending = new Map(), listeners = [];
  inp.on('data', (d) => {
    buf = Buffer.concat([buf, d]);
    let end;
    while ((end = buf.indexOf(0)) >= 0) {
      const msg = JSON.parse(buf.subarray(0, end).toString());
      buf = buf.subarray(end + 1);
      if (msg.id && pending.has(msg.id)) {
        const { resolve, reject, method } = pending.get(msg.id);
        pending.delete(msg.id);
        if (msg.error) reject(new Error(`${method}: ${msg.error.message}`)); else resolve(msg.result);
      } else if (msg.method) {
        for (const l of listeners) l(msg);
      }
    }
  });
  const exited = new Promise((r) => proc.on('exit', r));
  function send(method, params = {}, sessionId) {
    const id = nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    out.write(JSON.stringify(msg) + '\0');
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject, method });
      setTimeout(() => { if (pending.delete(id)) reject(new Error(`${method}: no answer in 60 s`)); }, 60000);
    });
  }
  return {
    proc, dir, send, exited, stderr: () => stderr,
    on(fn) { listeners.push(fn); },
    // The first event `method` (of `sessionId`) for which `pred` holds, within `ms`.
    waitEvent(method, sessionId, pred = () => true, ms = 30000) {
      return new Promise((resolve, reject) => {
        const t = setTimeout(() => reject(new Error(`no ${method} in ${ms} ms`)), ms);
        listeners.push(function l(m) {
          if (m.method === method && (!sessionId || m.sessionId === sessionId) && pred(m.params)) {
            clearTimeout(t);
            listeners.splice(listeners.indexOf(l), 1);
            resolve(m.params);
          }
        });
      });
    },
    async close() {
      try { await Promise.race([send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]); } catch { /* gone */ }
      const t = setTimeout(() => proc.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(t);
    },
    kill() { proc.kill('SIGKILL'); return exited; },
  };
}
