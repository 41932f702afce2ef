// A small DevTools-protocol client for headless Chromium and a static server for the browser's
// build: what the browser tests and the browser's frame benchmark share.
// Chromium is found on PATH ("chromium") or named by $WAVEBREAK_CHROMIUM.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// Serves `folder` on 127.0.0.1 (a secure context, as service workers need) at `port`, or at a
// free port when none is given.
export function serve(folder, port = 0) {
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
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

const kEndMs = 5_000;     // how long closing waits for the browser to end
const kRemoveMs = 10_000; // how long closing keeps trying to remove its profile folder

// Removes a folder, trying again while something still writes into it, for at most kRemoveMs.
async function removeFolder(folder) {
  const end = Date.now() + kRemoveMs;
  for (;;) {
    try {
      fs.rmSync(folder, { recursive: true, force: true });
      return;
    } catch (e) {
      if (Date.now() > end) {
        console.error(`left the browser's profile folder ${folder} behind: ${e.message}`);
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  }
}

// Closes a server and every connection still open on it.
export function closeServer(server) {
  if (!server) return;
  server.closeAllConnections();
  server.close();
}

// Ends the process after `ms` whatever is still open, failing it with a line naming `what`; the
// timer itself keeps nothing running.
export function limitRun(ms, what) {
  setTimeout(() => {
    console.error(`${what} ran longer than ${ms / 60_000} minutes; stopped`);
    process.exit(1);
  }, ms).unref();
}

// A DevTools session on one page of a headless Chromium.
export class Browser {
  static async launch() {
    const binary = process.env.WAVEBREAK_CHROMIUM || 'chromium';
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wavebreak-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--remote-debugging-port=0', `--user-data-dir=${profile}`, 'about:blank'];
    // Chromium refuses to start as root with its sandbox; players never run it so.
    if (process.getuid?.() === 0) args.unshift('--no-sandbox');
    // A process group of its own, so that closing ends Chromium's helpers with it: killed alone,
    // the browser leaves them writing into its profile folder.
    const proc = spawn(binary, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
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
    // A browser that ends or crashes fails what waits on it, with its last words, instead of
    // leaving the test waiting for a reply that never comes.
    let last = '';
    proc.stderr.on('data', (d) => { last = (last + d).slice(-4000); });
    proc.on('exit', (code, signal) => b.fail(`${binary} ended (${code ?? signal}):\n${last}`));
    b.ws.addEventListener('close', () => b.fail(`the DevTools connection closed:\n${last}`));
    await new Promise((resolve, reject) => { b.ws.onopen = resolve; b.ws.onerror = reject; });
    const { targetId } = await b.send('Target.createTarget', { url: 'about:blank' });
    b.session = (await b.send('Target.attachToTarget', { targetId, flatten: true })).sessionId;
    await b.send('Page.enable', {}, b.session);
    await b.send('Runtime.enable', {}, b.session);
    await b.send('Inspector.enable', {}, b.session);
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
      } else if (m.method === 'Inspector.targetCrashed') {
        this.fail('the page crashed:\n' + this.console.slice(-20).join('\n'));
      } else if (m.method === 'Runtime.exceptionThrown') {
        const d = m.params.exceptionDetails;
        this.console.push('uncaught: ' + (d.exception?.description ?? d.text));
      }
    };
  }
  fail(why) {
    this.failed ??= why;
    for (const { reject } of this.waiting.values()) reject(new Error(why));
    this.waiting.clear();
  }
  send(method, params = {}, sessionId = undefined) {
    if (this.failed) return Promise.reject(new Error(this.failed));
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
  // Ends the browser with its whole process group, then removes its profile as a best effort
  // that never fails the caller: a folder a stray helper still writes into is left behind with a
  // line saying so. Nothing of the browser keeps Node running afterwards.
  async close() {
    this.failed ??= 'closed';
    this.ws.close();
    const ended = this.proc.exitCode !== null || this.proc.signalCode !== null
      ? Promise.resolve() : new Promise((resolve) => this.proc.once('exit', resolve));
    try {
      process.kill(-this.proc.pid, 'SIGKILL');
    } catch {
      this.proc.kill('SIGKILL');  // the group is already gone
    }
    await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, kEndMs).unref())]);
    this.proc.stderr.destroy();
    this.proc.unref();
    await removeFolder(this.profile);
  }

}

// Opens the build's page at a size (CSS pixels) and waits until the game runs; the time it took, in ms.
export async function openGame(browser, origin, width, height, mobile, query = '?seed=5') {
  await browser.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile }, browser.session);
  await browser.send('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: 5 }, browser.session);
  const started = Date.now();
  await browser.send('Page.navigate', { url: origin + query }, browser.session);
  if (!(await browser.until('!!(window.wavebreak && window.wavebreak.ready)', 60)))
    throw new Error('the game did not start in the page:\n' + browser.console.join('\n'));
  return Date.now() - started;
}
