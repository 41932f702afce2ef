// The browser's build as an installable, offline web app, in headless Chromium:
// - its manifest reads without errors and the page is installable, with icons of the sizes it names;
// - after one visit the page reloads with the server stopped, and the game runs from the files the
//   service worker kept;
// - a new build served (another build id) replaces the kept one at the next reload, and that one
//   then plays offline too.
//   node --no-experimental-fetch --experimental-websocket tests/web/offline_test.mjs build/web
// Chromium is found on PATH ("chromium") or named by $WAVEBREAK_CHROMIUM; cmake makes the second build.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { Browser, limitRun, openGame, serve } from './chromium.mjs';

const buildDir = path.resolve(process.argv[2] ?? 'build/web');
const pageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../src/frontend/web');
// No test waits longer than this for the page, even if the browser hangs.
const kTestMs = 180_000;
// How long the service worker may take to keep a build's files, in seconds.
const kKeepSeconds = 60;
limitRun(15 * 60_000, 'the offline tests');

let browser, server, port, secondBuild;
const origin = () => `http://127.0.0.1:${port}/`;

async function start(folder) {
  server = await serve(folder, port ?? 0);
  port = server.address().port;
}
async function stop() {
  if (!server) return;
  const closed = new Promise((resolve) => server.close(resolve));
  server.closeAllConnections();
  await closed;
  server = null;
}

before(async () => {
  browser = await Browser.launch();
  // A copy of the build with a changed page script, stamped again: another build id.
  secondBuild = fs.mkdtempSync(path.join(os.tmpdir(), 'wavebreak-second-build-'));
  fs.cpSync(buildDir, secondBuild, { recursive: true, filter: (f) => !/CMakeFiles|\.a$|shots/.test(f) });
  fs.appendFileSync(path.join(secondBuild, 'wavebreak_page.js'), "\nwindow.wavebreakSecondBuild = true;\n");
  execFileSync('cmake', [`-DWEB_DIR=${secondBuild}`, `-DPAGE_DIR=${pageDir}`, '-P', path.join(pageDir, 'stamp_build.cmake')], { stdio: 'ignore' });
});
after(async () => {
  try {
    await browser?.close();
  } finally {
    await stop();
    if (secondBuild) fs.rmSync(secondBuild, { recursive: true, force: true });
  }
  setTimeout(() => process.exit(), 10_000).unref();
});

const buildOf = (folder) => fs.readFileSync(path.join(folder, 'index.html'), 'utf8').match(/name="wavebreak-build" content="([0-9a-f]+)"/)[1];
// Whether the page's service worker controls it and keeps every file of the build `id` (and no
// other build's).
const kept = (id) => `(async () => {
  if (!navigator.serviceWorker.controller) return false;
  const names = (await caches.keys()).filter((n) => n.startsWith('wavebreak-'));
  if (names.length !== 1 || names[0] !== 'wavebreak-${id}') return false;
  return (await (await caches.open(names[0])).keys()).length;
})()`;
// Waits until the page's service worker keeps the build `id`, having checked for a new one.
async function keeps(id, what) {
  assert.equal(await browser.evaluate('window.wavebreak.offline()'), true, `${what}: the page has no service worker: ` + browser.console.join('\n'));
  assert.ok(await browser.until(`${kept(id)}.then((n) => n > 0)`, kKeepSeconds), `${what}: the service worker did not keep build ${id}`);
}
// The game as a player finds it: a horde map into its first wave.
async function plays() {
  assert.equal((await browser.command({ op: 'load', scene: 1 })).ok, true);
  assert.equal((await browser.command({ op: 'run', seconds: 12 })).ok, true);
  const h = (await browser.command({ op: 'state', name: 'HordeManager', component: 'HordeManagerScript' })).fields;
  assert.equal(h._in_wave, true, 'the first wave did not come');
  const stats = await browser.evaluate('window.wavebreak.stats()');
  assert.equal(stats.canvas, true, 'the game does not draw on the page');
}
const shot = (name) => browser.screenshot(path.join(buildDir, 'shots', name));

test('the manifest reads without errors, the page is installable, and its icons are the sizes it names', { timeout: kTestMs }, async () => {
  await start(buildDir);
  await openGame(browser, origin(), 844, 390, true);
  const manifest = await browser.send('Page.getAppManifest', {}, browser.session);
  assert.deepEqual(manifest.errors, [], JSON.stringify(manifest.errors));
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.name, 'Wavebreak');
  assert.equal(parsed.orientation, 'any', 'the game is played in either orientation');
  for (const icon of parsed.icons) {
    const [w, h] = icon.sizes.split('x').map(Number);
    const png = fs.readFileSync(path.join(buildDir, icon.src));
    assert.equal(png.toString('latin1', 1, 4), 'PNG', icon.src);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [w, h], `${icon.src} is not ${icon.sizes}`);
  }
  await keeps(buildOf(buildDir), 'the first visit');
  const { installabilityErrors } = await browser.send('Page.getInstallabilityErrors', {}, browser.session);
  assert.deepEqual(installabilityErrors, [], JSON.stringify(installabilityErrors));
});

test('after one visit the game reloads and plays with the server stopped', { timeout: kTestMs }, async () => {
  const id = buildOf(buildDir);
  if (!server) await start(buildDir);
  await openGame(browser, origin(), 844, 390, true);
  await keeps(id, 'the first visit');
  await stop();
  await openGame(browser, origin(), 844, 390, true);
  assert.equal(await browser.evaluate('window.wavebreak.build'), id);
  await plays();
  await shot('offline_844x390.png');
});

test('a new build served replaces the kept one at the next reload, and plays offline in turn', { timeout: kTestMs }, async () => {
  const first = buildOf(buildDir), second = buildOf(secondBuild);
  assert.notEqual(first, second, 'the second build has the same id');
  await stop();
  await start(buildDir);
  await openGame(browser, origin(), 844, 390, true);
  await keeps(first, 'the first build');
  await stop();
  await start(secondBuild);
  await openGame(browser, origin(), 844, 390, true);
  assert.equal(await browser.evaluate('window.wavebreak.build'), second, 'the reload did not run the new build');
  assert.equal(await browser.evaluate('window.wavebreakSecondBuild === true'), true, 'the new build\'s page script did not run');
  const module = await browser.evaluate(`performance.getEntriesByType('resource').map((r) => r.name).filter((n) => /wavebreak\\.wasm/.test(n)).join(' ')`);
  assert.match(module, new RegExp(`wavebreak\\.wasm\\?build=${second}`), 'the module came from another build');
  await keeps(second, 'the new build');
  await stop();
  await openGame(browser, origin(), 844, 390, true);
  assert.equal(await browser.evaluate('window.wavebreak.build'), second, 'offline, the page ran the old build');
  assert.equal(await browser.evaluate('window.wavebreakSecondBuild === true'), true);
  await plays();
});
