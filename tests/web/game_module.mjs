// The game's WebAssembly module, started in Node or a page, and its automation interface: the
// same JSON commands as the desktop's --automation, one reply each.
import { createRequire } from 'node:module';
import path from 'node:path';

// `files`: the profile folder's files before the start, by name (a damaged store, say).
export async function startGame(buildDir, { language = 'en', seed = 1, files = {} } = {}) {
  const require = createRequire(import.meta.url);
  const createWavebreak = require(path.resolve(buildDir, 'wavebreak.js'));
  const log = [];
  const module = await createWavebreak({
    locateFile: (file) => path.resolve(buildDir, file),
    print: (line) => log.push(line),
    printErr: (line) => log.push(line),
  });
  module.FS.mkdir('/profile');
  for (const [name, content] of Object.entries(files)) module.FS.writeFile('/profile/' + name, content);
  const status = module.ccall('wavebreak_start', 'number', ['string', 'number', 'string'], [language, seed, '/profile']);
  if (status !== 0) throw new Error('the game did not start:\n' + log.join('\n'));
  return {
    module,
    log,
    command(op) {
      return JSON.parse(module.ccall('wavebreak_command', 'string', ['string'], [typeof op === 'string' ? op : JSON.stringify(op)]));
    },
    frame(frames) {
      return module.ccall('wavebreak_frame', 'number', ['number', 'number'], [frames, 0]);
    },
  };
}
