// The test build's hold on the game in the page (with testmode.cpp), taken
// when the page's address asks for it:
//   test           frames run only when the test lets them
//   draws=1,2,...  the random draws, used before the generator's (which
//                  the test never needs: ranOut says it ran out)
//   time=N         what the clock of the seed reads
//   level=...      the 400 cells put into all four level files
// tools/web.sh loads this after web/page.js in the test build alone; the
// shipped page never has it.

(function () {
  'use strict';

  var params = new URLSearchParams(location.search);
  if (!params.has('test')) return;
  var test = Module.blobmazeTest = {
    draws: (params.get('draws') || '').split(',').filter(Boolean).map(Number),
    time: params.has('time') ? Number(params.get('time')) : undefined,
    level: params.get('level'),
    grants: 0,
    holding: false,
    waiting: false,
    waits: 0,
    flips: 0,
    sound: undefined,  // the sound switch, as the web host last showed it
    // How many of the draws the game has used, and whether it drew more.
    get used() { return Math.min(Module._testdrawsmade(), this.draws.length); },
    get ranOut() { return Module._testdrawsmade() > this.draws.length; },
    granted: function () {
      this.holding = this.grants === 0;
      if (this.holding) return 0;
      this.grants--;
      return 1;
    },
  };

  // The page's own notes of pictures shown, waits for a button and the
  // sound switch, which tell the test where the game is.
  var flipped = Module.noteFlip;
  Module.noteFlip = function () {
    flipped();
    test.flips++;
    test.waiting = false;
  };
  var shown = Module.showSound;
  Module.showSound = function (on) {
    shown(on);
    test.sound = on;
  };
  var waited = Module.noteWait;
  Module.noteWait = function () {
    waited();
    test.waiting = true;
    test.waits++;
  };

  // The level goes in once the data is loaded, before the game reads it.
  var initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (test.level !== null)
      for (var n = 1; n <= 4; n++) FS.writeFile('/levels/level' + n, test.level);
    initialized();
  };
})();
