// The page around the game's module: starts it in the browser's language, steps it from the
// animation loop at the game's fixed 60 frames a second, stops when the page is hidden (a map
// pauses), and offers the automation interface to scripts and tests as window.wavebreak.
(function () {
  'use strict';
  const kFrameSeconds = 1 / 60;
  const status = document.getElementById('status');
  const say = (text) => { status.textContent = text; };

  createWavebreak({ printErr: (line) => console.warn(line), print: (line) => console.log(line) }).then((module) => {
    module.FS.mkdir('/profile');
    const language = (navigator.language || 'en').toLowerCase().startsWith('pt') ? 'pt' : 'en';
    const seed = Number(new URLSearchParams(location.search).get('seed') || Date.now() % 2147483647);
    if (module.ccall('wavebreak_start', 'number', ['string', 'number', 'string'], [language, seed, '/profile']) !== 0) {
      say('The game could not start; the browser console says why.');
      return;
    }
    const command = (op) =>
      JSON.parse(module.ccall('wavebreak_command', 'string', ['string'], [typeof op === 'string' ? op : JSON.stringify(op)]));
    let running = true, last = null, owed = 0;
    const tick = (now) => {
      if (running) {
        if (last !== null) owed = Math.min(owed + (now - last) / 1000, 8 * kFrameSeconds);
        last = now;
        const frames = Math.floor(owed / kFrameSeconds);
        owed -= frames * kFrameSeconds;
        const scene = frames > 0 ? module.ccall('wavebreak_frame', 'number', ['number'], [frames]) : -1;
        if (scene >= 0) say('Wavebreak is running (scene ' + scene + '); the browser\'s drawing is on its way.');
      }
      requestAnimationFrame(tick);
    };
    document.addEventListener('visibilitychange', () => {
      running = !document.hidden;
      last = null;
      if (document.hidden) module.ccall('wavebreak_focus_lost', null, [], []);
    });
    window.wavebreak = { command, ready: true };
    requestAnimationFrame(tick);
  });
})();
