// The browser's build in headless Chromium, driven through its DevTools protocol by this script:
// - the page loads and draws, the game starts on the main menu and a tap on the menu works;
// - the page's script answers the desktop's automation commands;
// - a horde map reaches its first wave at a phone's size, and a touch drag (or a gamepad's
//   stick) moves the player;
// - the shop opens after the first wave in both orientations;
// - with touch at a phone's size in either orientation, the sticks stay off the menu and the shop
//   (a tap where one used to rest presses the button there), a drag in the lower left summons
//   the run stick where it lands and moves the player, and no text of the menu, a fight, the
//   shop or an end panel is drawn under 12 CSS pixels;
// - a hidden page pauses the map;
// - the profile outlives a reload of the page (the browser's storage);
// - the menu's Quit ends the game with a line saying so.
// Screenshots of each are taken (build/web/shots/) to be looked at.
//   node --no-experimental-fetch --experimental-websocket tests/web/browser_test.mjs build/web
// Chromium is found on PATH ("chromium") or named by $WAVEBREAK_CHROMIUM.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { Browser, closeServer, limitRun, openGame, serve } from './chromium.mjs';

const buildDir = path.resolve(process.argv[2] ?? 'build/web');
// No test waits longer than this for the page, even if the browser hangs.
const kTestMs = 180_000;
// The whole file, hooks and all: whatever a test leaves open, the run ends by then.
limitRun(30 * 60_000, 'the browser tests');

let server, browser, origin;
before(async () => {
  server = await serve(buildDir);
  origin = `http://127.0.0.1:${server.address().port}/`;
  browser = await Browser.launch();
});
after(async () => {
  try {
    await browser?.close();
  } finally {
    closeServer(server);
  }
  // Past the hooks nothing of the tests is meant to run: whatever still holds Node (a socket a
  // test left open) gets a few seconds, then the run ends with the tests' own result.
  setTimeout(() => process.exit(), 10_000).unref();
});

const open = (width, height, mobile) => openGame(browser, origin, width, height, mobile);
const shot = (name) => browser.screenshot(path.join(buildDir, 'shots', name));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function touch(type, points) {
  await browser.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) }, browser.session);
}
async function tap(x, y) {
  await touch('touchStart', [[x, y]]);
  await sleep(100);
  await touch('touchEnd', []);
  await sleep(200);
}
async function shown(p) {
  const e = await browser.command({ op: 'element', path: p });
  return e.ok && e.activeInHierarchy;
}
async function player() {
  const found = await browser.command({ op: 'find', tag: 'Player' });
  assert.equal(found.objects.length, 1, JSON.stringify(found));
  return found.objects[0];
}
async function horde() {
  return (await browser.command({ op: 'state', name: 'HordeManager', component: 'HordeManagerScript' })).fields;
}
// Map 1 into its first wave, the player free to move.
async function firstWave() {
  assert.equal((await browser.command({ op: 'load', scene: 1 })).ok, true);
  assert.equal((await browser.command({ op: 'run', seconds: 12 })).ok, true);
  const h = await horde();
  assert.equal(h._in_wave, true);
  assert.equal(h.Wave_Number, 1);
}
// The first wave fought to its end (every zombie that comes is struck down), then the shop
// opened from its zone in the rest time, as a player walks in and taps its button.
async function openShopAfterTheFirstWave() {
  await firstWave();
  for (let i = 0; i < 240 && (await horde())._in_wave; ++i) {
    for (const z of (await browser.command({ op: 'find', tag: 'Zombie' })).objects)
      if (z.activeInHierarchy) await browser.command({ op: 'damage', id: z.id, amount: 100000 });
    await browser.command({ op: 'run', seconds: 0.5 });
  }
  assert.equal((await horde())._in_wave, false, 'the first wave did not end');
  const shop = (await browser.command({ op: 'find', name: 'ShopLocation' })).objects[0].position;
  const { id } = await player();
  await browser.command({ op: 'teleport', id, position: [shop[0] + 8, shop[1], shop[2]] });
  await browser.command({ op: 'run', seconds: 0.5 });
  await browser.command({ op: 'teleport', id, position: shop });
  await browser.command({ op: 'run', seconds: 0.5 });
  assert.ok(await shown('HUD/SHOPBUTTON'), 'no shop button in the shop\'s zone');
  assert.equal((await browser.command({ op: 'click', path: 'HUD/SHOPBUTTON' })).ok, true);
  await browser.command({ op: 'run', seconds: 0.5 });
  assert.ok(await shown('HUD/SHOP'), 'the shop did not open');
  await sleep(300);  // a few of the page's own frames draw it
}

test('the page loads the game, which starts on the main menu and answers the automation', { timeout: kTestMs }, async () => {
  const ms = await open(844, 390, true);
  console.log(`the page started the game in ${ms} ms`);
  const time = await browser.command({ op: 'time' });
  assert.equal(time.ok, true);
  assert.equal(time.scene, 0);
  assert.ok(await browser.until('window.wavebreak.command({op:"time"}).frame > 30', 10), 'the page does not step the game');
  const stats = await browser.evaluate('window.wavebreak.stats()');
  assert.equal(stats.canvas, true, 'the game does not draw on the page: ' + browser.console.join('\n'));
  const bad = await browser.command('{"op":"fly"}');
  assert.equal(bad.ok, false);
  assert.match(bad.error, /unknown op 'fly'/);
  await shot('menu_844x390.png');
  // A tap on the menu's Options tab (where the menu draws it at this size) opens its page.
  assert.equal(await shown('Canvas/CharacterPanel_2'), false);
  await tap(...(await centreOf('Canvas/Tabs/Tab_2')));
  assert.ok(await shown('Canvas/CharacterPanel_2'), 'a tap on the Options tab did not open it');
  // The sound plays through the browser's audio, let out by that first tap.
  assert.ok(await browser.until('window.wavebreak.audio().state === "running"', 5),
    'the sound did not start: ' + JSON.stringify(await browser.evaluate('window.wavebreak.audio()')));
  await open(390, 844, true);
  await shot('menu_390x844.png');
});

// The centre of a UI element on the page (CSS pixels; the engine's rects count up from the bottom).
async function centreOf(p) {
  const e = await browser.command({ op: 'element', path: p });
  assert.ok(e.ok && e.activeInHierarchy, `${p} is not shown: ${JSON.stringify(e)}`);
  const dpr = await browser.evaluate('window.devicePixelRatio');
  const height = await browser.evaluate('document.getElementById("canvas").height');
  const [x, y, w, h] = e.rect;
  return [(x + w / 2) / dpr, (height - y - h / 2) / dpr];
}
// Where the sticks rested before they kept clear of the UI: a fixed share of the screen.
function oldRests(w, h) {
  const r = 0.11 * Math.min(w, h);
  return [[w * 0.13, h * 0.76, r], [w * 0.87, h * 0.76, r]];
}
function underOldStick(rect, w, h) {
  return oldRests(w, h).some(([cx, cy, r]) => {
    const dx = Math.max(rect[0] - cx, 0, cx - (rect[0] + rect[2])), dy = Math.max(rect[1] - cy, 0, cy - (rect[1] + rect[3]));
    return Math.hypot(dx, dy) < r;
  });
}
async function cssRect(p) {
  const e = await browser.command({ op: 'element', path: p });
  const height = await browser.evaluate('document.getElementById("canvas").height');
  const [x, y, w, h] = e.rect;
  return [x, height - y - h, w, h];
}
const stats = () => browser.evaluate('window.wavebreak.stats()');
// The smallest text the last frames drew, after a few of them drew the screen.
async function smallestText(where) {
  await sleep(300);
  const s = await stats();
  assert.ok(s.smallest_text >= 12, `${where}: a text drawn at ${s.smallest_text} CSS px`);
  return s.smallest_text;
}

test('touch at a phone\'s size: the sticks keep off the menu and the shop, a drag summons the run stick, and no text is under 12 px',
  { timeout: 2 * kTestMs }, async () => {
    for (const [w, h] of [[390, 844], [844, 390]]) {
      await open(w, h, true);
      const where = `${w}x${h}`;
      // The menu: a first touch (on the map behind it) shows no stick, and PLAY, where at 844x390
      // the run stick rested, opens the map chooser.
      await tap(w * 0.6, h * 0.55);
      assert.equal((await stats()).sticks.shown, false, `${where}: sticks over the menu`);
      await smallestText(`${where} menu`);
      await shot(`touch_menu_${where}.png`);
      console.log(`${where}: PLAY under a stick's old rest: ${underOldStick(await cssRect('Canvas/Buttons/Play_Button'), w, h)}`);
      await tap(...(await centreOf('Canvas/Buttons/Play_Button')));
      const buttons = await browser.command({ op: 'element', path: 'Canvas/Buttons' });
      assert.equal(buttons.animator.state, 'ClosePlayQuitButtons', `${where}: the tap on PLAY did nothing`);

      // A fight: a drag from a place in the lower left summons the run stick there and runs.
      await firstWave();
      const before = (await player()).position;
      const [x0, y0] = [w * 0.3, h * 0.7];
      await touch('touchStart', [[x0, y0]]);
      for (let d = 10; d <= 60; d += 10) {
        await touch('touchMove', [[x0, y0 - d]]);
        await sleep(30);
      }
      await sleep(800);
      const held = (await stats()).sticks;
      assert.ok(held.shown && held.held[0], `${where}: no run stick: ${JSON.stringify(held)}`);
      assert.ok(Math.hypot(held.left[0] - x0, held.left[1] - y0) < 2, `${where}: the run stick is not where the finger landed`);
      await smallestText(`${where} fight`);
      await shot(`touch_fight_${where}.png`);
      const after = (await player()).position;
      await touch('touchEnd', []);
      const north = after[2] - before[2], east = after[0] - before[0];
      assert.ok(north > 1.5 && Math.abs(east) < north / 3, `${where}: the player went from ${before} to ${after}`);

      // The shop: no sticks over it, whatever is touched, and its "Heavy & bows", where at 844x390
      // the run stick rested, shows its weapons.
      await openShopAfterTheFirstWave();
      await tap(w * 0.5, h - 4);
      assert.equal((await stats()).sticks.shown, false, `${where}: sticks over the shop`);
      await smallestText(`${where} shop`);
      await shot(`touch_shop_${where}.png`);
      const heavy = 'HUD/SHOP/Category_5';
      console.log(`${where}: "Heavy & bows" under a stick's old rest: ${underOldStick(await cssRect(heavy), w, h)}`);
      assert.equal(await shown('HUD/SHOP/Group_5'), false);
      await tap(...(await centreOf(heavy)));
      assert.ok(await shown('HUD/SHOP/Group_5'), `${where}: the tap on "Heavy & bows" did nothing`);

      // An end panel: the player falls.
      await browser.command({ op: 'click', path: 'HUD/SHOP/Close_Button' });
      await browser.command({ op: 'damage', id: (await player()).id, amount: 100000 });
      for (let i = 0; i < 20 && !(await shown('HUD/Death_Panel')); ++i) await browser.command({ op: 'run', seconds: 0.5 });
      assert.ok(await shown('HUD/Death_Panel'), `${where}: no end panel`);
      await tap(w * 0.2, h * 0.8);
      assert.equal((await stats()).sticks.shown, false, `${where}: sticks over the end panel`);
      await smallestText(`${where} end panel`);
      await shot(`touch_end_${where}.png`);
    }
  });

test('a touch drag on the left stick moves the player on a horde map at a phone\'s size', { timeout: kTestMs }, async () => {
  await open(390, 844, true);
  await firstWave();
  const before = (await player()).position;
  // The run stick: touched in the lower left, dragged up, held.
  await touch('touchStart', [[90, 700]]);
  for (let y = 690; y >= 630; y -= 10) {
    await touch('touchMove', [[90, y]]);
    await sleep(30);
  }
  await sleep(1000);
  await shot('wave_390x844.png');
  const after = (await player()).position;
  await touch('touchEnd', []);
  const north = after[2] - before[2], east = after[0] - before[0];
  assert.ok(north > 1.5 && Math.abs(east) < north / 3, `the player went from ${before} to ${after}`);
});

test('the shop opens after the first wave, at a phone\'s size in either orientation', { timeout: kTestMs }, async () => {
  for (const [w, h] of [[390, 844], [844, 390]]) {
    await open(w, h, true);
    await openShopAfterTheFirstWave();
    await shot(`shop_${w}x${h}.png`);
  }
});

// A standard-mapping gamepad as the browser's gamepad interface shows one: the page's
// getGamepads() answers with it and a connection event announces it, its sticks centred
// (window.testPad moves them).
const kFakePad = `(() => {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    axes: [0, 0, 0, 0], buttons, get timestamp() { return performance.now(); } };
  window.testPad = pad;
  Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [pad] });
  const e = new Event('gamepadconnected');
  Object.defineProperty(e, 'gamepad', { value: pad });
  window.dispatchEvent(e);
  return true;
})()`;

test('a gamepad\'s left stick moves the player through the browser\'s gamepad interface', { timeout: kTestMs }, async () => {
  await open(1280, 720, false);
  await firstWave();
  const before = (await player()).position;
  await browser.evaluate(kFakePad);
  await sleep(300);
  await browser.evaluate('window.testPad.axes[1] = -1');  // the left stick up
  await sleep(1000);
  const after = (await player()).position;
  const north = after[2] - before[2], east = after[0] - before[0];
  assert.ok(north > 1.5 && Math.abs(east) < north / 3, `the player went from ${before} to ${after}: ` + browser.console.join('\n'));
  await browser.evaluate('window.testPad.axes[1] = 0');
});

test('a hidden page stops the game and pauses the map, which waits for the player on return', { timeout: kTestMs }, async () => {
  await open(844, 390, true);
  await firstWave();
  const hide = (hidden) => browser.evaluate(`(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
    document.dispatchEvent(new Event('visibilitychange'));
    return true;
  })()`);
  await hide(true);
  assert.ok(await shown('HUD/PausePanel'), 'the map did not pause when the page was hidden');
  const frame = (await browser.command({ op: 'time' })).frame;
  await sleep(400);
  assert.equal((await browser.command({ op: 'time' })).frame, frame, 'the game stepped while hidden');
  await hide(false);
  assert.ok(await browser.until(`window.wavebreak.command({op:"time"}).frame > ${frame}`, 5), 'the game did not come back');
  const time = await browser.command({ op: 'time' });
  assert.equal(time.timeScale, 0, 'the map went on by itself');
  assert.ok(await shown('HUD/PausePanel'));
});

test('a wave in landscape with both joysticks held', { timeout: kTestMs }, async () => {
  await open(844, 390, true);
  await firstWave();
  await touch('touchStart', [[120, 300], [720, 300]]);
  await touch('touchMove', [[150, 270], [690, 250]]);
  await sleep(600);
  await shot('wave_844x390.png');
  await touch('touchEnd', []);
});

test('a profile value the game wrote is still there when the page is opened again', { timeout: kTestMs }, async () => {
  await open(844, 390, true);
  const set = await browser.command({ op: 'set_profile', key: 'Dinheiro', int: 8765 });
  assert.equal(set.ok, true);
  await browser.evaluate('window.wavebreak.saved()');
  await open(844, 390, true);
  const profile = await browser.command({ op: 'profile' });
  assert.equal(profile.keys.Dinheiro?.value, 8765, JSON.stringify(profile));
});

test('the menu\'s Quit ends the game in the page, which says so and keeps the progress', { timeout: kTestMs }, async () => {
  await open(844, 390, true);
  assert.equal((await browser.command({ op: 'click', name: 'Quit_Button' })).ok, true);
  assert.ok(await browser.until('document.getElementById("status").textContent.includes("Reload the page")', 10),
    'the page did not say the game ended');
  const frame = (await browser.command({ op: 'time' })).frame;
  await sleep(300);
  assert.equal((await browser.command({ op: 'time' })).frame, frame, 'the game still steps after Quit');
});

test('closing a browser ends its whole process group and removes its profile', { timeout: kTestMs }, async () => {
  const other = await Browser.launch();
  await other.close();
  // Ended means no process of its group runs any more (one not yet reaped is only a name).
  const running = [];
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue;  // gone while listed
    }
    const [state, , group] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(group) === other.proc.pid && state !== 'Z') running.push(pid);
  }
  assert.deepEqual(running, [], 'processes of the browser still run');
  assert.equal(fs.existsSync(other.profile), false, 'the profile folder is still there');
});
