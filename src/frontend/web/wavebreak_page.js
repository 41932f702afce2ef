// The page around the game's module: the profile folder kept in the browser's storage (read at
// the start, copied back as soon as the game writes to it), the game started in the browser's
// language on the page's canvas and stepped from the animation loop at its fixed 60 frames a
// second, stopped when the page is hidden (a map pauses), and the automation interface offered to
// scripts and tests as window.wavebreak. Once the game runs, the service worker
// (service_worker.js) is registered, which keeps this build's files for offline play.
(function () {
  'use strict';
  const kFrameSeconds = 1 / 60;
  const kProfile = '/profile';
  // The build's id (stamp_build.cmake): the module and its data are asked for by it, so that the
  // service worker serves them from this build's files and never another build's.
  const build = document.querySelector('meta[name="wavebreak-build"]').content;
  const locateFile = (file) => file + '?build=' + build;
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const say = (text) => { status.textContent = text; };
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // Fullscreen on a phone (the options' switch) turns the game to landscape where the browser lets it.
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement && screen.orientation && screen.orientation.lock)
      screen.orientation.lock('landscape').catch(() => {});
  });
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    say('The browser took the drawing away; reload the page to go on (your progress is kept).');
  });

  // Registered after the start, so its first copy of the files does not slow the first frame; a
  // page served without a secure context (not https, localhost or 127.0.0.1) has none and plays online only.
  // A promise of whether it could: true once the worker has checked for a new build.
  const keepForOffline = () => {
    if (!('serviceWorker' in navigator)) {
      console.log('no service worker here (an insecure context?): the game plays online only');
      return Promise.resolve(false);
    }
    // A worker kept from an earlier visit is asked at once whether a new build is served (the
    // browser's own check after a load comes later), so the new build is kept for the next visit.
    // On a first visit the registration installs this build itself (an update asked for while it
    // installs waits the better part of a minute in Chromium).
    const earlier = !!navigator.serviceWorker.controller;
    return navigator.serviceWorker.register('service_worker.js').then((r) => earlier && r.update()).then(() => true,
      (e) => {
        console.warn('the game cannot be kept for offline play: ' + e);
        return false;
      });
  };

  createWavebreak({ canvas, locateFile, printErr: (line) => console.warn(line), print: (line) => console.log(line) }).then((module) => {
    const FS = module.FS;
    FS.mkdir(kProfile);
    let storage = true;
    try {
      FS.mount(module.IDBFS || FS.filesystems.IDBFS, {}, kProfile);
    } catch (e) {
      storage = false;
      console.warn('no browser storage for the profile (' + e + '): it lasts as long as the page');
    }
    // One copy to the browser's storage at a time; a write during one is copied right after it.
    let syncing = null, again = false;
    const save = () => {
      if (!storage) return Promise.resolve();
      if (syncing) {
        again = true;
        return syncing;
      }
      syncing = new Promise((resolve) => FS.syncfs(false, (err) => {
        if (err) console.warn('the profile could not be copied to the browser\'s storage: ' + err);
        resolve();
      })).then(() => {
        syncing = null;
        if (again) {
          again = false;
          return save();
        }
      });
      return syncing;
    };
    const saveIfWritten = () => {
      if (module.ccall('wavebreak_files_changed', 'number', [], []) !== 0) save();
    };

    const start = () => {
      const language = (navigator.language || 'en').toLowerCase().startsWith('pt') ? 'pt' : 'en';
      if (language === 'pt') document.getElementById('turn').textContent = 'Vire o celular de lado para ver a tela maior.';
      const seed = Number(new URLSearchParams(location.search).get('seed') || Date.now() % 2147483647);
      if (module.ccall('wavebreak_start', 'number', ['string', 'number', 'string'], [language, seed, kProfile]) !== 0) {
        say('The game could not start; the browser console says why.');
        return;
      }
      saveIfWritten();
      const command = (op) => {
        const reply = JSON.parse(module.ccall('wavebreak_command', 'string', ['string'], [typeof op === 'string' ? op : JSON.stringify(op)]));
        saveIfWritten();
        return reply;
      };
      say('');
      canvas.focus();
      // Browsers let sound out only from a gesture that counts as one: on a phone that is a
      // touch's end, not its start (which SDL's own resume listens for, once), so the page asks
      // again on every such gesture until the sound runs.
      // The sound's audio context, once SDL has made it.
      const audioContext = () => (module.SDL2 && module.SDL2.audioContext) || null;
      const unmute = () => {
        const context = audioContext();
        if (context && context.state === 'suspended') context.resume();
      };
      for (const type of ['touchend', 'pointerup', 'keydown', 'click']) window.addEventListener(type, unmute, { capture: true });
      // Each animation frame draws; the world steps at its own 60 a second whatever the display's rate.
      const frame = module.cwrap('wavebreak_frame', 'number', ['number', 'number']);
      let running = !document.hidden, last = null, owed = 0;
      const tick = (now) => {
        if (running) {
          if (last !== null) owed = Math.min(owed + (now - last) / 1000, 8 * kFrameSeconds);
          last = now;
          const frames = Math.floor(owed / kFrameSeconds);
          owed -= frames * kFrameSeconds;
          const scene = frame(frames, now / 1000);
          saveIfWritten();
          document.body.classList.toggle('menu', scene === 0);
          if (scene === -2) {
            // The menu's Quit: a page cannot close itself, so it says the game ended.
            say('Wavebreak has ended; your progress is kept. Reload the page to play again.');
            return;
          }
        }
        requestAnimationFrame(tick);
      };
      document.addEventListener('visibilitychange', () => {
        running = !document.hidden;
        last = null;
        if (document.hidden) {
          module.ccall('wavebreak_focus_lost', null, [], []);
          saveIfWritten();
        }
      });
      // `saved()`: a promise that the profile's last write is in the browser's storage; `stats()`:
      // the last frame's milliseconds stepping and drawing, and the figures drawn; `startedAt`:
      // when the game began running, on the page's clock (from navigation); `build`: the build's id.
      const stats = () => JSON.parse(module.ccall('wavebreak_frame_stats', 'string', [], []));
      // `measure(frames, eachFrame)`: the benchmark's frames, back to back with the animation loop
      // held: one step and one drawing each, then one pixel read back, which waits until WebGL has
      // really drawn it. Per frame: ms stepping, ms drawing until drawn, figures drawn.
      const measure = (frames, eachFrame) => {
        const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
        const pixel = new Uint8Array(4);
        const out = [];
        running = false;
        for (let i = 0; i < frames; ++i) {
          if (eachFrame) eachFrame();
          const t0 = performance.now();
          frame(1, t0 / 1000);
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
          const ms = performance.now() - t0;
          const s = stats();
          out.push({ step_ms: s.step_ms, draw_ms: ms - s.step_ms, figures: s.figures });
        }
        running = !document.hidden;
        last = null;
        return out;
      };
      // `audio()`: the state of the sound's audio context ("suspended" until the first gesture).
      const audio = () => {
        const context = audioContext();
        return context ? { state: context.state, sampleRate: context.sampleRate } : { state: 'none' };
      };
      // `offline()`: a promise that the service worker has this build or is getting it (false where
      // there is none).
      const offline = keepForOffline();
      window.wavebreak = { command, stats, measure, audio, saved: () => syncing || Promise.resolve(), offline: () => offline,
        ready: true, build, startedAt: performance.now() };
      requestAnimationFrame(tick);
    };
    if (storage) {
      FS.syncfs(true, (err) => {
        if (err) console.warn('the profile could not be read from the browser\'s storage: ' + err);
        start();
      });
    } else {
      start();
    }
  });
})();
