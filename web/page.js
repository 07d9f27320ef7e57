// The page around the game: its canvas, the keys and buttons that reach
// the game, the status line and the sound switch's, full screen, the best
// scores over the picture, the last game's recording to download and a
// recording to watch.  Runs before the game's own JavaScript, in the same
// scope.  Nothing in the page's address changes the game.

(function () {
  'use strict';

  var canvas = document.getElementById('canvas');
  var boardcanvas = document.getElementById('board');
  var lines = document.getElementById('lines');
  var statusline = document.getElementById('status');
  var soundline = document.getElementById('sound');
  var again = document.getElementById('again');
  var pad = document.getElementById('pad');
  var records = document.getElementById('records');
  var download = document.getElementById('download');
  var opener = document.getElementById('watch');
  var scorestable = document.getElementById('scores');
  var noscores = document.getElementById('noscores');
  var playing = false;
  // The timer that reads the pad between the game's frames.
  var padreads;
  var lasterror = '';

  function say(text) { statusline.textContent = text; }

  // The game's own options, which a recording watched brings
  // (web/keeping.cpp adds them before the game starts).
  Module.arguments = [];

  // ---- The browser's storage --------------------------------------------

  // The keys the page's texts are kept under, here alone: the web layer
  // asks for them by name (web/keeping.cpp), and web/keeping.h says what
  // each holds.
  var storagekeys = {
    scores: 'blobmaze.scores',                      // local
    scoresDamaged: 'blobmaze.scores.damaged',       // local
    settings: 'blobmaze.settings',                  // local
    settingsDamaged: 'blobmaze.settings.damaged',   // local
    recording: 'blobmaze.recording',                // session
    replay: 'blobmaze.replay',                      // session
    replayName: 'blobmaze.replayname',              // session
  };
  Module.storageKey = function (name) { return storagekeys[name]; };

  // The text under a key; null when there is none, undefined when the
  // browser keeps no storage for the page or will not say.
  var heldout = null;  // a recording held out for a look before it is watched
  Module.storedText = function (kind, key) {
    if (kind === 'held') return heldout;
    try {
      return (kind === 'local' ? localStorage : sessionStorage).getItem(key);
    } catch (e) {
      return undefined;
    }
  };
  // Keeps text under a key, or removes the key (null); false when the
  // browser refuses.
  Module.storeText = function (kind, key, text) {
    try {
      var store = kind === 'local' ? localStorage : sessionStorage;
      if (text === null) store.removeItem(key);
      else store.setItem(key, text);
      if (kind === 'local' && key === storagekeys.scores) showscores();
      return true;
    } catch (e) {
      return false;
    }
  };
  Module.warn = function (text) {
    console.warn(text);
    say(text);
  };

  // ---- The best scores ---------------------------------------------------

  // The best scores as text beside or under the picture, for every reader
  // (the board over the picture is a picture): the table the browser
  // keeps, "blobmaze scores 1" and then POINTS DATE [NAME] a line
  // (records/scores.cpp).  A table that does not read shows none; the web
  // layer sets it aside and says so.
  function showscores() {
    var text = Module.storedText('local', storagekeys.scores);
    var lines = typeof text === 'string' ? text.split('\n') : [];
    var rows = [];
    if (lines[0] === 'blobmaze scores 1' && lines[lines.length - 1] === '') {
      for (var i = 1; i < lines.length - 1; i++) {
        var score = /^(\d+) (\d{4}-\d\d-\d\d)(?: ([A-Z]{1,3}))?\r?$/.exec(lines[i]);
        if (!score) {
          rows = [];
          break;
        }
        rows.push([String(i), score[1], score[3] || '', score[2]]);
      }
    }
    var body = scorestable.tBodies[0];
    body.textContent = '';
    rows.forEach(function (cells) {
      var row = body.insertRow();
      cells.forEach(function (cell) { row.insertCell().textContent = cell; });
    });
    scorestable.hidden = rows.length === 0;
    noscores.hidden = rows.length > 0;
  }
  showscores();
  // Another tab of the page may enter its own.
  window.addEventListener('storage', function (event) {
    if (event.key === storagekeys.scores || event.key === null) showscores();
  });

  // ---- The best scores over the picture --------------------------------

  // The picture with the board over it, from the web layer: a canvas of
  // its own over the game's, which stays the game's screen as it left it.
  Module.showBoard = function (bytes, width, height) {
    boardcanvas.width = width;
    boardcanvas.height = height;
    boardcanvas.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(bytes), width, height), 0, 0);
    boardcanvas.hidden = false;
  };
  Module.hideBoard = function () { boardcanvas.hidden = true; };
  // The table of controls names the keys in use: the row of the handheld's
  // button row (from 0, the table's order) says text, or what it said at
  // first when text is empty (the keys are the defaults).
  Module.showKeys = function (row, text) {
    var cells = document.querySelectorAll('#controls tr')[1 + row].cells;
    var cell = cells[1];
    if (cell.dataset.first === undefined) cell.dataset.first = cell.textContent;
    cell.textContent = text || cell.dataset.first;
    // The touch button the table names for the control says so too.
    Array.prototype.forEach.call(pad.querySelectorAll('button'), function (button) {
      if (button.dataset.face === cells[2].textContent) padlabel(button, text);
    });
  };
  // A touch button's label: its control's name, and the keys in use under
  // it where the player set others than the defaults.
  function padlabel(button, keys) {
    // What the button shows (the table's Touch column) and the name it
    // has, as they are before any keys are added.
    if (button.dataset.face === undefined) button.dataset.face = button.textContent;
    var name = button.dataset.name || button.getAttribute('aria-label') || button.textContent;
    button.dataset.name = name;
    var shown = button.querySelector('.keys');
    if (!keys) {
      if (shown) shown.remove();
      button.setAttribute('aria-label', name);
      button.removeAttribute('title');
      return;
    }
    if (!shown) {
      shown = document.createElement('span');
      shown.className = 'keys';
      shown.setAttribute('aria-hidden', 'true');
      button.appendChild(shown);
    }
    shown.textContent = keys;
    button.setAttribute('aria-label', name + ', keys ' + keys);
    button.title = name + ': ' + keys;
  }

  // ---- Recordings --------------------------------------------------------

  // The last game finished in this tab, as its recording's text, from
  // the page's start to the game's end line: the lines of the game going
  // on are kept as they come, and make a recording when a game is over or
  // quit.  A page loaded and left alone keeps the one before.
  var recorded = [];
  var lastrecording = Module.storedText('session', storagekeys.recording);
  if (typeof lastrecording !== 'string') lastrecording = null;
  download.hidden = lastrecording === null;
  Module.recordLine = function (text) { recorded.push(text); };
  Module.finishedGame = function (tail) {
    lastrecording = recorded.join('') + tail;
    Module.storeText('session', storagekeys.recording, lastrecording);
    download.hidden = false;
  };

  // blobmaze-2026-12-16-134502.rec, from the clock reading the recording
  // starts with, in the player's own time.
  function recordingname(text) {
    var time = /^time (-?\d+)$/m.exec(text);
    var when = new Date(time ? Number(time[1]) * 1000 : Date.now());
    var two = function (n) { return String(n).padStart(2, '0'); };
    return 'blobmaze-' + when.getFullYear() + '-' + two(when.getMonth() + 1) + '-' +
        two(when.getDate()) + '-' + two(when.getHours()) + two(when.getMinutes()) +
        two(when.getSeconds()) + '.rec';
  }
  download.addEventListener('click', function (event) {
    event.preventDefault();
    if (lastrecording === null) return;
    var file = document.createElement('a');
    file.href = URL.createObjectURL(new Blob([lastrecording], {type: 'text/plain'}));
    file.download = recordingname(lastrecording);
    file.click();
    setTimeout(function () { URL.revokeObjectURL(file.href); }, 1000);
  });

  // A recording to watch.  One that cannot be played is said so in one
  // line, and the game goes on; one that can is handed over to the page
  // loaded again, whose game plays it (the game starts once a load).
  var largest = 4 << 20;
  var refusal = '';
  Module.refused = function (why) { refusal = why; };
  opener.addEventListener('change', function () {
    var file = opener.files[0];
    opener.value = '';
    if (!file) return;
    var cannot = function (why) { Module.warn(file.name + ' cannot be played: ' + why); };
    if (file.size > largest) return cannot('it is larger than a recording this page takes (4 MiB)');
    file.arrayBuffer().then(function (buffer) {
      // The file's bytes, one character each.
      var bytes = new Uint8Array(buffer), text = '';
      for (var i = 0; i < bytes.length; i += 8192)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      // While the game runs it can look at the recording first; else the
      // page loaded again does, and says why there.
      if (playing) {
        heldout = text;
        var good = Module._webcheckrecording();
        heldout = null;
        if (!good) return cannot(refusal);
      }
      if (!Module.storeText('session', storagekeys.replay, text) ||
          !Module.storeText('session', storagekeys.replayName, file.name)) {
        Module.storeText('session', storagekeys.replay, null);
        return cannot('the browser would not hold it for the page');
      }
      location.reload();
    }, function () { cannot('it could not be read'); });
  });

  // A recording is played, and has been: how it ended.
  var watched = '';
  // How to stop it: Escape, or on a touch screen the Quit button.
  Module.watching = function (name) {
    say('Watching ' + name + ': ' + (touchscreen() ? 'the Quit button' : 'Escape') + ' stops it');
  };
  Module.watched = function (text) { watched = text; };

  // Every canvas of the emulation is read back into memory when its
  // surface is locked, the screen after every frame.
  var getcontext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (type === '2d') attributes = Object.assign({willReadFrequently: true}, attributes);
    return getcontext.call(this, type, attributes);
  };
  Module.canvas = canvas;
  Module.setStatus = function (text) { if (text) say(text); };
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) {
    console.error(text);
    if (text) lasterror = text;
    // Before the game runs, a complaint means it cannot start.
    if (text && !playing) say('The game could not start: ' + text);
  };

  // Only the game's keys are passed on (below); the rest stay the browser's.
  Module.doNotCaptureKeyboard = true;
  // The sounds are decoded from their files by Web Audio, which the page
  // may start once the player has pressed a key.
  Module.noAudioDecoding = true;

  // When each picture was shown (the last thousand), for measuring.
  Module.flipTimes = [];
  Module.flipCount = 0;
  Module.noteFlip = function () {
    if (Module.flipTimes.length === 1000) Module.flipTimes.shift();
    Module.flipTimes.push(performance.now());
    Module.flipCount++;
  };
  // The game waits for a button; the page has nothing to do then (the
  // page's test build counts these).
  Module.noteWait = function () {};

  // What the web host (web/webhost.cpp) says of the game.
  Module.showSound = function (on) {
    soundline.textContent = on ? 'Sound on' : 'Sound off';
    soundline.hidden = false;
  };
  Module.showPaused = function (paused) { say(paused ? 'Paused' : ''); };

  Module.onRuntimeInitialized = function () {
    playing = true;
    say('');
    Module._webbegin();
    // The pad's buttons are read far more often than the game's frames,
    // so that a short tap is seen (web/webhost.cpp).
    padreads = setInterval(function () { Module._webreadpad(); }, 4);
  };

  function stopped(text) {
    playing = false;
    clearInterval(padreads);
    releasepad();
    Module.hideBoard();
    say(text);
    soundline.hidden = true;
    pad.hidden = true;
    again.hidden = false;
  }
  Module.onExit = function (code) {
    stopped(code !== 0 ? 'The game stopped: ' + lasterror : watched || 'Thanks for playing');
  };
  Module.onAbort = function (what) { stopped('The game stopped: ' + (what || lasterror)); };

  function wakesound() {
    var audio = typeof SDL !== 'undefined' && SDL.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
  }

  // Full screen, and back: the page's own, which the browser grants only
  // while it handles the player's key.  F11 is the browser's own full
  // screen; either way the picture is fitted again (fit, below).
  function togglefullscreen() {
    var page = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if (page.requestFullscreen) page.requestFullscreen().catch(function () {});
  }

  // The keyboard: a key the game knows goes to the game (and not to the
  // browser, which would scroll with the arrows); every other key is the
  // browser's.  Keys still held when the page loses the focus are let go.
  function passkey(event) {
    if (!playing) return;
    // Enter and Space on the page's own links, buttons and file chooser
    // are theirs: they download, open and press, and the game never sees
    // them.
    if ((event.key === 'Enter' || event.key === ' ') && event.target.closest &&
        event.target.closest('a[href], button, input, select, textarea, summary'))
      return;
    if (event.type === 'keydown' && event.altKey && event.key === 'Enter' &&
        !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
      if (!event.repeat) togglefullscreen();
      return;
    }
    // With a modifier held, a key is the browser's shortcut.
    if (event.type === 'keydown' && (event.ctrlKey || event.altKey || event.metaKey)) return;
    if (!Module._webwantskey(SDL.lookupKeyCodeForEvent(event))) return;
    // The browser repeats the press of a key held down; a held key is one
    // press to the game (and P would pause and go on again and again).
    if (event.repeat) {
      event.preventDefault();
      return;
    }
    SDL.receiveEvent(event);
  }
  document.addEventListener('keydown', passkey);
  document.addEventListener('keyup', passkey);
  // In the background the game pauses, and keys and buttons held are let
  // go; it goes on when the page is back.
  window.addEventListener('blur', function (event) {
    releasepad();
    if (playing) SDL.receiveEvent(event);
  });
  window.addEventListener('focus', function (event) {
    if (playing) SDL.receiveEvent(event);
  });
  document.addEventListener('visibilitychange', function (event) {
    if (document.hidden) releasepad();
    if (playing) SDL.receiveEvent(event);
  });

  // Whether the page shows its buttons: on a touch screen, or a screen as
  // narrow as a phone's (the style sheet's rule for #pad).
  function touchscreen() {
    return window.matchMedia('(pointer: coarse), (max-width: 640px)').matches;
  }

  // The buttons under the picture, for a touch screen: each holds the key
  // it names while it is touched.
  var held = [];
  // The browser's number of the key the emulation numbers sdl.
  function domkey(sdl) {
    if (sdl >= 97 && sdl <= 122) return sdl - 32;
    for (var k in SDL.keyCodes)
      if (SDL.keyCodes[k] === sdl) return Number(k);
    return sdl;
  }
  // A button presses the key in use for its control (the settings screen
  // may have put another in place of the one it names), and lets go of
  // the same.
  function padkey(button, down) {
    if (down) {
      var named = SDL.lookupKeyCodeForEvent({keyCode: Number(button.dataset.key)});
      button.dataset.pressed = domkey(Module._webtouchkey(named));
    }
    var code = Number(button.dataset.pressed);
    SDL.events.push({type: down ? 'keydown' : 'keyup', keyCode: code});
    button.classList.toggle('held', down);
    if (down) held.push(button);
    else held.splice(held.indexOf(button), 1);
  }
  function releasepad() {
    while (held.length) padkey(held[0], false);
  }
  Array.prototype.forEach.call(pad.querySelectorAll('button'), function (button) {
    padlabel(button, '');
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      if (!playing || held.indexOf(button) >= 0) return;
      wakesound();
      button.setPointerCapture(event.pointerId);
      padkey(button, true);
    });
    var letgo = function () {
      if (held.indexOf(button) >= 0) padkey(button, false);
    };
    button.addEventListener('pointerup', letgo);
    button.addEventListener('pointercancel', letgo);
    button.addEventListener('lostpointercapture', letgo);
  });

  // The picture is blown up by the largest whole factor of device pixels
  // that fits, so that every pixel of the game is a square block.  The size
  // goes to the style sheet: the emulation clears the canvas's own.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var room = document.documentElement.clientWidth;
    // The controls beside the picture take their room from it.
    var main = document.getElementById('main');
    if (getComputedStyle(main).flexDirection === 'row')
      room -= document.getElementById('side').offsetWidth + 16 + 16;
    var below = pad.offsetHeight + lines.offsetHeight + records.offsetHeight + 48;
    var factor = Math.max(1, Math.floor(Math.min(
        room * ratio / canvas.width, (window.innerHeight - below) * ratio / canvas.height)));
    var style = document.documentElement.style;
    style.setProperty('--picture-width', canvas.width * factor / ratio + 'px');
    style.setProperty('--picture-height', canvas.height * factor / ratio + 'px');
  }
  window.addEventListener('resize', fit);
  fit();

  // The page's files kept for a visit without a network (sw.js).
  if ('serviceWorker' in navigator && window.isSecureContext)
    navigator.serviceWorker.register('sw.js').catch(function () {});
})();
