// Time to draw one frame of the browser's build in headless Chromium (its software WebGL) at
// 1280x720: map 1 in its first wave with N zombies spawned around the player (0, 300, 1 000),
// the world stepping once per frame, the player healed every frame so the crowd keeps coming.
// A frame is the draw and one pixel read back, which waits until WebGL has really drawn it, as
// in frontend_bench's window cases. Also the page's load time, and the download, compressed.
//   node --no-experimental-fetch --experimental-websocket bench/web_frames.mjs build/web
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { Browser, closeServer, openGame, serve } from '../tests/web/chromium.mjs';

const buildDir = path.resolve(process.argv[2] ?? 'build/web');
const kFrames = 300, kWarmUp = 60;

const server = await serve(buildDir);
const origin = `http://127.0.0.1:${server.address().port}/`;
const browser = await Browser.launch();
try {
  let bytes = 0, gz = 0;
  for (const f of ['index.html', 'wavebreak_page.js', 'wavebreak.js', 'wavebreak.wasm', 'wavebreak.data']) {
    const b = fs.readFileSync(path.join(buildDir, f));
    bytes += b.length;
    const z = zlib.gzipSync(b, { level: 9 }).length;
    gz += z;
    if (f === 'wavebreak.wasm') console.log(`the module: ${b.length} bytes, ${z} gzip -9`);
  }
  console.log(`download: ${bytes} bytes, ${gz} gzip -9`);
  // The page's own clock from navigation to the game running (startedAt), and the files' arrival:
  // three loads as a player has them (the first fetches everything into a fresh browser, the
  // service worker serves the later ones), then three with the browser's cache and the worker
  // bypassed, every file from the server again into a browser already running.
  const load = async (what) => {
    await openGame(browser, origin, 1280, 720, false);
    const t = await browser.evaluate(`JSON.stringify({ started: window.wavebreak.startedAt,
      files: performance.getEntriesByType('resource').map((r) => r.name.split('/').pop() + ' ' + Math.round(r.responseEnd) + ' ms') })`);
    const { started, files } = JSON.parse(t);
    console.log(`${what}: the game runs ${Math.round(started)} ms after navigation (files in: ${files.join(', ')})`);
  };
  for (let i = 0; i < 3; ++i) await load(`page load ${i + 1}`);
  await browser.send('Network.enable', {}, browser.session);
  await browser.send('Network.setCacheDisabled', { cacheDisabled: true }, browser.session);
  await browser.send('Network.setBypassServiceWorker', { bypass: true }, browser.session);
  for (let i = 0; i < 3; ++i) await load(`page load ${i + 1} from the server, nothing kept`);
  await browser.send('Network.setCacheDisabled', { cacheDisabled: false }, browser.session);
  await browser.send('Network.setBypassServiceWorker', { bypass: false }, browser.session);
  console.log('WebGL: ' + (await browser.evaluate(`(() => { const gl = document.getElementById('canvas').getContext('webgl2') || document.getElementById('canvas').getContext('webgl');
    const i = gl.getExtension('WEBGL_debug_renderer_info'); return i ? gl.getParameter(i.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER); })()`)));
  for (const zombies of [0, 300, 1000]) {
    await openGame(browser, origin, 1280, 720, false);
    await browser.command({ op: 'load', scene: 1 });
    await browser.command({ op: 'run', seconds: 12 });
    if (zombies > 0) {
      const r = await browser.command({ op: 'spawn', template: 'Zombie_Walker', count: zombies });
      if (!r.ok) throw new Error(JSON.stringify(r));
    }
    const { id } = (await browser.command({ op: 'find', tag: 'Player' })).objects[0];
    const heal = JSON.stringify({ op: 'call', id, component: 'Health', method: 'Heal', args: [1000] });
    const frames = await browser.evaluate(`window.wavebreak.measure(${kFrames + kWarmUp}, () => window.wavebreak.command(${JSON.stringify(heal)}))`);
    const timed = frames.slice(kWarmUp);
    const draw = timed.map((f) => f.draw_ms).sort((a, b) => a - b);
    const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
    const p99 = draw[Math.min(draw.length - 1, Math.floor(draw.length * 0.99))];
    console.log(`zombies ${zombies}: draw mean ${mean(draw).toFixed(2)} ms, p99 ${p99.toFixed(2)} ms; ` +
      `step mean ${mean(timed.map((f) => f.step_ms)).toFixed(2)} ms; figures drawn ${timed[timed.length - 1].figures}`);
  }
} finally {
  await browser.close();
  closeServer(server);
}
