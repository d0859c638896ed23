// The page around the game: load screen, lasting storage, first-touch chores, page visibility and
// the service worker. The game itself is game.js/game.wasm with its package game.data.
'use strict';
(function () {
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const load = document.getElementById('load');
  const canvas = document.getElementById('canvas');
  const DATA = '/data';

  // Writes of the in-memory data folder to IndexedDB, one at a time; a request made while one
  // runs is done right after it.
  let syncing = false, again = false;
  function flushStorage() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      if (err) console.error('storage: cannot write the player\'s data', err);
      syncing = false;
      if (again) { again = false; flushStorage(); }
    });
  }

  window.Module = {
    canvas,
    arguments: [],
    flushStorage,
    storageIdle: () => !syncing && !again,
    preRun: [() => {
      // The player's data folder on IndexedDB, read in before the game starts.
      FS.mkdir(DATA);
      FS.mount(IDBFS, {}, DATA);
      Module.addRunDependency('data');
      FS.syncfs(true, (err) => {
        if (err) console.error('storage: cannot read the player\'s data', err);
        Module.removeRunDependency('data');
      });
    }],
    setStatus(text) {
      // "Downloading data... (12345/67890)" while the package comes in.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = (100 * m[1] / m[2]).toFixed(1) + '%';
      if (text) status.textContent = m ? 'Loading…' : text;
    },
    onRuntimeInitialized() { fill.style.width = '100%'; },
    postRun: [() => {
      load.classList.add('done');
      window.vexarStarted = performance.now();
    }],
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
  };
  window.addEventListener('error', (e) => { status.textContent = 'The game could not start: ' + e.message; });

  // Hidden page: play pauses and the data is written through (a closed tab gets no later chance).
  function visibility(hidden) {
    if (Module._vexar_web_visibility && Module.calledRun) Module._vexar_web_visibility(hidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', () => visibility(document.hidden));
  window.addEventListener('pagehide', () => visibility(true));

  // First tap: full screen and the portrait lock where the browser allows them (a phone's);
  // the sound starts with it too (the browser holds it back until then).
  let tapped = false;
  function firstTap(e) {
    if (tapped) return;
    tapped = true;
    const fine = matchMedia('(pointer: fine)').matches;
    const el = document.documentElement;
    if (!fine && el.requestFullscreen && !document.fullscreenElement) {
      el.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('portrait'))
        .catch(() => {});
    }
    canvas.focus();
  }
  for (const t of ['touchstart', 'pointerdown', 'keydown']) window.addEventListener(t, firstTap, { capture: true, passive: true });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker:', e)));
  }
})();
