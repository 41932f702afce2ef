// The browser's build in headless Chromium, driven through its DevTools protocol by this script:
// the page loads, the game starts on the main menu, the page's script answers the desktop's
// automation commands, a horde map reaches its first wave at a phone's size, the profile outlives
// a reload of the page (the browser's storage), and a screenshot of the page is taken
// (build/web/shots/).
//   node --no-experimental-fetch --experimental-websocket tests/web/browser_test.mjs build/web
// Chromium is found on PATH ("chromium") or named by $WAVEBREAK_CHROMIUM.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

const buildDir = path.resolve(process.argv[2] ?? 'build/web');
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

function serve(folder) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.resolve(folder, name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A DevTools session on one page of a headless Chromium.
class Browser {
  static async launch() {
    const binary = process.env.WAVEBREAK_CHROMIUM || 'chromium';
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wavebreak-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--remote-debugging-port=0', `--user-data-dir=${profile}`, 'about:blank'];
    // Chromium refuses to start as root with its sandbox; players never run it so.
    if (process.getuid?.() === 0) args.unshift('--no-sandbox');
    const proc = spawn(binary, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    const url = await new Promise((resolve, reject) => {
      let seen = '';
      proc.stderr.on('data', (d) => {
        seen += d;
        const m = seen.match(/DevTools listening on (ws:\/\/\S+)/);
        if (m) resolve(m[1]);
      });
      proc.on('exit', (code) => reject(new Error(`${binary} ended (${code}) before listening:\n${seen}`)));
      proc.on('error', reject);
    });
    const b = new Browser(proc, profile, new WebSocket(url));
    await new Promise((resolve, reject) => { b.ws.onopen = resolve; b.ws.onerror = reject; });
    const { targetId } = await b.send('Target.createTarget', { url: 'about:blank' });
    b.session = (await b.send('Target.attachToTarget', { targetId, flatten: true })).sessionId;
    await b.send('Page.enable', {}, b.session);
    await b.send('Runtime.enable', {}, b.session);
    return b;
  }
  constructor(proc, profile, ws) {
    Object.assign(this, { proc, profile, ws, next: 1, waiting: new Map(), console: [] });
    ws.onmessage = (event) => {
      const m = JSON.parse(event.data);
      if (m.id && this.waiting.has(m.id)) {
        const { resolve, reject } = this.waiting.get(m.id);
        this.waiting.delete(m.id);
        if (m.error) reject(new Error(JSON.stringify(m.error)));
        else resolve(m.result);
      } else if (m.method === 'Runtime.consoleAPICalled') {
        this.console.push(m.params.args.map((a) => a.value).join(' '));
      } else if (m.method === 'Runtime.exceptionThrown') {
        const d = m.params.exceptionDetails;
        this.console.push('uncaught: ' + (d.exception?.description ?? d.text));
      }
    };
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true }, this.session);
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  }
  async command(op) {
    return JSON.parse(await this.evaluate(`JSON.stringify(window.wavebreak.command(${JSON.stringify(op)}))`));
  }
  async until(expression, seconds) {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (await this.evaluate(expression)) return true;
      await new Promise((r) => setTimeout(r, 100));
    }
    return false;
  }
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' }, this.session);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
  close() {
    this.ws.close();
    this.proc.kill('SIGKILL');
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

let server, browser, origin;
before(async () => {
  server = await serve(buildDir);
  origin = `http://127.0.0.1:${server.address().port}/`;
  browser = await Browser.launch();
});
after(() => {
  browser?.close();
  server?.close();
});

async function open(width, height, mobile) {
  await browser.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile }, browser.session);
  const started = Date.now();
  await browser.send('Page.navigate', { url: origin + '?seed=5' }, browser.session);
  assert.ok(await browser.until('!!(window.wavebreak && window.wavebreak.ready)', 60),
    'the game did not start in the page:\n' + browser.console.join('\n'));
  return Date.now() - started;
}

test('the page loads the game, which starts on the main menu and answers the automation', async () => {
  const ms = await open(844, 390, true);
  console.log(`the page started the game in ${ms} ms`);
  const time = await browser.command({ op: 'time' });
  assert.equal(time.ok, true);
  assert.equal(time.scene, 0);
  assert.ok(await browser.until('window.wavebreak.command({op:"time"}).frame > 30', 10), 'the page does not step the game');
  const bad = await browser.command('{"op":"fly"}');
  assert.equal(bad.ok, false);
  assert.match(bad.error, /unknown op 'fly'/);
  await browser.screenshot(path.join(buildDir, 'shots', 'menu_844x390.png'));
});

test('a horde map reaches its first wave in the page at a phone\'s size', async () => {
  await open(390, 844, true);
  assert.equal((await browser.command({ op: 'load', scene: 1 })).ok, true);
  assert.equal((await browser.command({ op: 'run', seconds: 12 })).ok, true);
  const horde = await browser.command({ op: 'state', name: 'HordeManager', component: 'HordeManagerScript' });
  assert.equal(horde.fields._in_wave, true);
  assert.equal(horde.fields.Wave_Number, 1);
  await browser.screenshot(path.join(buildDir, 'shots', 'wave_390x844.png'));
});

test('a profile value the game wrote is still there when the page is opened again', async () => {
  await open(844, 390, true);
  const set = await browser.command({ op: 'set_profile', key: 'Dinheiro', int: 8765 });
  assert.equal(set.ok, true);
  await browser.evaluate('window.wavebreak.saved()');
  await open(844, 390, true);
  const profile = await browser.command({ op: 'profile' });
  assert.equal(profile.keys.Dinheiro?.value, 8765, JSON.stringify(profile));
});
