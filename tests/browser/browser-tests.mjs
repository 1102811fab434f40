// The browser version's tests: the built site served on 127.0.0.1, played in headless Chromium
// (WebGL 2 on SwiftShader) through playwright-core. Each test prints "ok" or what went wrong and
// the page's last console lines.
//
// Usage: node tests/browser/browser-tests.mjs --site build/web/game/site --native build/default/app/nightward
//        [--shots DIR] [--only NAME]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const { chromium } = await import(path.join(root, 'build/web/node/node_modules/playwright-core/index.mjs'));

function option(name, fallback) {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : fallback;
}
const site = path.resolve(option('site', path.join(root, 'build/web/game/site')));
const native = path.resolve(option('native', path.join(root, 'build/default/app/nightward')));
const shots = path.resolve(option('shots', path.join(os.tmpdir(), 'nightward-browser-shots')));
const only = option('only', null);
fs.mkdirSync(shots, { recursive: true });

// ---- the site, served as any static host would -------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
         '--autoplay-policy=no-user-gesture-required'],
});

// ---- a page and what it printed --------------------------------------------------------------
class Played {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.waiters = [];
    page.on('console', (message) => this.add(message.text()));
    page.on('pageerror', (error) => this.add('page error: ' + error.message));
  }
  add(text) {
    for (const line of text.split('\n')) {
      this.lines.push(line);
      for (const waiter of [...this.waiters]) waiter(line);
    }
  }
  milestones() { return this.lines.filter((line) => line.startsWith('milestone')).map(withoutTime); }
  // Resolves with the first line (already printed or to come) that matches; fails after `seconds`.
  waitFor(pattern, seconds) {
    const found = this.lines.find((line) => pattern.test(line));
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((waiter) => waiter !== check);
        reject(new Error(`no line matching ${pattern} within ${seconds} s`));
      }, seconds * 1000);
      const check = (line) => {
        if (!pattern.test(line)) return;
        clearTimeout(timer);
        this.waiters = this.waiters.filter((waiter) => waiter !== check);
        resolve(line);
      };
      this.waiters.push(check);
    });
  }
  tail(count = 30) { return this.lines.slice(-count).join('\n'); }
}

// "milestone 12.34 s: door door_306 opened" -> "door door_306 opened": the times are the run's own.
function withoutTime(line) { return line.replace(/^milestone\s+[\d.]+ s:\s*/, ''); }

async function open(context, query, viewport = { width: 1280, height: 720 }) {
  const page = await context.newPage({ viewport });
  const played = new Played(page);
  await page.goto(`${origin}/${query}`);
  return played;
}

function nativeMilestones(route) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'nightward-native-'));
  const run = spawnSync(native, ['--headless', '--autoplay', route, '--data-dir', data], { encoding: 'utf8' });
  fs.rmSync(data, { recursive: true, force: true });
  if (run.status !== 0) throw new Error(`the native run of ${route} ended with ${run.status}:\n${run.stdout}\n${run.stderr}`);
  return run.stdout.split('\n').filter((line) => line.startsWith('milestone')).map(withoutTime);
}

async function runEnd(played, seconds) {
  const line = await played.waitFor(/^nightward: run ended with status/, seconds);
  return Number(line.replace(/\D+/g, ''));
}

function sameLines(expected, actual, what) {
  const length = Math.max(expected.length, actual.length);
  for (let i = 0; i < length; ++i) {
    if (expected[i] !== actual[i]) {
      throw new Error(`${what} differ at line ${i + 1}: expected "${expected[i]}", the browser printed "${actual[i]}"\n` +
                      `expected:\n  ${expected.join('\n  ')}\nbrowser:\n  ${actual.join('\n  ')}`);
    }
  }
}

// ---- the tests -----------------------------------------------------------------------------------
const tests = [];
function test(name, body) { tests.push({ name, body }); }

test('new-game-phone', async (context, log) => {
  const played = await open(context, '?autoplay=new-game-phone');
  log(played);
  const status = await runEnd(played, 1200);
  if (status !== 0) throw new Error(`the route ended with status ${status}`);
  sameLines(nativeMilestones('new-game-phone'), played.milestones(), 'the milestone lines of the native run and the browser run');
});

test('checkpoint-kept-across-reload', async (context, log) => {
  const saving = await open(context, '?autoplay=checkpoint-1');
  log(saving);
  await saving.waitFor(/^milestone.*checkpoint 1 saved/, 600);
  if ((await runEnd(saving, 120)) !== 0) throw new Error('the route to checkpoint 1 failed');
  await saving.page.waitForFunction(() => window.nightwardPersisting === 0);
  await saving.page.close();
  // A new page of the same browser profile: only the browser's storage carries the save over.
  const resumed = await open(context, '?autoplay=resume-1');
  log(resumed);
  await resumed.waitFor(/^milestone.*scene hospital loaded/, 300);
  await resumed.waitFor(/^milestone.*start floor 1$/, 120);
});

// ---- running them --------------------------------------------------------------------------------
let failed = 0;
for (const { name, body } of tests) {
  if (only && name !== only) continue;
  const started = Date.now();
  const context = await browser.newContext();
  const pages = [];
  try {
    await body(context, (played) => pages.push(played));
    console.log(`browser test ${name}: ok (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    ++failed;
    console.log(`browser test ${name}: FAILED (${((Date.now() - started) / 1000).toFixed(1)} s): ${error.message}`);
    for (const played of pages) console.log(`--- the page's last console lines (${played.page.url()}):\n${played.tail()}`);
  } finally {
    await context.close();
  }
}
await browser.close();
server.close();
process.exit(failed ? 1 : 0);
