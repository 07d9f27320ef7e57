// The page around the game: its canvas, the keys and buttons that reach
// the game, the status line and the sound switch's, and full screen.
// Runs before the game's own JavaScript, in the same scope.  Nothing in
// the page's address changes the game.

(function () {
  'use strict';

  var canvas = document.getElementById('canvas');
  var lines = document.getElementById('lines');
  var statusline = document.getElementById('status');
  var soundline = document.getElementById('sound');
  var again = document.getElementById('again');
  var pad = document.getElementById('pad');
  var playing = false;
  var lasterror = '';

  function say(text) { statusline.textContent = text; }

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
  };

  function stopped(text) {
    playing = false;
    releasepad();
    say(text);
    soundline.hidden = true;
    pad.hidden = true;
    again.hidden = false;
  }
  Module.onExit = function (code) {
    stopped(code === 0 ? 'Thanks for playing' : 'The game stopped: ' + lasterror);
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

  // The buttons under the picture, for a touch screen: each holds the key
  // it names while it is touched.
  var held = [];
  function padkey(button, down) {
    var code = Number(button.dataset.key);
    SDL.events.push({type: down ? 'keydown' : 'keyup', keyCode: code});
    button.classList.toggle('held', down);
    if (down) held.push(button);
    else held.splice(held.indexOf(button), 1);
  }
  function releasepad() {
    while (held.length) padkey(held[0], false);
  }
  Array.prototype.forEach.call(pad.querySelectorAll('button'), function (button) {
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
    var below = pad.offsetHeight + lines.offsetHeight + 48;
    var factor = Math.max(1, Math.floor(Math.min(
        room * ratio / canvas.width, (window.innerHeight - below) * ratio / canvas.height)));
    var style = document.documentElement.style;
    style.setProperty('--picture-width', canvas.width * factor / ratio + 'px');
    style.setProperty('--picture-height', canvas.height * factor / ratio + 'px');
  }
  window.addEventListener('resize', fit);
  fit();
})();
