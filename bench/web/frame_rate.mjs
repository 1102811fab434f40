// The browser version's frame rate in headless Chromium (WebGL 2 on SwiftShader), and where the
// frame goes: the animation frames a second, the time in their callbacks (the game thread) and
// the CPU time each of Chromium's processes spent a frame (the GPU process holds SwiftShader's
// drawing and the page's compositing). Pin it as the native run is pinned:
//   taskset -c 2,3 node bench/web/frame_rate.mjs --query '?scene=hospital&lang=en&render-scale=0.5'
//   LP_NUM_THREADS=2 taskset -c 2,3 build/default/app/nightward --scene hospital --lang en --render-scale 0.5 --frame-times run.txt
//
// Options: --site DIR (default build/web/game/site), --query Q (the page's address flags),
//   --warm S (seconds left out first, default 15), --seconds S (measured, default 20),
//   --size WxH (default 1280x720), --bare (a page that only clears a WebGL 2 canvas of that size
//   each frame: the most this browser shows on this machine), --skip scene|window (the draws into
//   the game's own framebuffers, or into the canvas, left out: what each costs; with the canvas
//   left alone nothing is shown and only the CPU times say anything), --trace FILE
//   (Chrome's trace of the measured seconds, for chrome://tracing).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = await import(path.join(root, 'build/web/node/node_modules/playwright-core/index.mjs'));

function option(name, fallback) {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : fallback;
}
const site = path.resolve(option('site', path.join(root, 'build/web/game/site')));
const query = option('query', '?scene=hospital&lang=en');
const warm = Number(option('warm', '15'));
const seconds = Number(option('seconds', '20'));
const [width, height] = option('size', '1280x720').split('x').map(Number);
const bare = process.argv.includes('--bare');
const skip = option('skip', null);
const traceFile = option('trace', null);
if (skip && skip !== 'scene' && skip !== 'window') throw new Error(`--skip takes scene or window, not ${skip}`);

const BARE_PAGE = `<!doctype html><body style="margin:0;overflow:hidden"><canvas style="width:100vw;height:100vh;display:block"></canvas>
<script>
const canvas = document.querySelector('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
const gl = canvas.getContext('webgl2', { antialias: false, alpha: false, depth: false });
let frame = 0;
(function draw() {
  gl.clearColor((frame++ % 100) / 100, 0.2, 0.3, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(draw);
})();
</script>`;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
});
const context = await browser.newContext({ viewport: { width, height } });
// The site is served from its folder as any static host would; no port to find.
const origin = 'http://nightward.test';
await context.route(`${origin}/**`, (route) => {
  const name = decodeURIComponent(new URL(route.request().url()).pathname);
  if (bare) return route.fulfill({ contentType: 'text/html', body: BARE_PAGE });
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site) || !fs.existsSync(file)) return route.fulfill({ status: 404 });
  return route.fulfill({ path: file, contentType: file.endsWith('.wasm') ? 'application/wasm' : undefined });
});

const page = await context.newPage();
const lines = [];
page.on('console', (message) => lines.push(message.text()));
page.on('pageerror', (error) => lines.push('page error: ' + error.message));
await page.addInitScript((skipped) => {
  // Every animation frame counted and its callback timed: the game's frame runs inside one.
  const request = window.requestAnimationFrame.bind(window);
  window.frameRate = { frames: 0, busy: 0 };
  window.requestAnimationFrame = (callback) => request((time) => {
    const began = performance.now();
    callback(time);
    window.frameRate.busy += performance.now() - began;
    ++window.frameRate.frames;
  });
  if (!skipped) return;
  const gl = WebGL2RenderingContext.prototype;
  const bind = gl.bindFramebuffer;
  let intoCanvas = true;
  gl.bindFramebuffer = function (target, framebuffer) {
    if (target !== gl.READ_FRAMEBUFFER) intoCanvas = framebuffer === null;
    return bind.call(this, target, framebuffer);
  };
  for (const name of ['drawArrays', 'drawElements']) {
    const draw = gl[name];
    gl[name] = function (...args) {
      if (intoCanvas === (skipped === 'window')) return undefined;
      return draw.apply(this, args);
    };
  }
}, skip);

// CPU time so far of this run's Chromium processes, in ms, by process type.
function cpuByType() {
  const processes = {};
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      processes[pid] = { parent: stat[1], ticks: Number(stat[11]) + Number(stat[12]),
                         command: fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8') };
    } catch { /* ended meanwhile */ }
  }
  const ours = (pid) => {
    for (let at = processes[pid].parent; processes[at]; at = processes[at].parent) if (Number(at) === process.pid) return true;
    return false;
  };
  const ticks = 1000 / 100;  // USER_HZ
  const byType = {};
  for (const [pid, { ticks: used, command }] of Object.entries(processes)) {
    if (!ours(pid)) continue;
    const type = (/--type=([a-z-]+)/.exec(command) || [null, 'browser'])[1];
    byType[type] = (byType[type] || 0) + used * ticks;
  }
  return byType;
}

await page.goto(`${origin}/${bare ? '' : query}`);
await page.waitForTimeout(warm * 1000);
const tracing = traceFile ? await context.newCDPSession(page) : null;
const traced = [];
if (tracing) {
  tracing.on('Tracing.dataCollected', (event) => traced.push(...event.value));
  await tracing.send('Tracing.start', { traceConfig: { includedCategories: ['toplevel', 'gpu', 'cc', 'viz', 'blink', 'v8'] } });
}
const cpuBefore = cpuByType();
const before = await page.evaluate(() => ({ ...window.frameRate, now: performance.now() }));
await page.waitForTimeout(seconds * 1000);
const after = await page.evaluate(() => ({ ...window.frameRate, now: performance.now() }));
const cpuAfter = cpuByType();
if (tracing) {
  const complete = new Promise((resolve) => tracing.once('Tracing.tracingComplete', resolve));
  await tracing.send('Tracing.end');
  await complete;
  fs.writeFileSync(traceFile, JSON.stringify({ traceEvents: traced }));
}
await browser.close();

const frames = after.frames - before.frames;
const span = (after.now - before.now) / 1000;
if (frames === 0) {
  console.log('no frames drawn; the page printed:\n' + lines.slice(-20).join('\n'));
  process.exit(1);
}
console.log(`${(frames / span).toFixed(1)} frames a second (${frames} in ${span.toFixed(1)} s), ` +
            `${((after.busy - before.busy) / frames).toFixed(2)} ms a frame in the frame callbacks`);
console.log('CPU ms a frame: ' + Object.keys(cpuAfter).filter((type) => cpuAfter[type] > (cpuBefore[type] || 0))
  .map((type) => `${type} ${((cpuAfter[type] - (cpuBefore[type] || 0)) / frames).toFixed(1)}`).join(', '));
