// The game on its web page, played in headless Chromium.
//
//   node tests/web/page_test.js BUILD-WEB-DIR BUILD-WEB-TEST-DIR
//
// The first is the page as shipped (tools/web.sh), the second the test
// build (tools/web.sh test), which a test holds and scripts through its
// address (tests/web/testmode.cpp, tests/web/testpage.js).
// Needs playwright-core on NODE_PATH and Chromium at /usr/bin/chromium
// (tests/web/run.sh sees to both).  The page is served from 127.0.0.1.
'use strict';

const {chromium} = require('playwright-core');
const childprocess = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');

const shipped_site = path.resolve(process.argv[2] || 'build-web');
const test_site = path.resolve(process.argv[3] || 'build-web-test');
const reference = path.join(__dirname, '..', 'reference');
const seen = fs.mkdtempSync('/tmp/blobmaze-web-');

// ---- Pictures ----------------------------------------------------------

// A PNG file's pixels as RGB, decoded by the browser itself, as they are
// stored (no colour management, no premultiplied alpha).
async function readpng(page, file) {
  const decoded = await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                           {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i++) text += String.fromCharCode(data[i]);
    return {width: canvas.width, height: canvas.height, rgba: btoa(text)};
  }, fs.readFileSync(file).toString('base64'));
  return {width: decoded.width, height: decoded.height,
          rgb: rgbof(Buffer.from(decoded.rgba, 'base64'))};
}

// The canvas as a PNG file, for looking at what the page showed.
async function savecanvas(page, file) {
  const url = await page.evaluate(() => Module.canvas.toDataURL('image/png'));
  fs.writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

function rgbof(rgba) {
  const rgb = Buffer.alloc(rgba.length / 4 * 3);
  for (let i = 0; i < rgba.length / 4; i++)
    for (let k = 0; k < 3; k++) rgb[i * 3 + k] = rgba[i * 4 + k];
  return rgb;
}

// The canvas as RGB.
async function canvaspixels(page) {
  const base64 = await page.evaluate(() => {
    const c = Module.canvas;
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let i = 0; i < data.length; i++) text += String.fromCharCode(data[i]);
    return btoa(text);
  });
  return rgbof(Buffer.from(base64, 'base64'));
}

// How the page's picture differs from the game's.  Every pixel of the
// page must hold a 5-6-5 colour, as the game's 16-bit screen does.  Where
// the game draws a see-through sprite (a ghost at alpha 150, a letter at
// 200) the canvas blends in 8-bit colour and rounds otherwise than SDL's
// blitter, which leaves such a pixel one step of the 5-6-5 scale darker in
// one or more channels; every other pixel must be the same.
function differences(got, want) {
  const bits = [3, 2, 3];  // the low bits of each byte that 5-6-5 lacks
  const d = {same: 0, darker: 0, other: 0, not565: 0};
  for (let i = 0; i < got.length / 3; i++) {
    let darker = false, other = false;
    for (let k = 0; k < 3; k++) {
      const g = got[i * 3 + k], w = want[i * 3 + k];
      if (g & ((1 << bits[k]) - 1)) d.not565++;
      const step = (g >> bits[k]) - (w >> bits[k]);
      if (step === -1) darker = true;
      else if (step !== 0) other = true;
    }
    if (other) d.other++;
    else if (darker) d.darker++;
    else d.same++;
  }
  return d;
}

// ---- The page ----------------------------------------------------------

function serve(root) {
  const types = {'.html': 'text/html', '.js': 'text/javascript',
                 '.wasm': 'application/wasm', '.data': 'application/octet-stream'};
  const server = http.createServer((request, response) => {
    const name = path.join(root, path.normalize(new URL(request.url, 'http://x').pathname));
    fs.readFile(name, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'text/plain'});
      response.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const flags = ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
               '--disable-component-update', '--no-first-run', '--disable-sync'];

const tests = [];
function test(name, body) { tests.push({name, body}); }

function check(ok, what) {
  if (!ok) throw new Error(what);
}

// Each test's pages, closed when it ends.
const opened = [];

async function open(browser, url, options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => {
    // The emulation warns once that it copies a canvas into memory, which
    // the game's pictures need.
    if (m.type() === 'error' && !m.text().startsWith('WARNING: copying canvas data'))
      errors.push(m.text());
  });
  opened.push(context);
  await page.goto(url);
  return {page, context, errors};
}

// ---- Steps -------------------------------------------------------------

async function until(page, condition, what, argument) {
  try {
    await page.waitForFunction(condition, argument, {timeout: 15000});
  } catch (e) {
    throw new Error(`the page never ${what}`);
  }
}

function teststate(page) {
  return page.evaluate(() => {
    const t = Module.blobmazeTest;
    return {flips: t.flips, waiting: t.waiting, holding: t.holding, ranOut: t.ranOut};
  });
}

// Lets one frame run, and waits until the game holds before the next or
// waits for a button.
async function frame(page) {
  const before = await page.evaluate(() => {
    Module.blobmazeTest.grants++;
    return Module.blobmazeTest.flips;
  });
  await until(page, b => {
    const t = Module.blobmazeTest;
    return t.flips > b && (t.holding || t.waiting);
  }, `finished the frame after picture ${before}`, before);
  return teststate(page);
}

async function holding(page, flips) {
  await until(page, f => Module.blobmazeTest.holding && Module.blobmazeTest.flips === f,
              `started play after picture ${flips}`, flips);
}

async function waiting(page, flips) {
  await until(page, f => Module.blobmazeTest.waiting && Module.blobmazeTest.flips === f,
              `waited for a button after picture ${flips}`, flips);
}

// The canvas is a whole number of device pixels a game pixel, and fits.
// (The layout keeps sizes in 64ths of a pixel.)
async function wholescale(page, width) {
  const {shown, ratio} = await page.evaluate(() => ({
    shown: Module.canvas.getBoundingClientRect().width, ratio: devicePixelRatio}));
  const factor = shown * ratio / 256;
  check(Math.abs(factor - Math.round(factor)) <= ratio / 64 / 256 && factor >= 1 && shown <= width,
        `the picture is ${shown} pixels wide at ${ratio} device pixels a pixel`);
}

// Lets the start screen's wait look for a button a few more times.
async function polls(page, count) {
  const before = await page.evaluate(() => Module.blobmazeTest.waits);
  await until(page, ([b, n]) => Module.blobmazeTest.waits >= b + n,
              `looked for a button ${count} more times`, [before, count]);
}

// The game's sound switch, read from its memory.
function soundon(page) {
  return page.evaluate(() => HEAP32[Module._sound_on >> 2]);
}

// The line under the picture.
async function says(page, text, what) {
  await until(page, t => document.getElementById('status').textContent === t,
              `said "${text}" ${what}`, text);
}

async function thanked(page) {
  await says(page, 'Thanks for playing', 'at the end');
}

// The random draws that start-up makes in the game's tests (startdraws()
// in tests/harness.cpp): the seed's draw 0, ghost 1 on (12, 17) heading
// along x, the other seven on (2, 2), and level file 1.  After them the
// native test host draws from the C library's generator seeded with its
// clock, which Python reads from the same C library.
const test_time = 1700000000;
function scenedraws() {
  const draws = [0, 10, 15, 0];
  for (let ghost = 2; ghost <= 8; ghost++) draws.push(0, 0, 0);
  draws.push(0);
  const libc = childprocess.execFileSync('python3', ['-c',
    'import ctypes; c = ctypes.CDLL("libc.so.6"); c.srand(' + test_time + '); ' +
    'print(",".join(str(c.rand()) for _ in range(600)))']).toString().trim();
  return draws.concat(libc.split(',').map(Number));
}

// The maze of the game's whole-game tests (arena() in tests/game_test.cpp):
// the player's floor corridor along row 17, walled above and below, blobs
// elsewhere and a pill in each corner.
function arena() {
  const cell = [];
  for (let x = 0; x <= 20; x++) cell.push(new Array(21).fill('1'));
  for (let y = 1; y <= 20; y++)
    for (let x = 1; x <= 20; x++)
      if (x === 1 || x === 20 || y === 1 || y === 20) cell[x][y] = '2';
  for (let x = 5; x <= 16; x++) {
    cell[x][16] = cell[x][18] = '2';
    cell[x][17] = '3';
  }
  for (let x = 14; x <= 16; x++) cell[x][17] = '5';
  for (let y = 4; y <= 12; y += 4)
    for (let x = 3; x <= 18; x++)
      if (x % 5 !== 0) cell[x][y] = '2';
  cell[2][2] = cell[19][2] = cell[2][19] = cell[19][19] = '4';
  let level = '';
  for (let y = 1; y <= 20; y++)
    for (let x = 1; x <= 20; x++) level += cell[x][y];
  return level;
}

// A floor room with a row of blobs from the player's start cell on.
function blobrow() {
  let level = '';
  for (let y = 1; y <= 20; y++)
    for (let x = 1; x <= 20; x++)
      level += x === 1 || x === 20 || y === 1 || y === 20 ? '2' :
               y === 17 && x >= 10 && x <= 14 ? '1' : '3';
  return level;
}

function sceneurl(base, level) {
  return `${base}?test&time=${test_time}&draws=${scenedraws().join(',')}&level=${level}`;
}

// The canvas against a reference picture of the game's tests.
async function same(page, name) {
  const want = await readpng(page, path.join(reference, name + '.png'));
  const got = await canvaspixels(page);
  const d = differences(got, want.rgb);
  console.log(`     ${name}: ${d.same} pixels the same, ${d.darker} one step darker`);
  if (d.not565 || d.other) {
    await savecanvas(page, path.join(seen, name + '.png'));
    throw new Error(`${name}: the picture differs from the game's (${JSON.stringify(d)})`);
  }
}

// ---- Cases -------------------------------------------------------------

test('the same frames as the whole-game test of lives lost and game over', async (browser, {testing}) => {
  const {page, errors} = await open(browser, sceneurl(testing, arena()));
  await waiting(page, 1);
  await same(page, 'start');
  await page.keyboard.press('Space');
  await holding(page, 1);
  // Each life: ten frames of the level's pill, then right until the ghost
  // on (12, 17) catches the player, then the banner and start.
  const banners = [];
  for (let life = 0; life < 3; life++) {
    for (let i = 0; i < 10; i++) {
      const s = await frame(page);
      if (s.flips === 6) await same(page, 'play');
    }
    await page.keyboard.down('ArrowRight');
    let s;
    do s = await frame(page);
    while (!s.waiting);
    banners.push(s.flips);
    if (life === 0) await same(page, 'lifelost');
    if (life === 2) await same(page, 'gameover');
    await page.keyboard.up('ArrowRight');
    await page.keyboard.press('Space');
    if (life < 2) await holding(page, s.flips);
  }
  check(banners.join() === '15,29,43', `banners after pictures ${banners}, not 15,29,43`);
  // A new game's start screen, and quitting there.
  await waiting(page, 44);
  check(!(await teststate(page)).ranOut, 'the game drew more than the script had');
  await page.keyboard.press('Escape');
  await thanked(page);
  check(errors.length === 0, `errors on the page: ${errors}`);
});

test('plays at the game\'s pace, fills the window in whole pixels, and quits from play',
     async (browser, {shipped}) => {
  const {page, errors} = await open(browser, shipped);
  await until(page, () => Module.flipCount >= 1, 'showed the start screen');
  const shown = await page.evaluate(() => Module.flipTimes[0]);
  check(!(await page.isVisible('#pad')), 'touch buttons shown on a desktop');
  await wholescale(page, 1280);
  await page.keyboard.press('Space');
  await until(page, () => Module.flipCount > 40, 'played 40 frames');
  const times = await page.evaluate(() => Module.flipTimes.slice(1));
  const gaps = [];
  for (let i = 1; i < times.length; i++) gaps.push(times[i] - times[i - 1]);
  gaps.sort((a, b) => a - b);
  const at = q => Math.round(gaps[Math.floor(q * (gaps.length - 1))]);
  console.log(`     start screen ${Math.round(shown)} ms after the page was asked for; ` +
              `${gaps.length} frames, median ${at(0.5)} ms apart ` +
              `(10% ${at(0.1)}, 90% ${at(0.9)}, ${at(0)} to ${at(1)})`);
  check(at(0.5) >= 78 && at(0.5) <= 95, `frames a median ${at(0.5)} ms apart, not 80`);
  check(await page.evaluate(() => Module.canvas.style.cursor === 'none'),
        'the pointer shows over the game');
  await page.keyboard.press('Escape');
  await thanked(page);
  check(errors.length === 0, `errors on the page: ${errors}`);
});

// The test build's hold and scripts are not in the page a player gets:
// given the whole-game test's address, the shipped page plays its own
// levels at its own pace, and Escape ends the game.
test('the shipped page takes nothing from its address', async (browser, {shipped}) => {
  for (const file of ['index.html', 'index.js'])
    check(!fs.readFileSync(path.join(shipped_site, file), 'utf8').includes('blobmazeTest'),
          `the shipped ${file} holds the test build's hold`);
  const {page, errors} = await open(browser, sceneurl(shipped, blobrow()));
  await until(page, () => Module.flipCount >= 1, 'showed the start screen');
  check(await page.evaluate(() => Module.blobmazeTest === undefined), 'the page has a test hold');
  for (let n = 1; n <= 4; n++) {
    const level = await page.evaluate(f => FS.readFile(f, {encoding: 'utf8'}), `/levels/level${n}`);
    const own = fs.readFileSync(path.join(__dirname, '..', '..', 'levels', `level${n}`), 'latin1');
    check(level === own, `the address changed level ${n}`);
  }
  await page.keyboard.press('Space');
  await until(page, () => Module.flipCount > 25, 'played 25 frames without a hold');
  await page.keyboard.press('Escape');
  await thanked(page);
  check(errors.length === 0, `errors on the page: ${errors}`);
});

test('sound starts with the first key press', async (browser, {shipped}) => {
  // A browser of its own, without the switch that lets pages play sound
  // unasked.  Playwright's own evaluations count as the player's gestures,
  // so the page is watched through the debugging protocol alone.
  const strict = await chromium.launch({executablePath: '/usr/bin/chromium', args: flags});
  try {
    const {page, context} = await open(strict, shipped);
    const session = await context.newCDPSession(page);
    const read = async expression => {
      const {result} = await session.send('Runtime.evaluate', {expression, returnByValue: true});
      return result.value;
    };
    const watch = async (expression, what) => {
      for (const ends = Date.now() + 15000; !(await read(expression));) {
        check(Date.now() < ends, `the page never ${what}`);
        await new Promise(resolve => setTimeout(resolve, 20));
      }
    };
    await watch('window.Module && Module.flipCount >= 1', 'showed the start screen');
    const before = await read('SDL.audioContext.state');
    check(before === 'suspended', `sound is ${before} before any key`);
    await page.keyboard.press('Space');
    await watch('SDL.audioContext.state === "running"', 'started the sound');
  } finally {
    await strict.close();
  }
});

test('Q held through a frame turns the sound off, and on again', async (browser, {testing}) => {
  // Every ghost on (2, 2), walled in by floor cells.
  const draws = new Array(1000).fill(0).join(',');
  const {page, errors} = await open(browser, `${testing}?test&draws=${draws}&level=${blobrow()}`);
  await waiting(page, 1);
  await page.evaluate(() => {
    window.effects = [];
    const play = SDL.playWebAudio;
    SDL.playWebAudio = function (audio) {
      effects.push(audio.resource.source);
      return play.apply(this, arguments);
    };
  });
  const effects = () => page.evaluate(() => effects.join());
  const held = async (key) => {
    await page.keyboard.down(key);
    await frame(page);
    await page.keyboard.up(key);
  };
  await page.keyboard.press('Space');
  await holding(page, 1);
  await frame(page);  // eats the blob of the start cell
  check(await effects() === '/sounds/blip.wav', `effects ${await effects()} for a blob`);
  await held('q');
  await held('ArrowRight');  // the next blob, silent
  check(await effects() === '/sounds/blip.wav', `effects ${await effects()} with sound off`);
  await held('q');
  await held('ArrowRight');
  check(await effects() === '/sounds/blip.wav,/sounds/blip.wav',
        `effects ${await effects()} with sound on again`);
  await page.keyboard.press('Escape');
  await page.evaluate(() => Module.blobmazeTest.grants++);
  await thanked(page);
  check(errors.length === 0, `errors on the page: ${errors}`);
});

test('a key held when the page loses the focus is let go', async (browser, {testing}) => {
  const {page, errors} = await open(browser, sceneurl(testing, arena()));
  await waiting(page, 1);
  await page.keyboard.press('Space');
  await holding(page, 1);
  await page.keyboard.down('ArrowLeft');
  const pictures = [];
  for (let i = 0; i < 4; i++) {
    if (i === 2) {
      // The game pauses in its next drain, until the page is back.
      await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      const played = frame(page);
      await says(page, 'Paused', 'when the page lost the focus');
      await page.evaluate(() => window.dispatchEvent(new Event('focus')));
      await played;
    } else {
      await frame(page);
    }
    pictures.push((await canvaspixels(page)).toString('base64'));
  }
  check(pictures[0] !== pictures[1], 'the held key did not walk');
  check(pictures[1] === pictures[2] && pictures[2] === pictures[3],
        'the player walked on after the page lost the focus');
  check(errors.length === 0, `errors on the page: ${errors}`);
});

test('each tap of Q flips the sound once, however long it is held', async (browser, {testing}) => {
  // Every ghost on (2, 2), walled in by floor cells.
  const draws = new Array(1000).fill(0).join(',');
  const {page, errors} = await open(browser, `${testing}?test&draws=${draws}&level=${blobrow()}`);
  await waiting(page, 1);
  let on = 1;
  const flippedonce = async what => {
    on = 1 - on;
    const got = await soundon(page);
    check(got === on, `a tap ${what} left the sound ${got ? 'on' : 'off'}`);
    const said = await page.textContent('#sound');
    check(said === (on ? 'Sound on' : 'Sound off'), `the page says "${said}" ${what}`);
  };
  check(await page.textContent('#sound') === 'Sound on', 'the page does not say the sound is on');
  // The start screen's wait drains again and again, some ten times in
  // 100 ms.
  for (const ms of [20, 150, 600]) {
    await page.keyboard.down('q');
    await page.waitForTimeout(ms);
    await page.keyboard.up('q');
    await polls(page, 3);
    await flippedonce(`of ${ms} ms on the start screen`);
  }
  // Play drains once a frame.
  await page.keyboard.press('Space');
  await holding(page, 1);
  for (const frames of [0, 1, 4]) {
    await page.keyboard.down('q');
    for (let i = 0; i < frames; i++) await frame(page);
    await page.keyboard.up('q');
    await frame(page);
    await frame(page);
    await flippedonce(`held through ${frames} frames of play`);
  }
  await page.keyboard.press('Escape');
  await page.evaluate(() => Module.blobmazeTest.grants++);
  await thanked(page);
  check(errors.length === 0, `errors on the page: ${errors}`);
});

test('P pauses and goes on, so does the page in the background, and quitting works paused',
     async (browser, {shipped}) => {
  const {page, context, errors} = await open(browser, shipped);
  await until(page, () => Module.flipCount >= 1, 'showed the start screen');
  await page.keyboard.press('Space');
  const windowevent = type => page.evaluate(t => window.dispatchEvent(new Event(t)), type);
  const hide = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const p = () => page.keyboard.press('p');
  // Held, P comes again and again as the browser repeats it.
  const pheld = async () => {
    for (let i = 0; i < 4; i++) await page.keyboard.down('p');
    await page.keyboard.up('p');
  };
  const ways = [
    {name: 'P', pause: p, resume: p},
    {name: 'P held', pause: pheld, resume: pheld},
    {name: 'the page losing the focus', pause: () => windowevent('blur'),
     resume: () => windowevent('focus')},
    {name: 'the page hidden', pause: () => hide(true), resume: () => hide(false)},
    {name: 'the page losing the focus, then P', pause: () => windowevent('blur'), resume: p},
  ];
  const flips = () => page.evaluate(() => Module.flipCount);
  for (const w of ways) {
    const before = await flips();
    await until(page, b => Module.flipCount >= b + 3, 'played on', before);
    await w.pause();
    await says(page, 'Paused', `for ${w.name}`);
    const paused = await flips();
    await page.waitForTimeout(400);
    const passed = (await flips()) - paused;
    check(passed === 0, `${passed} frames passed while paused for ${w.name}`);
    await w.resume();
    await says(page, '', `after ${w.name}`);
    await until(page, b => Module.flipCount >= b + 3, `went on after ${w.name}`, paused);
  }

  // The browser's own count of the time its main thread was busy, over a
  // second of play and a second paused.
  const session = await context.newCDPSession(page);
  await session.send('Performance.enable');
  const busy = async () => {
    const {metrics} = await session.send('Performance.getMetrics');
    return metrics.find(m => m.name === 'TaskDuration').value;
  };
  const second = async () => {
    const before = await busy(), started = Date.now();
    await page.waitForTimeout(1000);
    return ((await busy()) - before) / ((Date.now() - started) / 1000);
  };
  const playing = await second();
  await p();
  await says(page, 'Paused', 'for P');
  const resting = await second();
  console.log(`     the page's main thread busy ${(playing * 100).toFixed(1)} % of the time ` +
              `in play, ${(resting * 100).toFixed(1)} % paused`);
  check(resting < 0.1, `paused, the page kept the browser busy ${(resting * 100).toFixed(1)} %`);
  await page.keyboard.press('Escape');
  await thanked(page);
  check(errors.length === 0, `errors on the page: ${errors}`);
});

test('Alt+Enter fills the screen and back, and Enter, Space and the keypad\'s Enter start',
     async (browser, {testing}) => {
  for (const key of ['Enter', 'Space', 'NumpadEnter']) {
    const {page, context, errors} = await open(browser, `${testing}?test`);
    await waiting(page, 1);
    for (const full of [true, false]) {
      await page.keyboard.press('Alt+Enter');
      await until(page, f => !!document.fullscreenElement === f,
                  full ? 'filled the screen' : 'left full screen', full);
    }
    await polls(page, 3);
    const s = await teststate(page);
    check(s.flips === 1 && s.waiting && !s.holding, 'Alt+Enter started the game');
    await page.keyboard.press(key);
    await holding(page, 1);
    check(errors.length === 0, `errors on the page: ${errors}`);
    await context.close();
  }
});

test('on a phone: the picture in whole pixels, and buttons that play', async (browser, {shipped}) => {
  const {page, errors} = await open(browser, shipped, {
    viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  await until(page, () => Module.flipCount >= 1, 'showed the start screen');
  check(await page.isVisible('#pad'), 'no touch buttons on a phone');
  await wholescale(page, 390);
  await page.tap('#pad [data-key="32"]');
  await until(page, () => Module.flipCount > 5, 'started play from the Start button');
  for (const said of ['Paused', '']) {
    await page.tap('#pad [data-key="80"]');
    await says(page, said, 'after the Pause button');
  }
  await page.tap('#pad [data-key="27"]');
  await thanked(page);
  check(!(await page.isVisible('#pad')), 'touch buttons left after the game ended');
  check(errors.length === 0, `errors on the page: ${errors}`);
});

async function main() {
  const servers = [await serve(shipped_site), await serve(test_site)];
  const [shipped, testing] =
      servers.map(server => `http://127.0.0.1:${server.address().port}/index.html`);
  // Playwright starts Chromium with a fresh profile of its own.
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: flags.concat('--autoplay-policy=no-user-gesture-required'),
  });
  let failed = 0;
  for (const t of tests) {
    const started = Date.now();
    try {
      await t.body(browser, {shipped, testing});
      console.log(`ok   ${t.name} (${Date.now() - started} ms)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${t.name}: ${e.message}`);
    }
    while (opened.length) await opened.pop().close().catch(() => {});
  }
  await browser.close();
  for (const server of servers) server.close();
  if (failed === 0) fs.rmSync(seen, {recursive: true});
  else console.log(`pictures the page showed are in ${seen}`);
  console.log(`${tests.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
