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

const BROWSER_ARGUMENTS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'];
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: [...BROWSER_ARGUMENTS, '--autoplay-policy=no-user-gesture-required'],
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

// A native run as a first start of the game: its own empty data and settings folders, as the
// page's fresh browser profile has (a language kept from an earlier run would change the run).
// `files` are put in that home first (a path under it and the bytes).
function runNative(args, extraEnvironment = {}, files = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'nightward-native-'));
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(home, 'config'), XDG_DATA_HOME: path.join(home, 'data'),
                HOME: home, ...extraEnvironment };
  for (const [name, bytes] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(home, name)), { recursive: true });
    fs.writeFileSync(path.join(home, name), bytes);
  }
  try {
    return spawnSync(args[0], args.slice(1), { encoding: 'utf8', env });
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}

function nativeMilestones(route) {
  const run = runNative([native, '--headless', '--autoplay', route]);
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
  // Small, as the route's milestones do not depend on the picture: the run then takes less time.
  const played = await open(context, '?autoplay=new-game-phone&fast', { width: 640, height: 360 });
  log(played);
  const status = await runEnd(played, 1200);
  if (status !== 0) throw new Error(`the route ended with status ${status}`);
  sameLines(nativeMilestones('new-game-phone'), played.milestones(), 'the milestone lines of the native run and the browser run');
});

test('checkpoint-kept-across-reload', async (context, log) => {
  const saving = await open(context, '?autoplay=checkpoint-1&fast');
  log(saving);
  await saving.waitFor(/^milestone.*checkpoint 1 saved/, 600);
  if ((await runEnd(saving, 120)) !== 0) throw new Error('the route to checkpoint 1 failed');
  await saving.page.waitForFunction(() => window.nightwardPersisting === 0);
  await saving.page.close();
  // A new page of the same browser profile: only the browser's storage carries the save over.
  const resumed = await open(context, '?autoplay=resume-1&fast');
  log(resumed);
  await resumed.waitFor(/^milestone.*scene hospital loaded/, 300);
  await resumed.waitFor(/^milestone.*start floor 1$/, 120);
});

// A save and a preferences file damaged in the browser's storage: the page says of them what
// the desktop says of the same files, word for word, keeps each beside its place as the desktop
// does, and the kept copies outlive the page (the next visit finds nothing more to set aside).
test('damaged-stored-files', async (context, log) => {
  const DAMAGED = { save: 'not a save at all, only these words', preferences: '{"language": "Ru", "musicVolume' };
  const inBrowser = { save: '/home/web_user/.local/share/nightward/saveddata.data',
                      preferences: '/home/web_user/.config/nightward/preferences.json' };
  const told = (lines) => lines.filter((line) => /^(error|warning): (Preferences|Save) file/.test(line));
  const desktop = runNative([native, '--headless', '--frames', '30'], {},
                           { 'data/nightward/saveddata.data': DAMAGED.save, 'config/nightward/preferences.json': DAMAGED.preferences });
  const expected = told((desktop.stderr + desktop.stdout).split('\n')).map((line) => line.replace(/\/tmp\/nightward-native-[^/]+\/(config|data)/g, '<$1>'));
  if (expected.length !== 2) throw new Error(`the desktop said of the damaged files:\n${desktop.stderr}`);
  const menu = async () => {
    const played = await open(context, '?lang=en&record=/tmp/touches.txt');
    log(played);
    await played.waitFor(/^milestone.*main menu shown/, 60);
    return played;
  };
  const first = await menu();
  await first.page.evaluate(([paths, bytes]) => new Promise((resolve, reject) => {
    for (const what of Object.keys(paths)) {
      FS.mkdirTree(paths[what].replace(/\/[^/]+$/, ''));
      FS.writeFile(paths[what], bytes[what]);
    }
    FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
  }), [inBrowser, DAMAGED]);
  await first.page.close();

  const second = await menu();
  await second.page.waitForFunction(() => window.nightwardPersisting === 0);
  const said = told(second.lines).map((line) => line.replace(/\/home\/web_user\/\.(config|local\/share)/g,
                                                            (_, where) => (where === 'config' ? '<config>' : '<data>')));
  sameLines(expected, said, 'the lines of the desktop and the page about the damaged files');
  await second.page.close();

  const third = await menu();
  if (told(third.lines).length) throw new Error('the damaged files were found again on the next visit:\n' + told(third.lines).join('\n'));
  const kept = await third.page.evaluate((paths) => [FS.readFile(paths.save + '.damaged-1', { encoding: 'utf8' }),
                                                     FS.readFile(paths.preferences + '.damaged', { encoding: 'utf8' })], inBrowser);
  if (kept[0] !== DAMAGED.save || kept[1] !== DAMAGED.preferences) throw new Error('the kept copies do not hold the damaged files: ' + JSON.stringify(kept));
});

// A browser without WebGL 2 gets the page's words in its language instead of a black canvas:
// found by the page before the download, or by the game when its canvas refuses.
test('no-webgl2', async (context, log) => {
  const cases = [
    { locale: 'en-US', refuses: 'every canvas', says: /^This browser cannot show Nightward: the game draws with WebGL 2/ },
    { locale: 'ru-RU', refuses: 'every canvas', says: /^Этот браузер не может показать Nightward: игра рисует через WebGL 2/ },
    { locale: 'en-US', refuses: "the game's canvas", says: /^This browser cannot show Nightward: the game draws with WebGL 2/ },
  ];
  for (const { locale, refuses, says } of cases) {
    const asked = await context.browser().newContext({ locale });
    try {
      const page = await asked.newPage({ viewport: { width: 1280, height: 720 } });
      await page.addInitScript((onlyTheGame) => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          if (/webgl2/.test(type) && (!onlyTheGame || this.id === 'canvas')) return null;
          return getContext.call(this, type, ...rest);
        };
      }, refuses !== 'every canvas');
      const played = new Played(page);
      log(played);
      await page.goto(`${origin}/`);
      await page.waitForFunction(() => document.getElementById('cover').classList.contains('failed'), null, { timeout: 60000 });
      const shown = await page.evaluate(() => getComputedStyle(document.getElementById('cover')).display !== 'none' &&
                                              document.getElementById('status').textContent);
      if (!shown || !says.test(shown)) throw new Error(`with WebGL 2 refused to ${refuses} (${locale}) the page shows ${JSON.stringify(shown)}`);
      const broken = played.lines.find((line) => line.startsWith('page error:'));
      if (broken) throw new Error(`with WebGL 2 refused to ${refuses}: ${broken}`);
    } finally {
      await asked.close();
    }
  }
});

// Where the desktop layout puts its pause panel's Resume in a 1280x720 page.
const DESKTOP = { resume: [640, 195] };

// Desktop controls: a click in the level takes the pointer, the mouse's motion then turns the
// view, and Escape lets the pointer go and pauses, as on the desktop.
test('pointer-lock', async (context, log) => {
  const still = runNative([native, '--headless', '--scene', 'hospital', '--seconds', '12', '--lang', 'en', '--record', '/dev/null']);
  const facing = (line) => /facing \((-?[\d.]+), (-?[\d.]+)\)/.exec(line).slice(1).map(Number);
  const unturned = facing(still.stdout.split('\n').find((line) => line.startsWith('nightward: end state:')));
  const played = await open(context, '?platform=desktop&lang=en&scene=hospital&record=/tmp/touches.txt&seconds=12');
  log(played);
  const page = played.page;
  await played.waitFor(/^milestone.*start floor 3/, 60);
  // The mouse comes over the canvas before it clicks there, as a player's does.
  await page.mouse.move(600, 360);
  await page.waitForTimeout(1000);
  await page.mouse.click(640, 360);
  await page.waitForFunction(() => document.pointerLockElement !== null, null, { timeout: 5000 })
    .catch(() => { throw new Error('a click in the level did not take the pointer'); });
  for (let step = 1; step <= 20; ++step) {
    await page.mouse.move(640 + step * 10, 360);
    await page.waitForTimeout(30);
  }
  await page.keyboard.press('Escape');
  await played.waitFor(/^milestone.*game paused/, 10);
  await page.waitForFunction(() => document.pointerLockElement === null, null, { timeout: 5000 })
    .catch(() => { throw new Error('the pause kept the pointer'); });
  await page.mouse.click(...DESKTOP.resume);
  await played.waitFor(/^milestone.*game resumed/, 10);
  const turned = facing(await played.waitFor(/^nightward: end state:/, 60));
  const angle = Math.acos(Math.max(-1, Math.min(1, turned[0] * unturned[0] + turned[1] * unturned[1])));
  if (angle < 0.2) throw new Error(`the mouse's motion turned the view ${angle.toFixed(2)} radians`);
  return `turned ${angle.toFixed(2)} radians`;
});

// Real touches, as a phone's browser sends them (CDP touch events, several fingers at once).
class Fingers {
  constructor(context, page) { this.page = page; this.session = context.newCDPSession(page); this.down = new Map(); }
  async send(type) {
    const touchPoints = [...this.down].map(([id, [x, y]]) => ({ id, x, y }));
    await (await this.session).send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async press(id, x, y) { this.down.set(id, [x, y]); await this.send('touchStart'); }
  async move(id, x, y) { this.down.set(id, [x, y]); await this.send('touchMove'); }
  async lift(id) { this.down.delete(id); await this.send('touchEnd'); }
  async tap(x, y) {
    await this.press(9, x, y);
    await this.page.waitForTimeout(80);
    await this.lift(9);
  }
}

// Where the phone layout puts its buttons in a 1280x720 page.
const PHONE = { play: [320, 210], newGame: [320, 310], skip: [1150, 57], use: [1130, 520], pause: [60, 60],
                closeAdvert: [1130, 50], resume: [640, 195], joystick: [210, 510] };

// Play, New game, skip the intro, Use at the first door, then (when `walk`) walk with the joystick
// while a second finger turns on the right half, then pause and resume. Returns the end state.
// Play, New game and skip the intro by touch; the page prints the milestones (as a recording
// does) and, given `seconds`, ends the run then with where the player stands.
async function newGameByTouch(context, log, seconds) {
  const page = await context.newPage({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const played = new Played(page);
  log(played);
  await page.goto(`${origin}/?platform=mobile&lang=en&record=/tmp/touches.txt${seconds ? '&seconds=' + seconds : ''}`);
  const fingers = new Fingers(context, page);
  await played.waitFor(/^milestone.*main menu shown/, 60);
  await fingers.tap(...PHONE.play);
  await page.waitForTimeout(600);
  await fingers.tap(...PHONE.newGame);
  await played.waitFor(/^milestone.*slide show begun/, 30);
  await page.waitForTimeout(500);
  await fingers.tap(...PHONE.skip);
  await played.waitFor(/^milestone.*start floor 3/, 60);
  await page.waitForTimeout(1500);
  return { page, played, fingers };
}

async function playByTouch(context, log, walk) {
  // The run ends by itself after 40 s of game time and prints where the player stands.
  const { page, played, fingers } = await newGameByTouch(context, log, 40);
  await fingers.tap(...PHONE.use);
  await played.waitFor(/^milestone.*door door_306 opened/, 30);
  if (walk) {
    const [x, y] = PHONE.joystick;
    await fingers.press(1, x, y);
    for (let step = 1; step <= 6; ++step) {
      await fingers.move(1, x, y - step * 15);
      await page.waitForTimeout(50);
    }
    // The second thumb drags right on the right half while the first still holds the stick.
    await fingers.press(2, 900, 360);
    for (let step = 1; step <= 20; ++step) {
      await fingers.move(2, 900 + step * 12, 360);
      await page.waitForTimeout(50);
    }
    await fingers.lift(2);
    await page.waitForTimeout(800);
    await fingers.lift(1);
  }
  await fingers.tap(...PHONE.pause);
  await played.waitFor(/^milestone.*game paused/, 30);
  // The pause brings an advertisement up first; its close button shows when the countdown ends.
  await page.waitForTimeout(6500);
  await fingers.tap(...PHONE.closeAdvert);
  await page.waitForTimeout(800);
  await fingers.tap(...PHONE.resume);
  await played.waitFor(/^milestone.*game resumed/, 30);
  const end = await played.waitFor(/^nightward: end state:/, 120);
  const numbers = /at \((-?[\d.]+), (-?[\d.]+), (-?[\d.]+)\) facing \((-?[\d.]+), (-?[\d.]+)\)/.exec(end);
  if (!numbers) throw new Error('no player in the end state: ' + end);
  const [px, py, pz, fx, fz] = numbers.slice(1).map(Number);
  return { position: [px, py, pz], facing: [fx, fz] };
}

test('touch', async (context, log) => {
  const still = await playByTouch(context, log, false);
  const walked = await playByTouch(context, log, true);
  const moved = Math.hypot(walked.position[0] - still.position[0], walked.position[2] - still.position[2]);
  const turned = Math.acos(Math.max(-1, Math.min(1, walked.facing[0] * still.facing[0] + walked.facing[1] * still.facing[1])));
  if (moved < 0.5) throw new Error(`the joystick drag moved the player ${moved.toFixed(2)} m (from ${still.position} to ${walked.position})`);
  if (turned < 0.2) throw new Error(`the second finger turned the player ${turned.toFixed(2)} radians`);
  return `walked ${moved.toFixed(2)} m, turned ${turned.toFixed(2)} radians`;
});

// What a browser tells a page put away (another tab, the phone locked) or shown again.
function setHidden(page, hidden) {
  return page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// A page put away (another tab, the phone locked) pauses the level as a window that loses the
// focus does.
test('hidden-page-pauses', async (context, log) => {
  const { page, played } = await newGameByTouch(context, log, 0);
  if (played.lines.some((line) => /game paused/.test(line))) throw new Error('the level was paused before the page was hidden');
  await setHidden(page, true);
  await played.waitFor(/^milestone.*game paused/, 30);
});

// The music's schedule in Web Audio, one chain of short buffers per voice: a half-second task on
// the page's thread (a scene loading on a slow phone) leaves no hole in it, and a page put away
// keeps no more of it than the buffer playing (the game is not called there to pause it), and
// picks it up again when shown.
test('music-schedule', async (context, log) => {
  const page = await context.newPage({ viewport: { width: 1280, height: 720 } });
  await page.addInitScript(() => {
    // Each buffer as it is started: the voice it feeds (its gain node), when, for how long.
    const scheduled = window.scheduled = [];
    const voices = new Map();
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (this instanceof AudioBufferSourceNode) {
        if (!voices.has(target)) voices.set(target, voices.size);
        this.voice = voices.get(target);
      }
      return connect.call(this, target, ...rest);
    };
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (when = 0, offset = 0, ...rest) {
      window.audio = this.context;
      this.record = { voice: this.voice, when, end: when + (this.buffer.duration - offset) / this.playbackRate.value,
                      looped: this.loop, stopped: false };
      scheduled.push(this.record);
      return start.call(this, when, offset, ...rest);
    };
    const stop = AudioBufferSourceNode.prototype.stop;
    AudioBufferSourceNode.prototype.stop = function (...rest) {
      if (this.record) this.record.stopped = true;
      return stop.apply(this, rest);
    };
  });
  const played = new Played(page);
  log(played);
  await page.goto(`${origin}/?lang=en&record=/tmp/touches.txt`);
  await played.waitFor(/^milestone.*main menu shown/, 60);
  await page.waitForFunction(() => window.scheduled.length > 10, null, { timeout: 30000 })
    .catch(() => { throw new Error('the menu scheduled no music'); });
  // The audio clock and how many buffers were started by then.
  const clock = () => page.evaluate(() => [window.audio.currentTime, window.scheduled.length]);
  // Buffers of a voice that begin later than the one before ends, from `since` on (the audio clock).
  const holes = (since) => page.evaluate((since) => {
    const found = [];
    const last = new Map();
    for (const buffer of window.scheduled) {
      if (buffer.looped) continue;
      const before = last.get(buffer.voice);
      if (before && !before.stopped && before.end >= since && buffer.when > before.end + 0.005) {
        found.push(`voice ${buffer.voice}: ${(buffer.when - before.end).toFixed(3)} s of silence at ${before.end.toFixed(2)} s`);
      }
      last.set(buffer.voice, buffer);
    }
    return found;
  }, since);

  const [stalled] = await clock();
  await page.evaluate(() => { for (const until = performance.now() + 500; performance.now() < until;); });
  await page.waitForTimeout(1500);
  const afterStall = await holes(stalled);
  if (afterStall.length) throw new Error('a half-second task left holes in the music: ' + afterStall.join('; '));

  await setHidden(page, true);
  const [hiddenAt, countAtHide] = await clock();
  await page.waitForTimeout(1000);
  const playingOn = await page.evaluate(([hiddenAt, countAtHide]) => window.scheduled.filter((buffer, i) =>
    !buffer.looped && !buffer.stopped && (i >= countAtHide || buffer.when > hiddenAt + 0.005)).length, [hiddenAt, countAtHide]);
  if (playingOn) throw new Error(`${playingOn} buffers of music were still to play after the page was hidden`);
  await setHidden(page, false);
  const [, countAtShow] = await clock();
  await page.waitForFunction((count) => window.scheduled.length > count, countAtShow, { timeout: 10000 })
    .catch(() => { throw new Error('the music did not come back when the page was shown again'); });
});

// The first tap on a phone starts the sound (held by the browser until a gesture) and asks for
// full screen in landscape; the orientation lock that a browser refuses (headless Chromium
// always does) is no error of the game's, which goes on answering.
test('first-tap', async (context, log) => {
  // A browser of its own: the others start sound without a gesture.
  const strict = await chromium.launch({ executablePath: '/usr/bin/chromium', args: BROWSER_ARGUMENTS });
  try {
    const phone = await strict.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    const page = await phone.newPage();
    await page.addInitScript(() => {
      window.orientationAsked = [];
      const lock = ScreenOrientation.prototype.lock;
      ScreenOrientation.prototype.lock = function (orientation) {
        window.orientationAsked.push(orientation);
        return lock.call(this, orientation);
      };
      window.soundsMade = [];
      const Made = window.AudioContext;
      window.AudioContext = class extends Made {
        constructor(...options) {
          super(...options);
          window.soundsMade.push(this);
        }
      };
    });
    const played = new Played(page);
    log(played);
    await page.goto(`${origin}/?platform=mobile&lang=en&record=/tmp/touches.txt`);
    await played.waitFor(/^milestone.*main menu shown/, 60);
    const sound = () => page.evaluate(() => window.soundsMade.map((made) => made.state).join(', '));
    const before = await sound();
    if (!/^suspended(, suspended)*$/.test(before)) throw new Error(`before a gesture the sound is ${before || 'not made'}`);
    const fingers = new Fingers(phone, page);
    await fingers.tap(...PHONE.play);
    await page.waitForFunction(() => window.soundsMade.every((made) => made.state === 'running'), null, { timeout: 5000 })
      .catch(async () => { throw new Error(`after the first tap the sound is ${await sound()}`); });
    if (!(await page.evaluate(() => document.fullscreenElement === document.documentElement))) throw new Error('the first tap did not bring full screen');
    const orientation = await page.evaluate(() => window.orientationAsked.join(', '));
    if (orientation !== 'landscape') throw new Error(`the first tap asked for the orientation "${orientation}"`);
    await page.waitForTimeout(600);
    await fingers.tap(...PHONE.newGame);
    await played.waitFor(/^milestone.*slide show begun/, 30);
    const complaint = played.lines.find((line) => /^(error|page error)\b|^nightward page:/.test(line));
    if (complaint) throw new Error('the first tap left a complaint: ' + complaint);
    return `sound ${before} before the tap, running after`;
  } finally {
    await strict.close();
  }
});

// A phone held upright on a slow connection: the loading bar fills with the megabytes in the
// player's language, then the game takes the whole screen at the capped pixel ratio, in phone
// mode because the screen is a touch screen.
test('phone-portrait-load', async (context, log) => {
  const phone = await context.browser().newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                                      hasTouch: true, isMobile: true, locale: 'ru-RU' });
  try {
    const page = await phone.newPage();
    const played = new Played(page);
    log(played);
    const network = await phone.newCDPSession(page);
    await network.send('Network.enable');
    await network.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 4e6, uploadThroughput: 1e6 });
    await page.goto(`${origin}/?record=/tmp/touches.txt`);
    const loading = () => page.evaluate(() => [document.getElementById('status').textContent,
                                               parseFloat(document.querySelector('#bar div').style.width) || 0]);
    await page.waitForFunction(() => parseFloat(document.querySelector('#bar div').style.width) > 5, null, { timeout: 30000 })
      .catch(async () => { throw new Error(`the loading bar did not move: ${JSON.stringify(await loading())}`); });
    const [said, filled] = await loading();
    if (!/^Загрузка… \d+,\d из \d+,\d МБ$/.test(said) || filled >= 100) throw new Error(`half-way the page shows "${said}" over a bar ${filled}% full`);
    await network.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await played.waitFor(/^milestone.*main menu shown/, 60);
    const screen = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return { box: [box.left, box.top, box.width, box.height], pixels: [canvas.width, canvas.height],
               cover: getComputedStyle(document.getElementById('cover')).display, platform: Module.arguments.join(' ') };
    });
    if (screen.box.join() !== '0,0,390,844' || screen.pixels.join() !== '780,1688' || screen.cover !== 'none') {
      throw new Error(`the game does not fill the upright screen at twice its points: ${JSON.stringify(screen)}`);
    }
    if (!/--platform mobile/.test(screen.platform)) throw new Error(`a touch screen started ${screen.platform}`);
    return `"${said}" half-way`;
  } finally {
    await phone.close();
  }
});

// The same moment drawn by the desktop build (a window on a virtual display) and by the page,
// both at fixed 60ths of a second: neither picture blank, and the two alike pixel for pixel
// within a tolerance (the two GL drivers round and filter a little differently).
async function desktopPicture(args, file) {
  const run = runNative(['xvfb-run', '-a', '-s', '-screen 0 1280x720x24', native, ...args, '--screenshot', file],
                        { ALSOFT_DRIVERS: 'null' });
  if (run.status !== 0 || !fs.existsSync(file)) throw new Error(`the desktop screenshot failed (${run.status}):\n${run.stderr}`);
  return fs.readFileSync(file);
}

async function pagePicture(context, log, query, file) {
  const played = await open(context, `?${query}&screenshot=/tmp/picture.png`);
  log(played);
  await runEnd(played, 120);
  const bytes = await played.page.evaluate(() => Array.from(FS.readFile('/tmp/picture.png')));
  fs.writeFileSync(file, Buffer.from(bytes));
  return { played, bytes: Buffer.from(bytes) };
}

// Mean and spread of the first picture's brightness and the mean difference of the two, 0 to 255.
async function compare(page, first, second) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (base64) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    if (x.width !== y.width || x.height !== y.height) return { sizes: [x.width, x.height, y.width, y.height] };
    let sum = 0, squares = 0, difference = 0;
    const count = x.width * x.height;
    for (let i = 0; i < x.data.length; i += 4) {
      const brightness = (x.data[i] + x.data[i + 1] + x.data[i + 2]) / 3;
      sum += brightness;
      squares += brightness * brightness;
      difference += (Math.abs(x.data[i] - y.data[i]) + Math.abs(x.data[i + 1] - y.data[i + 1]) +
                     Math.abs(x.data[i + 2] - y.data[i + 2])) / 3;
    }
    const mean = sum / count;
    return { mean, spread: Math.sqrt(squares / count - mean * mean), difference: difference / count };
  }, [first.toString('base64'), second.toString('base64')]);
}

for (const [name, args, query] of [
  ['menu-picture', ['--platform', 'mobile', '--lang', 'en', '--at-frame', '90'], 'platform=mobile&lang=en&at-frame=90'],
  ['level-start-picture', ['--platform', 'mobile', '--lang', 'en', '--scene', 'hospital', '--at-frame', '180'],
   'platform=mobile&lang=en&scene=hospital&at-frame=180'],
]) {
  test(name, async (context, log) => {
    const desktop = await desktopPicture(args, path.join(shots, `${name}-desktop.png`));
    const { played, bytes } = await pagePicture(context, log, query, path.join(shots, `${name}-browser.png`));
    const figures = await compare(played.page, bytes, desktop);
    if (figures.sizes) throw new Error(`the pictures' sizes differ: ${figures.sizes}`);
    if (figures.spread < 4) throw new Error(`the browser's picture is blank (brightness ${figures.mean.toFixed(1)} ± ${figures.spread.toFixed(1)})`);
    if (figures.difference > 2) throw new Error(`the browser's picture differs from the desktop's by ${figures.difference.toFixed(2)} a channel on average (pictures in ${shots})`);
    return `brightness ${figures.mean.toFixed(1)} ± ${figures.spread.toFixed(1)}, ${figures.difference.toFixed(2)} a channel from the desktop's`;
  });
}

// ---- running them --------------------------------------------------------------------------------
let failed = 0;
for (const { name, body } of tests) {
  if (only && name !== only) continue;
  const started = Date.now();
  const context = await browser.newContext();
  const pages = [];
  try {
    const note = await body(context, (played) => pages.push(played));
    console.log(`browser test ${name}: ok (${((Date.now() - started) / 1000).toFixed(1)} s)${note ? ': ' + note : ''}`);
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
