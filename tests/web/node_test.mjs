// The browser's build of the game run in Node: it starts on the main menu, answers the desktop's
// automation commands (a bad one with a message naming what is wrong), plays a horde map to its
// first wave, keeps a profile and the options, and steps from the page's frame call.
//   node --no-experimental-fetch tests/web/node_test.mjs build/web
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startGame } from './game_module.mjs';

const buildDir = process.argv[2] ?? 'build/web';

function ok(reply, what) {
  assert.equal(reply.ok, true, `${what}: ${JSON.stringify(reply)}`);
  return reply;
}

test('the game starts on the main menu and its menu answers', async () => {
  const game = await startGame(buildDir);
  assert.equal(ok(game.command({ op: 'time' }), 'time').scene, 0);
  ok(game.command({ op: 'run', frames: 30 }), 'run');
  const play = ok(game.command({ op: 'element', name: 'Play_Button_Label' }), 'element');
  assert.equal(play.text, 'PLAY');
});

test('a bad command is refused with a message and the game goes on', async () => {
  const game = await startGame(buildDir);
  for (const [line, words] of [['{"op":', 'not valid JSON'], ['{"op":"fly"}', "unknown op 'fly'"], ['{"op":"load","scene":99}', '99']]) {
    const reply = game.command(line);
    assert.equal(reply.ok, false, line);
    assert.match(reply.error, new RegExp(words.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')), line);
  }
  assert.equal(ok(game.command({ op: 'time' }), 'time').scene, 0);
});

test('a horde map reaches its first wave and the page frame steps it', async () => {
  const game = await startGame(buildDir, { language: 'pt', seed: 7 });
  ok(game.command({ op: 'load', scene: 1 }), 'load');
  ok(game.command({ op: 'run', seconds: 12 }), 'run');
  const horde = ok(game.command({ op: 'state', name: 'HordeManager', component: 'HordeManagerScript' }), 'state').fields;
  assert.equal(horde._in_wave, true, 'the first wave has come');
  assert.equal(horde.Wave_Number, 1);
  assert.equal(ok(game.command({ op: 'element', name: 'Wave_Number_text' }), 'element').text, 'onda: 1/4');
  const before = ok(game.command({ op: 'time' }), 'time').frame;
  assert.equal(game.frame(3), 1);
  assert.equal(game.frame(100), 1);
  assert.equal(ok(game.command({ op: 'time' }), 'time').frame, before + 3 + 8, 'a frame call steps a few frames at most');
});

test('the profile and the options live in the module\'s files', async () => {
  const game = await startGame(buildDir);
  ok(game.command({ op: 'set_profile', key: 'Dinheiro', int: 4321 }), 'set_profile');
  assert.equal(ok(game.command({ op: 'profile' }), 'profile').keys.Dinheiro.value, 4321);
  const options = ok(game.command({ op: 'options' }), 'options');
  assert.equal(options.file, '/profile/options.json');
  assert.equal(options.options.controls.keyboard.reload, 'R');
  const written = JSON.parse(game.module.FS.readFile('/profile/options.json', { encoding: 'utf8' }));
  assert.equal(written.sound.music, 100);
});

test('a damaged profile and a bad options file are named, kept aside and read past, as on the desktop', async () => {
  const game = await startGame(buildDir, {
    files: { 'settings-1.log': 'not a profile log at all, only words', 'options.json': '{"sound": {"music": 900}}' },
  });
  assert.equal(ok(game.command({ op: 'time' }), 'time').scene, 0, 'the game did not start on the menu');
  const options = ok(game.command({ op: 'options' }), 'options');
  assert.ok(options.problems.some((p) => /music/.test(p)), JSON.stringify(options.problems));
  assert.equal(options.options.sound.music, 100, 'the bad volume falls back to its default');
  assert.ok(game.log.some((line) => /settings-1\.log/.test(line)), 'the damaged profile file is not named:\n' + game.log.join('\n'));
  const names = game.module.FS.readdir('/profile');
  assert.ok(names.some((n) => n.startsWith('options.json.damaged-')), names.join(' '));
  ok(game.command({ op: 'set_profile', key: 'Dinheiro', int: 77 }), 'set_profile');
  assert.equal(ok(game.command({ op: 'profile' }), 'profile').keys.Dinheiro.value, 77);
});
