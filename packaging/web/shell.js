// The page around the game: reads the address and the device into the game's flags, shows the
// download's progress, keeps the saves in the browser's storage, and turns the first tap into
// sound and, on a phone, full screen in landscape.
'use strict';

(function () {
  const cover = document.getElementById('cover');
  const bar = document.querySelector('#bar div');
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const query = new URLSearchParams(location.search);

  function fail(message) {
    cover.classList.remove('hidden');
    cover.classList.add('failed');
    status.textContent = message;
    console.error('nightward page: ' + message);
  }

  // Checked before anything downloads: without WebGL 2 the game cannot draw at all.
  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('This browser cannot run Nightward: it needs WebGL 2, which is missing or switched off here. ' +
         'A recent Chrome, Firefox, Safari or Edge has it.');
    return;
  }

  // Phone controls on a touch screen, or when the address asks for them.
  const coarse = window.matchMedia('(pointer: coarse)').matches;
  const platform = query.get('platform') || (coarse ? 'mobile' : 'desktop');
  const args = ['--platform', platform];
  const passed = { autoplay: '--autoplay', lang: '--lang', scene: '--scene', seed: '--seed',
                   'render-scale': '--render-scale', frames: '--frames', seconds: '--seconds',
                   record: '--record', screenshot: '--screenshot', 'at-frame': '--at-frame' };
  for (const [key, flag] of Object.entries(passed)) {
    if (query.has(key)) args.push(flag, query.get(key));
  }
  if (query.has('fps')) args.push('--fps');
  // A route as fast as the machine allows (the page draws one frame of many).
  if (query.has('fast')) args.push('--fast-forward');

  // The persistent data (saves and preferences) lives under the home folder; IndexedDB keeps it.
  const HOME = '/home/web_user';

  // Copies made but not yet finished (the tests wait for none before a reload).
  window.nightwardPersisting = 0;
  function persist() {
    ++window.nightwardPersisting;
    FS.syncfs(false, function (error) {
      --window.nightwardPersisting;
      if (error) console.error('nightward page: the saves could not be written to the browser storage: ' + error);
    });
  }

  // The picture's pixels follow the screen's density, up to twice the page's points: a phone of
  // three pixels a point would draw more than twice as many for little a player sees.
  const MAX_PIXEL_RATIO = 2;
  const screenRatio = window.devicePixelRatio || 1;
  Object.defineProperty(window, 'devicePixelRatio', {
    get: function () { return Math.min(screenRatio, MAX_PIXEL_RATIO); },
  });

  let firstGesture = true;
  function onFirstGesture() {
    if (!firstGesture) return;
    firstGesture = false;
    // Browsers hold sound until a gesture; the game's audio context resumes on this one.
    if (typeof Module.resumeAudio === 'function') Module.resumeAudio();
    if (platform === 'mobile') {
      const root = document.documentElement;
      const request = root.requestFullscreen || root.webkitRequestFullscreen;
      if (request) {
        Promise.resolve(request.call(root, { navigationUI: 'hide' }))
          .then(function () { return screen.orientation && screen.orientation.lock('landscape'); })
          .catch(function () { /* not allowed here: the game lays itself out either way */ });
      }
    }
  }
  // The events a browser counts as the player's own gesture (a finger's touchend, not its
  // pointerdown), the only ones that may ask for full screen.
  window.addEventListener('touchend', onFirstGesture, true);
  window.addEventListener('click', onFirstGesture, true);
  window.addEventListener('keydown', onFirstGesture, true);

  window.Module = {
    canvas: canvas,
    arguments: args,
    nightwardPersist: persist,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    preRun: [function () {
      // The browser's language is the player's system language.
      ENV.LANG = (navigator.language || 'en').replace('-', '_') + '.UTF-8';
      FS.mkdirTree(HOME);
      FS.mount(IDBFS, {}, HOME);
      addRunDependency('nightward-saves');
      FS.syncfs(true, function (error) {
        if (error) console.error('nightward page: the browser storage could not be read: ' + error);
        removeRunDependency('nightward-saves');
      });
    }],
    setStatus: function (text) {
      const progress = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (progress) bar.style.width = (100 * Number(progress[1]) / Number(progress[2])).toFixed(1) + '%';
      if (text) status.textContent = text.replace(/\s*\(.*\)\s*$/, '') || 'Loading…';
    },
    onRuntimeInitialized: function () {
      bar.style.width = '100%';
      cover.classList.add('hidden');
      canvas.focus();
    },
    onAbort: function (what) { fail('Nightward stopped: ' + what); },
  };

  const script = document.createElement('script');
  script.src = 'nightward.js';
  script.onerror = function () { fail('The game could not be downloaded. Reload the page to try again.'); };
  document.body.appendChild(script);
})();
