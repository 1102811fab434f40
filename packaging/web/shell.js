// The page around the game: reads the address and the device into the game's flags, shows the
// download's progress, keeps the saves in the browser's storage, turns the first tap into sound
// and, on a phone, full screen in landscape, and says in the player's language when the game
// cannot run or has ended.
'use strict';

(function () {
  const cover = document.getElementById('cover');
  const bar = document.querySelector('#bar div');
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const query = new URLSearchParams(location.search);

  // The page speaks the game's languages, chosen as the game chooses (Russian for a player who
  // reads it, English otherwise); the address's ?lang= wins, as it does in the game.
  const TEXTS = {
    en: {
      loading: 'Loading…',
      downloading: function (done, total) { return 'Loading… ' + done + ' of ' + total + ' MB'; },
      noWebGl2: 'This browser cannot show Nightward: the game draws with WebGL 2, which is missing here or ' +
                'switched off. A recent browser has it; where it is off, switching on hardware acceleration ' +
                'in the browser’s settings brings it back.',
      noDownload: 'Nightward could not be downloaded. Check the connection and reload the page.',
      stopped: 'Nightward stopped because of an error. Reload the page to start it again.',
      ended: 'Nightward is closed. Reload the page to play again.',
    },
    ru: {
      loading: 'Загрузка…',
      downloading: function (done, total) { return 'Загрузка… ' + done + ' из ' + total + ' МБ'; },
      noWebGl2: 'Этот браузер не может показать Nightward: игра рисует через WebGL 2, а здесь его нет или он ' +
                'выключен. В современных браузерах он есть; если он выключен, включите аппаратное ускорение ' +
                'в настройках браузера.',
      noDownload: 'Не удалось загрузить Nightward. Проверьте подключение и обновите страницу.',
      stopped: 'Nightward остановилась из-за ошибки. Обновите страницу, чтобы запустить её снова.',
      ended: 'Nightward закрыта. Обновите страницу, чтобы играть снова.',
    },
  };
  const asked = (query.get('lang') || navigator.language || 'en').toLowerCase();
  const language = /^(ru|uk|be)\b/.test(asked) ? 'ru' : 'en';
  const text = TEXTS[language];
  document.documentElement.lang = language;
  status.textContent = text.loading;

  function fail(message, why) {
    cover.classList.remove('hidden');
    cover.classList.add('failed');
    status.textContent = message;
    console.error('nightward page: ' + message + (why ? ' (' + why + ')' : ''));
  }

  // Checked before anything downloads: without WebGL 2 the game cannot draw at all.
  if (!document.createElement('canvas').getContext('webgl2')) {
    fail(text.noWebGl2);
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

  // Set once the stored files are in memory; a copy before that would empty the storage.
  let started = false;
  // One copy at a time: two at once would each work from a picture of the files the other is
  // changing. A call during a copy asks for one more after it, which takes in all that changed.
  let copying = false;
  let copyAgain = false;
  // Copies asked for and not yet finished (the tests wait for none before a reload).
  window.nightwardPersisting = 0;
  function persist() {
    if (copying) {
      copyAgain = true;
      window.nightwardPersisting = 2;
      return;
    }
    copying = true;
    window.nightwardPersisting = 1;
    FS.syncfs(false, function (error) {
      copying = false;
      window.nightwardPersisting = 0;
      if (error) console.error('nightward page: the saves could not be written to the browser storage: ' + error);
      if (copyAgain) {
        copyAgain = false;
        persist();
      }
    });
  }
  // Every change the game makes to its stored files ends in a rename (a file written whole, a
  // damaged one set aside) or a removal (a save cleared by a new game): each is copied over.
  function watchStoredFiles() {
    for (const name of ['rename', 'unlink']) {
      const change = FS[name];
      FS[name] = function (path) {
        const result = change.apply(FS, arguments);
        if (started && String(path).startsWith(HOME + '/')) persist();
        return result;
      };
    }
  }
  // A page put away may never come back (a phone closes background tabs): whatever changed in
  // the files since the last save (the log, for one) is copied then.
  document.addEventListener('visibilitychange', function () {
    if (started && document.visibilityState === 'hidden') persist();
  });

  // The picture's pixels follow the screen's density, up to twice the page's points: a phone of
  // three pixels a point would draw more than twice as many for little a player sees.
  const MAX_PIXEL_RATIO = 2;
  const screenRatio = window.devicePixelRatio || 1;
  Object.defineProperty(window, 'devicePixelRatio', {
    get: function () { return Math.min(screenRatio, MAX_PIXEL_RATIO); },
  });

  // Browsers hold sound until the player's gesture; the game's sound plays through the audio
  // contexts it makes here, and each gesture resumes those still held until they play.
  const sounds = [];
  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (AudioContextType) {
    window.AudioContext = class extends AudioContextType {
      constructor(...options) {
        super(...options);
        sounds.push(this);
      }
    };
  }
  function resumeSound() {
    for (const context of sounds) {
      if (context.state === 'suspended') {
        context.resume().catch(function () { /* not a gesture this browser counts: the next one */ });
      }
    }
  }

  let firstGesture = true;
  function onGesture() {
    resumeSound();
    if (!firstGesture) return;
    firstGesture = false;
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
  // pointerdown), the only ones that may start sound and ask for full screen.
  window.addEventListener('touchend', onGesture, true);
  window.addEventListener('click', onGesture, true);
  window.addEventListener('keydown', onGesture, true);

  window.Module = {
    canvas: canvas,
    arguments: args,
    // The game's run is over (the player quit, or it could not go on): say so over the last picture.
    nightwardEnded: function (code, why) {
      if (code === 0) {
        cover.classList.remove('hidden', 'failed');
        cover.classList.add('ended');
        status.textContent = text.ended;
      } else {
        fail(why === 'no-webgl2' ? text.noWebGl2 : text.stopped, why);
      }
    },
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    preRun: [function () {
      // The browser's language is the player's system language.
      ENV.LANG = (navigator.language || 'en').replace('-', '_') + '.UTF-8';
      FS.mkdirTree(HOME);
      FS.mount(IDBFS, {}, HOME);
      watchStoredFiles();
      addRunDependency('nightward-saves');
      FS.syncfs(true, function (error) {
        if (error) console.error('nightward page: the browser storage could not be read: ' + error);
        removeRunDependency('nightward-saves');
      });
    }],
    // Emscripten's own words ("Downloading data... (done/total)") become the page's, with the
    // size: a phone on mobile data shows how much there is to come.
    setStatus: function (said) {
      const progress = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(said);
      if (!progress) return;
      const [done, total] = [Number(progress[1]), Number(progress[2])];
      const megabytes = function (bytes) {
        return (bytes / 1048576).toLocaleString(language, { minimumFractionDigits: 1, maximumFractionDigits: 1 });
      };
      bar.style.width = (100 * done / total).toFixed(1) + '%';
      status.textContent = text.downloading(megabytes(done), megabytes(total));
    },
    onRuntimeInitialized: function () {
      started = true;
      bar.style.width = '100%';
      cover.classList.add('hidden');
      canvas.focus();
    },
    onAbort: function (what) { fail(text.stopped, what); },
  };

  const script = document.createElement('script');
  script.src = 'nightward.js';
  script.onerror = function () { fail(text.noDownload, script.src); };
  document.body.appendChild(script);
})();
