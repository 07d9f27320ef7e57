// The game on its web page, played in headless Chromium: cases for Node's
// own test runner (node:test).
//
//   node tests/web/page_test.js [BUILD-WEB-DIR [TEST-BUILD-DIR [DESKTOP-PROGRAM]]]
//
// The first is the page as shipped (tools/web.sh: build-web/), the second
// the test build (tools/web.sh test: build-web/test/), which a test holds
// and scripts through its address (tests/web/testmode.cpp,
// tests/web/testpage.js), the third the desktop program (build/blobmaze),
// which plays the page's recordings.  ctest --preset web runs it so.
// Needs playwright-core on NODE_PATH and Chromium at /usr/bin/chromium
// (tests/web/run.sh sees to both).  Each build is served from 127.0.0.1 by
// Python's own web server (python3 -m http.server).
'use strict';

const {chromium} = require('playwright-core');
const assert = require('node:assert');
const childprocess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, afterEach, describe, it} = require('node:test');

const shipped_site = path.resolve(process.argv[2] || 'build-web');
const test_site = path.resolve(process.argv[3] || path.join(shipped_site, 'test'));
const desktop_program = path.resolve(process.argv[4] || 'build/blobmaze');
const top = path.join(__dirname, '..', '..');
const reference = path.join(__dirname, '..', 'reference');
const fixtures = path.join(__dirname, '..', 'fixtures');
// The canvases of pictures that differ, for a look.
const seen = fs.mkdtempSync('/tmp/blobmaze-web-');

// ---- The fixtures the game's own tests play too --------------------------

// A list of random draws: numbers apart by spaces or lines, and comments
// from # to the end of the line.
function drawsof(name) {
  return fs.readFileSync(path.join(fixtures, name), 'utf8').split('\n')
      .map(line => line.replace(/#.*/, '')).join(' ').split(/\s+/).filter(Boolean).map(Number);
}

// The maze of the whole-game tests: the player's floor corridor along row
// 17, walled above and below, blobs elsewhere and a pill in each corner.
const arena = fs.readFileSync(path.join(fixtures, 'arena.level'), 'latin1');
// The same with a blob on the player's start cell, which the ghost on the
// floor cannot reach: the same game, with a score.
const arenablob = arena.slice(0, 20 * 16 + 9) + '1' + arena.slice(20 * 16 + 10);
// The draws of start-up that set the ghosts aside: ghost 1 on (12, 17),
// the other seven on (2, 2), level file 1.
const startdraws = drawsof('start.draws');
// Every draw of the whole game on the arena.
const arenadraws = startdraws.concat(drawsof('arena.draws'));

// How many 5-6-5 steps a channel of a pixel that a blend drew may be off
// the game's, on the canvas.
function tolerance(blitter) {
  for (const line of fs.readFileSync(path.join(reference, 'tolerance.txt'), 'utf8').split('\n')) {
    const [name, lowest, highest] = line.replace(/#.*/, '').trim().split(/\s+/);
    if (name === blitter) return {lowest: Number(lowest), highest: Number(highest)};
  }
  throw new Error(`tolerance.txt has no line for ${blitter}`);
}
const canvas_steps = tolerance('canvas');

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
// 200; marked in blends) the canvas blends in 8-bit colour and rounds
// otherwise than SDL's blitter, which may leave such a pixel off by the
// steps of the 5-6-5 scale that tolerance.txt allows the canvas; every
// other pixel must be the same.
function differences(got, want, blends, steps) {
  const bits = [3, 2, 3];  // the low bits of each byte that 5-6-5 lacks
  const d = {same: 0, rounded: 0, other: 0, not565: 0};
  for (let i = 0; i < got.length / 3; i++) {
    const blended = blends[i * 3] !== 0;
    let rounded = false, other = false;
    for (let k = 0; k < 3; k++) {
      const g = got[i * 3 + k], w = want[i * 3 + k];
      if (g & ((1 << bits[k]) - 1)) d.not565++;
      const step = (g >> bits[k]) - (w >> bits[k]);
      if (step === 0) continue;
      if (blended && step >= steps.lowest && step <= steps.highest)
        rounded = true;
      else
        other = true;
    }
    if (other) d.other++;
    else if (rounded) d.rounded++;
    else d.same++;
  }
  return d;
}

// A binary PPM file's pixels as RGB.
function readppm(file) {
  const data = fs.readFileSync(file);
  const header = data.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${file} is no PPM file of 8-bit channels`);
  return {width: Number(header[1]), height: Number(header[2]),
          rgb: data.subarray(header[0].length)};
}

// ---- The page ----------------------------------------------------------

// Serves the folder on a free port of 127.0.0.1; gives the server and
// the address of its page once it listens.  The servers end with the
// test, however it ends.
const serving = [];
process.on('exit', () => serving.forEach(server => server.kill()));
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => process.exit(1));
function serve(root) {
  const server = childprocess.spawn(
      'python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', root, '0'],
      {stdio: ['ignore', 'pipe', 'ignore']});
  serving.push(server);
  return new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', data => {
      said += data;
      const port = said.match(/ port (\d+) /);
      if (port) resolve({server, page: `http://127.0.0.1:${port[1]}/index.html`});
    });
    server.on('exit', code => reject(new Error(`the web server for ${root} ended (${code})`)));
  });
}

const flags = ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
               '--disable-component-update', '--no-first-run', '--disable-sync'];

function check(ok, what) {
  assert.ok(ok, what);
}

// Each test's pages, closed when it ends.
const opened = [];

// init, when given, runs in the page before its own scripts.
async function open(browser, url, options, init) {
  const context = await browser.newContext(options);
  if (init) await context.addInitScript(init);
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

// The game's sound switch, as the web host last showed it.
function soundon(page) {
  return page.evaluate(() => Module.blobmazeTest.sound);
}

// The line under the picture.
async function says(page, text, what) {
  await until(page, t => document.getElementById('status').textContent === t,
              `said "${text}" ${what}`, text);
}

async function thanked(page) {
  await says(page, 'Thanks for playing', 'at the end');
}

// ---- The best scores and recordings ------------------------------------

// A day as the table of best scores writes it; today by default.
function today(when = new Date()) {
  const two = n => String(n).padStart(2, '0');
  return `${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())}`;
}

// The table of best scores the browser keeps for the page.
function storedscores(page) {
  return page.evaluate(() => localStorage.getItem('blobmaze.scores'));
}

// The best scores the page shows as text, as a screen reader finds them
// (the table named "Best scores"): rank, points, name and date a row.
function textscores(page) {
  return page.getByRole('table', {name: 'Best scores'}).getByRole('row').evaluateAll(
      rows => rows.slice(1).map(r => Array.from(r.cells, c => c.textContent)));
}

// Lines of the table the browser keeps, as textscores shows them.
function scorerows(lines) {
  return lines.map((line, i) => {
    const [points, date, name] = line.split(' ');
    return [String(i + 1), points, name || '', date];
  });
}

// The picture shown over the canvas while the game waits, as RGB, or null
// when none is shown.
async function boardpixels(page) {
  const base64 = await page.evaluate(() => {
    const c = document.getElementById('board');
    if (c.hidden) return null;
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let i = 0; i < data.length; i++) text += String.fromCharCode(data[i]);
    return btoa(text);
  });
  return base64 === null ? null : rgbof(Buffer.from(base64, 'base64'));
}

// Whether two RGB pictures 256 wide are the same over the rows from top
// to bottom (excluded).
function samerows(a, b, top, bottom) {
  return a.subarray(top * 256 * 3, bottom * 256 * 3).equals(b.subarray(top * 256 * 3, bottom * 256 * 3));
}

// Whether the board has ink in a letter's cell of its rows' 5 x 8 pixels:
// the panel is black where it has none.
function ink(rgb, x, y) {
  for (let j = y; j < y + 8; j++)
    for (let i = x; i < x + 5; i++)
      if (rgb[(j * 256 + i) * 3] || rgb[(j * 256 + i) * 3 + 1] || rgb[(j * 256 + i) * 3 + 2])
        return true;
  return false;
}

// Where the board has its rows, and the cell of each row's mark (the
// third letter of the row; the first column's five rows).
const board_places = {
  start: {top: 0, bottom: 82, mark: row => [13, 18 + 12 * row]},
  over: {top: 80, bottom: 128, mark: row => [13, 83 + 9 * row]},
};

// What the clock of the seed reads, as in the game's tests.
const test_time = 1700000000;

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
  return `${base}?test&time=${test_time}&draws=${arenadraws.join(',')}&level=${level}`;
}

// The canvas against a reference picture of the game's tests.
async function same(page, name) {
  const want = await readpng(page, path.join(reference, name + '.png'));
  const blends = await readpng(page, path.join(reference, name + '.blends.png'));
  const got = await canvaspixels(page);
  const d = differences(got, want.rgb, blends.rgb, canvas_steps);
  console.log(`# ${name}: ${d.same} pixels the same, ${d.rounded} blends rounded otherwise`);
  if (d.not565 || d.other) {
    const file = path.join(seen, name + '.png');
    await savecanvas(page, file);
    throw new Error(`${name}: the picture differs from the game's (${JSON.stringify(d)}); ` +
                    `the canvas is ${file}`);
  }
}

// ---- Cases -------------------------------------------------------------

let browser, servers, shipped, testing;

describe('the web page', () => {
  before(async () => {
    servers = [await serve(shipped_site), await serve(test_site)];
    [shipped, testing] = servers.map(s => s.page);
    // Playwright starts Chromium with a fresh profile of its own.
    browser = await chromium.launch({
      executablePath: '/usr/bin/chromium',
      args: flags.concat('--autoplay-policy=no-user-gesture-required'),
    });
  });

  // Each case's pages go when it ends.
  afterEach(async () => {
    while (opened.length) await opened.pop().close().catch(() => {});
  });

  after(async () => {
    if (browser) await browser.close();
    for (const s of servers || []) s.server.kill();
    if (fs.readdirSync(seen).length === 0) fs.rmSync(seen, {recursive: true});
  });

  it('the same frames as the whole-game test of lives lost and game over', async () => {
    const {page, errors} = await open(browser, sceneurl(testing, arena));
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
    const used = await page.evaluate(() => Module.blobmazeTest.used);
    check(used === arenadraws.length,
          `the game drew ${used} of the ${arenadraws.length} draws of the game's own test`);
    await page.keyboard.press('Escape');
    await thanked(page);
    check(errors.length === 0, `errors on the page: ${errors}`);
  });

  it('plays at the game\'s pace, fills the window in whole pixels, and quits from play',
     async () => {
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
    console.log(`# start screen ${Math.round(shown)} ms after the page was asked for; ` +
                `${gaps.length} frames, median ${at(0.5)} ms apart ` +
                `(10% ${at(0.1)}, 90% ${at(0.9)}, ${at(0)} to ${at(1)})`);
    check(at(0.5) >= 78 && at(0.5) <= 95, `frames a median ${at(0.5)} ms apart, not 80`);
    check(await page.evaluate(() => Module.canvas.style.cursor === 'none'),
          'the pointer shows over the game');
    await page.keyboard.press('Escape');
    await thanked(page);
    check(errors.length === 0, `errors on the page: ${errors}`);
  });

  it('the controls in sight: beside the picture on a desktop, under it on a phone, ' +
     'and over the start screen on F1', async () => {
    const cases = [
      {name: 'a desktop', options: {viewport: {width: 1280, height: 800}}, beside: true},
      {name: 'a phone', beside: false, options: {
        viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true}},
    ];
    for (const c of cases) {
      const {page, context, errors} = await open(browser, shipped, c.options);
      await until(page, () => Module.flipCount >= 1, 'showed the start screen');
      const [picture, table] = await page.evaluate(
          () => [Module.canvas, document.getElementById('controls')].map(e => {
            const r = e.getBoundingClientRect();
            return {left: r.left, right: r.right, top: r.top, bottom: r.bottom};
          }));
      const {width, height} = c.options.viewport;
      if (c.beside)
        check(table.left >= picture.right && table.right <= width && table.bottom <= height,
              `on ${c.name} the controls are at ${JSON.stringify(table)}, the picture at ` +
              `${JSON.stringify(picture)}: not beside it in a ${width} x ${height} window`);
      else
        check(table.top >= picture.bottom, `on ${c.name} the controls are not under the picture`);
      await wholescale(page, width);
      if (c.beside) {
        // The start screen waits with its board; F1 puts the card over it,
        // and F1 again takes it away.
        await until(page, () => !document.getElementById('board').hidden, 'showed the board');
        const board = await boardpixels(page);
        await page.keyboard.press('F1');
        let card;
        for (let i = 0; i < 100 && (card === undefined || card.equals(board)); i++)
          card = await boardpixels(page);
        check(!card.equals(board), 'F1 showed nothing over the start screen');
        await page.keyboard.press('F1');
        let again;
        for (let i = 0; i < 100 && (again === undefined || !again.equals(board)); i++)
          again = await boardpixels(page);
        check(again.equals(board), 'F1 again left the card');
        check(await page.evaluate(() => Module.flipCount) === 1, 'F1 started the game');
      }
      check(errors.length === 0, `errors on the page: ${errors}`);
      await context.close();
    }
  });

  it('installs with the desktop\'s icons, and a second visit plays without a network',
     async () => {
    const {page, context, errors} = await open(browser, shipped);
    await until(page, () => Module.flipCount >= 1, 'showed the start screen');
    const manifest = await page.evaluate(async () => {
      const response = await fetch(document.querySelector('link[rel=manifest]').href);
      return response.json();
    });
    check(manifest.name === 'blobmaze' && manifest.display === 'standalone' &&
              manifest.id === './' &&
              ['256x256', '192x192', '512x512'].every(size => manifest.icons.some(
                  i => i.sizes === size && !i.purpose)) &&
              manifest.icons.some(i => i.purpose === 'maskable'),
          `the manifest is ${JSON.stringify(manifest)}`);
    for (const icon of manifest.icons) {
      const served = Buffer.from(await page.evaluate(async src => {
        const bytes = new Uint8Array(await (await fetch(src)).arrayBuffer());
        return btoa(String.fromCharCode(...bytes));
      }, icon.src), 'base64');
      // The desktop's sizes are the desktop's icons; the phones' the page's own.
      const desktop = path.join(top, 'dist', 'icons', icon.sizes, 'apps', 'blobmaze.png');
      const installed = fs.readFileSync(
          fs.existsSync(desktop) && !icon.purpose ? desktop : path.join(top, 'web', icon.src));
      check(served.equals(installed), `the page's icon ${icon.src} is not the desktop's`);
    }
    await page.evaluate(() => navigator.serviceWorker.ready);
    const version = childprocess.spawnSync(desktop_program, ['--version'], {encoding: 'utf8'})
                        .stdout.trim().split(' ')[1];
    const names = await page.evaluate(() => caches.keys());
    check(names.length === 1 && names[0] === `blobmaze-${version}`,
          `the page's files are kept as ${JSON.stringify(names)}, not under its version ${version}`);

    await context.setOffline(true);
    await page.reload();
    await until(page, () => Module.flipCount >= 1, 'showed the start screen without a network');
    await page.keyboard.press('Space');
    await until(page, () => Module.flipCount > 5, 'played without a network');
    check(errors.length === 0, `errors on the page: ${errors}`);
    await context.close();
  });

  it('F2 sets the keys, kept in the browser, and says so; the touch buttons follow', async () => {
    const {page, errors} = await open(browser, shipped);
    const stored = () => page.evaluate(() => localStorage.getItem('blobmaze.settings'));
    await until(page, () => Module.flipCount >= 1, 'showed the start screen');
    await until(page, () => !document.getElementById('board').hidden, 'showed the board');
    const board = await boardpixels(page);
    const screen = async () => {
      for (let i = 0; i < 100; i++) {
        const now = await boardpixels(page);
        if (now !== null && !now.equals(board)) return true;
      }
      return false;
    };
    await page.keyboard.press('F2');
    check(await screen(), 'F2 showed no settings screen');
    await page.keyboard.press('Escape');
    await page.waitForTimeout(300);
    check(await stored() === null, `leaving with nothing changed kept ${JSON.stringify(await stored())}`);
    await page.keyboard.press('F2');
    check(await screen(), 'F2 again showed no settings screen');
    // Start: J in place of its keys; Quit: X besides Escape; then leave.
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Backspace', 'j',
                       'ArrowDown', 'Enter', 'x', 'Escape'])
      await page.keyboard.press(key);
    await until(page, () => /key start 106/.test(localStorage.getItem('blobmaze.settings')),
                'kept the keys set');
    check(/\nkey start 106\nkey quit 27,120\n/.test(await stored()),
          `the keys kept are ${JSON.stringify(await stored())}`);
    // The page's table names them.
    const keyscell = row => page.evaluate(r => document.querySelectorAll('#controls tr')[r].cells[1].textContent, row);
    check(await keyscell(5) === 'J' && await keyscell(6) === 'Escape, X' &&
              await keyscell(1) === 'Up arrow or O',
          `the table of controls says ${await keyscell(5)}, ${await keyscell(6)}, ${await keyscell(1)}`);
    // The new keys play: the touch Start button presses J, which starts;
    // X quits.
    const flipped = await page.evaluate(() => Module.flipCount);
    // (The buttons shown here as on a phone.)
    await page.evaluate(() => { document.getElementById('pad').style.display = 'flex'; });
    // The touch buttons name the keys in use where they are not the
    // defaults, to the eye and to a screen reader.
    const labels = await page.evaluate(() => Array.from(
        document.querySelectorAll('#pad button'),
        b => [b.getAttribute('aria-label'), (b.querySelector('.keys') || {}).textContent || '']));
    const want = [['Left', ''], ['Up', ''], ['Down', ''], ['Right', ''], ['Start, keys J', 'J'],
                  ['Sound', ''], ['Pause', ''], ['Quit, keys Escape, X', 'Escape, X']];
    check(JSON.stringify(labels) === JSON.stringify(want),
          `the touch buttons are labelled ${JSON.stringify(labels)}`);
    await page.getByRole('button', {name: 'Start, keys J'}).click();
    await until(page, n => Module.flipCount > n + 3, 'started with the touch Start button', flipped);
    await page.keyboard.press('x');
    await thanked(page);
    check(errors.length === 0, `errors on the page: ${errors}`);
  });

  it('by keyboard alone: the page\'s own controls keep Enter and Space, the status is announced',
     async () => {
    const {page, errors} = await open(browser, shipped);
    await until(page, () => Module.flipCount >= 1, 'showed the start screen');
    check(await page.evaluate(() => document.getElementById('status').getAttribute('aria-live')) ===
              'polite', 'the status line is no live region');
    const flips = () => page.evaluate(() => Module.flipCount);
    // Space on the file chooser opens it, and does not start the game.
    // Playwright sees a chooser only once it has asked the browser to hand
    // choosers over, which it does as the wait begins and the browser
    // answers later: the wait begins well before the press.  A chooser
    // opens only on the page in front (the pages of earlier cases may
    // still be open).
    const chooser = page.waitForEvent('filechooser', {timeout: 20000});
    await page.waitForTimeout(500);
    const before = await flips();
    await page.bringToFront();
    await page.focus('#watch');
    check(await page.evaluate(() => document.activeElement.id) === 'watch',
          '"Watch a recording" did not take the focus');
    await page.keyboard.press('Space');
    await chooser;
    await page.keyboard.press('Enter');
    await page.waitForTimeout(500);
    check(await flips() === before, 'Space or Enter on "Watch a recording" started the game');
    // Anywhere else Space is the game's.
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('Space');
    await until(page, n => Module.flipCount > n + 2, 'started with Space', before);
    check(errors.length === 0, `errors on the page: ${errors}`);
  });

  // The browser's Gamepad API, stubbed: a pad the test plugs in, presses
  // and pulls out.
  const padstub = `
      window.testpads = [null, null, null, null];
      navigator.getGamepads = () => window.testpads;
      window.plugpad = () => {
        const buttons = [];
        for (let i = 0; i < 17; i++) buttons.push({pressed: false, value: 0});
        testpads[0] = {id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true,
                       mapping: 'standard', timestamp: 1, buttons, axes: [0, 0, 0, 0]};
      };
      window.padbutton = (b, down) => {
        testpads[0].buttons[b] = {pressed: down, value: down ? 1 : 0};
        testpads[0].timestamp++;
      };
      window.padaxis = (a, value) => {
        testpads[0].axes[a] = value;
        testpads[0].timestamp++;
      };`;

  it('a pad plugged in plays, in the browser\'s standard layout', async () => {
    const {page, errors} = await open(browser, shipped, {}, padstub);
    await until(page, () => Module.flipCount >= 1, 'showed the start screen');
    // Each change held for a few of the game's frames: a ghost may catch
    // the player meanwhile, and the game reads the pad as it waits.
    const frames = 300;
    const act = async (f, ...args) => {
      await page.evaluate(f, args);
      await page.waitForTimeout(frames);
    };
    await act(() => plugpad());
    await act(() => padbutton(9, true));                        // Start
    await act(() => padbutton(9, false));
    await act(() => padbutton(15, true));                       // d-pad right
    await act(() => padbutton(15, false));
    await act(() => padaxis(1, 1));                             // the stick down
    await act(() => padaxis(1, 0));
    // Pulled out while holding a direction: the game reads it let go.
    await act(() => padbutton(14, true));                       // d-pad left
    await act(() => { testpads[0] = null; });
    await act(() => plugpad());
    await act(() => padbutton(8, true));                        // Back quits
    await thanked(page);
    const recording = await page.evaluate(() => Module.storedText('session', 'blobmaze.recording'));
    const read = recording.split('\n').filter(l => /^\d+ /.test(l))
                     .map(l => l.split(' ').slice(1).join(' ')).join(' ');
    check(read === '+8 -8 +6 -6 +4 -4 +2 -2 +9',
          `the game read ${read} from the pad, not +8 -8 +6 -6 +4 -4 +2 -2 +9`);
    check(errors.length === 0, `errors on the page: ${errors}`);
  });

  // The browser tells a pad's state only when asked: a tap shorter than
  // the game's frame (80 ms) reaches it only if the page asks often.
  it('every tap on a pad reaches the game as a press, and its release later', async () => {
    const {page, errors} = await open(browser, shipped, {}, padstub);
    await until(page, () => Module.flipCount >= 1, 'showed the start screen');
    await page.evaluate(() => plugpad());
    await page.waitForTimeout(300);
    await page.evaluate(() => padbutton(9, true));              // Start
    await page.waitForTimeout(300);
    await page.evaluate(() => padbutton(9, false));
    await page.waitForTimeout(300);
    // Five taps of each length, d-pad right and left by turns so that the
    // dude stays near where he started.
    const lengths = [20, 25, 50];
    await page.evaluate(async lengths => {
      const wait = ms => new Promise(done => setTimeout(done, ms));
      for (const ms of lengths)
        for (let n = 0; n < 5; n++) {
          const b = n % 2 ? 14 : 15;
          padbutton(b, true);
          await wait(ms);
          padbutton(b, false);
          await wait(200);
        }
    }, lengths);
    await page.evaluate(() => padbutton(8, true));              // Back quits
    await thanked(page);
    const recording = await page.evaluate(() => Module.storedText('session', 'blobmaze.recording'));
    const lines = recording.split('\n').filter(l => /^\d+ /.test(l))
                      .map(l => l.split(' ').slice(1).join(' '));
    const taps = lengths.map(() => '+6 -6 +2 -2 +6 -6 +2 -2 +6 -6').join(' ');
    const read = lines.join(' ');
    check(read === `+8 -8 ${taps} +9`, `the game read ${read} from the pad, not +8 -8 ${taps} +9`);
    // A press and its release are read in different frames.
    for (const line of lines)
      check(!/\+(\d+)\b.*-\1\b/.test(line), `the game read a press and its release at once: ${line}`);
    check(errors.length === 0, `errors on the page: ${errors}`);
  });

  // The test build's hold and scripts are not in the page a player gets:
  // given the whole-game test's address, the shipped page plays its own
  // levels at its own pace, and Escape ends the game.
  it('the shipped page takes nothing from its address', async () => {
    for (const file of ['index.html', 'index.js'])
      check(!fs.readFileSync(path.join(shipped_site, file), 'utf8').includes('blobmazeTest'),
            `the shipped ${file} holds the test build's hold`);
    const {page, errors} = await open(browser, sceneurl(shipped, blobrow()));
    await until(page, () => Module.flipCount >= 1, 'showed the start screen');
    check(await page.evaluate(() => Module.blobmazeTest === undefined), 'the page has a test hold');
    for (let n = 1; n <= 4; n++) {
      const level =
          await page.evaluate(f => FS.readFile(f, {encoding: 'utf8'}), `/levels/level${n}`);
      const own =
          fs.readFileSync(path.join(__dirname, '..', '..', 'levels', `level${n}`), 'latin1');
      check(level === own, `the address changed level ${n}`);
    }
    await page.keyboard.press('Space');
    await until(page, () => Module.flipCount > 25, 'played 25 frames without a hold');
    await page.keyboard.press('Escape');
    await thanked(page);
    check(errors.length === 0, `errors on the page: ${errors}`);
  });

  it('sound starts with the first key press', async () => {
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

  it('Q held through a frame turns the sound off, and on again', async () => {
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

  it('the sound switch is kept for the next visit, and damaged settings set aside',
     async () => {
    const {page, errors} = await open(browser, shipped);
    const soundline = () => page.textContent('#sound');
    const stored = () => page.evaluate(() => localStorage.getItem('blobmaze.settings'));
    for (const [state, kept] of [['Sound off', 'off'], ['Sound on', 'on']]) {
      await until(page, () => Module.flipCount >= 1, 'showed the start screen');
      await page.keyboard.press('q');
      await until(page, s => document.getElementById('sound').textContent === s,
                  `the switch went to ${state}`, state);
      check(await stored() === `blobmaze settings 1\nsound ${kept}\n`,
            `the settings kept after ${state}: ${JSON.stringify(await stored())}`);
      // The next visit starts as the player left it.
      await page.reload();
      await until(page, s => Module.flipCount >= 1 &&
                      document.getElementById('sound').textContent === s,
                  `the next visit starts with ${state}`, state);
    }
    await page.evaluate(() => localStorage.setItem('blobmaze.settings', 'sound off\n'));
    await page.reload();
    await says(page, 'The settings kept in this browser could not be read (not blobmaze ' +
                     'settings): set aside as blobmaze.settings.damaged, and the defaults used',
               'of damaged settings');
    check(await page.evaluate(() => localStorage.getItem('blobmaze.settings.damaged')) ===
              'sound off\n', 'the damaged settings were not set aside');
    check(await soundline() === 'Sound on', 'damaged settings turned the sound off');
    // Damaged again: set aside under a new key, never over the first.
    await page.evaluate(() => localStorage.setItem('blobmaze.settings', 'sound on\n'));
    await page.reload();
    await says(page, 'The settings kept in this browser could not be read (not blobmaze ' +
                     'settings): set aside as blobmaze.settings.damaged.1, and the defaults used',
               'of settings damaged a second time');
    check(await page.evaluate(() => [localStorage.getItem('blobmaze.settings.damaged'),
                                     localStorage.getItem('blobmaze.settings.damaged.1')]
                                        .join('|')) === 'sound off\n|sound on\n',
          'the second damaged settings were set aside over the first');
    check(errors.length === 0, `errors on the page: ${errors}`);
  });

  it('a key held when the page loses the focus is let go', async () => {
    const {page, errors} = await open(browser, sceneurl(testing, arena));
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

  it('each tap of Q flips the sound once, however long it is held', async () => {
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

  it('P pauses and goes on, so does the page in the background, and quitting works paused',
     async () => {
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
    console.log(`# the page's main thread busy ${(playing * 100).toFixed(1)} % of the time ` +
                `in play, ${(resting * 100).toFixed(1)} % paused`);
    check(resting < 0.1, `paused, the page kept the browser busy ${(resting * 100).toFixed(1)} %`);
    await page.keyboard.press('Escape');
    await thanked(page);
    check(errors.length === 0, `errors on the page: ${errors}`);
  });

  it('Alt+Enter fills the screen and back, and Enter, Space and the keypad\'s Enter start',
     async () => {
    for (const key of ['Enter', 'Space', 'NumpadEnter']) {
      const {page, context, errors} = await open(browser, `${testing}?test&draws=${startdraws}`);
      await waiting(page, 1);
      for (const full of [true, false]) {
        await page.keyboard.press('Alt+Enter');
        await until(page, f => !!document.fullscreenElement === f,
                    full ? 'filled the screen' : 'left full screen', full);
      }
      await polls(page, 3);
      const s = await teststate(page);
      check(s.flips === 1 && s.waiting && !s.holding, 'Alt+Enter started the game');
      check(!s.ranOut, 'start-up drew more than the script had');
      await page.keyboard.press(key);
      await holding(page, 1);
      check(errors.length === 0, `errors on the page: ${errors}`);
      await context.close();
    }
  });

  it('on a phone: the picture in whole pixels, and buttons that play', async () => {
    const {page, errors} = await open(browser, shipped, {
      viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await until(page, () => Module.flipCount >= 1, 'showed the start screen');
    check(await page.isVisible('#pad'), 'no touch buttons on a phone');
    await wholescale(page, 390);
    await page.tap('#pad [data-key="32"]');
    await until(page, () => Module.flipCount > 5, 'started play from the Start button');
    // Quick touches of the arrows, each let go at once: every press reaches
    // the game in one drain and its release in a later one.
    const taps = [39, 40, 39, 38, 37, 37];
    for (const key of taps) await page.tap(`#pad [data-key="${key}"]`);
    const tapped = await page.evaluate(() => Module.flipCount);
    await until(page, f => Module.flipCount > f + 3, 'played on after the taps', tapped);
    for (const said of ['Paused', '']) {
      await page.tap('#pad [data-key="80"]');
      await says(page, said, 'after the Pause button');
    }
    await page.tap('#pad [data-key="27"]');
    await thanked(page);
    check(!(await page.isVisible('#pad')), 'touch buttons left after the game ended');
    const recording = await page.evaluate(() => Module.storedText('session', 'blobmaze.recording'));
    let presses = 0;
    for (const line of recording.split('\n')) {
      const [drain, ...changes] = line.split(' ');
      if (!/^\d+$/.test(drain)) continue;
      presses += changes.filter(c => ['+0', '+2', '+4', '+6'].includes(c)).length;
      changes.forEach((c, at) => check(
          !(c[0] === '+' && changes.slice(at).includes('-' + c.slice(1))),
          `drain ${drain} read a press and its release together: ${line}`));
    }
    check(presses === taps.length, `the game read ${presses} presses of the arrows, not ${taps.length}`);

    // Watched on the phone: the page says to stop it with the Quit button,
    // and that the player stopped it, with the pictures watched.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'blobmaze-web-phone-'));
    const file = path.join(folder, 'phone.rec');
    fs.writeFileSync(file, recording, 'latin1');
    await Promise.all([page.waitForEvent('load'), page.setInputFiles('#watch', file)]);
    await says(page, 'Watching phone.rec: the Quit button stops it', 'while it plays the recording');
    await until(page, () => Module.flipCount > 5, 'played some of the recording');
    await page.tap('#pad [data-key="27"]');
    await page.waitForFunction(() => /^Stopped/.test(document.getElementById('status').textContent));
    const stopped = await page.textContent('#status');
    check(/^Stopped by the player after \d+ pictures, score \d+$/.test(stopped),
          `the page said "${stopped}" when the watching was stopped`);
    fs.rmSync(folder, {recursive: true});
    check(errors.length === 0, `errors on the page: ${errors}`);
  });
  // Plays the whole-game test's scene in the test build to game over, and
  // leaves the page waiting after "Game Over!" (picture 43).
  // inplay, when given, runs after the first frame of play.
  async function tillgameover(page, inplay) {
    await page.keyboard.press('Space');
    await holding(page, 1);
    for (let life = 0; life < 3; life++) {
      for (let i = 0; i < 10; i++) {
        await frame(page);
        if (life === 0 && i === 0 && inplay) await inplay();
      }
      await page.keyboard.down('ArrowRight');
      let s;
      do s = await frame(page);
      while (!s.waiting);
      await page.keyboard.up('ArrowRight');
      if (life < 2) {
        await page.keyboard.press('Space');
        await holding(page, s.flips);
      }
    }
    await waiting(page, 43);
  }

  // The recording offered after game over and on the start screen that
  // follows: the game from the page's start to its end line, the window
  // closed in the wait after "Game Over!" (the game here has the test's
  // own level, which a desktop replay would not have).
  async function finishedgame(page, score) {
    const text = await page.evaluate(() => Module.storedText('session', 'blobmaze.recording'));
    check(text.startsWith('blobmaze recording 1\ngame ') &&
              new RegExp(`\\n\\d+ q\\nend 43 ${score}\\n$`).test(text),
          `the recording offered after game over ends otherwise:\n${text}`);
    check(await page.isVisible('#download'), 'no recording offered after game over');
  }

  it('the best scores: kept in the browser, shown over the waiting picture, the new one marked',
     async () => {
    const better = 'blobmaze scores 1\n5000 2026-01-01\n';
    const cases = [
      {name: 'no table yet', stored: null, before: [], rank: 0},
      {name: 'a better score kept', stored: better, before: ['5000 2026-01-01'], rank: 1},
      {name: 'a damaged table', stored: 'blobmaze scores 1\nfive 2026-01-01\n', before: [],
       rank: 0, said: 'The best scores kept in this browser could not be read (line 2 is no ' +
                      'score): set aside as blobmaze.scores.damaged, and a new table begun'},
    ];
    for (const c of cases) {
      const {page, context, errors} = await open(
          browser, sceneurl(testing, arenablob), {},
          c.stored === null ? undefined
                            : `if (!sessionStorage.getItem('seeded')) {
                                 sessionStorage.setItem('seeded', 1);
                                 localStorage.setItem('blobmaze.scores', ${JSON.stringify(c.stored)});
                               }`);
      await waiting(page, 1);
      // The board is a picture over the canvas, which stays the game's
      // screen as the game left it (the whole-game case above holds the
      // canvas to the game's own pictures with the board up).
      let canvas = await canvaspixels(page), board = await boardpixels(page);
      const start = board_places.start, over = board_places.over;
      check(board !== null, `no board on the start screen with ${c.name}`);
      check(samerows(board, canvas, start.bottom, 128) && !samerows(board, canvas, 0, start.bottom),
            `the start screen's board is not over the rows above "Press Space!" with ${c.name}`);
      // The page shows them as text too.
      check(JSON.stringify(await textscores(page)) === JSON.stringify(scorerows(c.before)),
            `the page's text of the best scores with ${c.name} is ` +
            JSON.stringify(await textscores(page)));
      if (c.said) {
        await says(page, c.said, `of ${c.name}`);
        check(await page.evaluate(() => localStorage.getItem('blobmaze.scores.damaged')) === c.stored,
              'the damaged table was not set aside');
      }
      await tillgameover(page, async () => {
        check(await boardpixels(page) === null, `the board stayed in play with ${c.name}`);
      });
      canvas = await canvaspixels(page);
      board = await boardpixels(page);
      check(board !== null, `no board after "Game Over!" with ${c.name}`);
      check(samerows(board, canvas, 0, over.top) && !samerows(board, canvas, over.top, 128),
            `the board after "Game Over!" is not below it with ${c.name}`);
      // A new best asks its name first, and is kept once named: B (up
      // from A), then Space on each letter.
      const unnamed = await page.evaluate(() => localStorage.getItem('blobmaze.scores'));
      const rows = unnamed ? unnamed.split('\n').slice(1).filter(l => l) : [];
      check(rows.length === c.before.length,
            `the score was kept before it was named with ${c.name}: ${JSON.stringify(unnamed)}`);
      for (const key of ['ArrowUp', 'Space', 'Space', 'Space']) {
        await page.keyboard.press(key);
        await page.waitForTimeout(100);
      }
      await until(page, stored => localStorage.getItem('blobmaze.scores') !== stored,
                  `kept the named score with ${c.name}`, unnamed);
      board = await boardpixels(page);
      const table = (await storedscores(page) || '').split('\n');
      const entered = table[1 + c.rank] || '';
      // The day of the game's own clock, the test's, and the name.
      check(/^\d+ /.test(entered) && entered.endsWith(` ${today(new Date(test_time * 1000))} BBB`),
            `the table after "Game Over!" with ${c.name} is ${JSON.stringify(table)}`);
      const want = ['blobmaze scores 1'].concat(c.before);
      want.splice(1 + c.rank, 0, entered);
      check(table.join('\n') === want.join('\n') + '\n',
            `the table after "Game Over!" with ${c.name} is ${JSON.stringify(table)}`);
      check(JSON.stringify(await textscores(page)) === JSON.stringify(scorerows(want.slice(1))),
            `the page's text of the best scores after "Game Over!" with ${c.name} is ` +
            JSON.stringify(await textscores(page)));
      for (let row = 0; row < want.length - 1; row++)
        check(ink(board, ...over.mark(row)) === (row === c.rank),
              `row ${row + 1} of the board is ${row === c.rank ? 'not ' : ''}marked with ${c.name}`);
      // The next game's start screen: the same table, the new best still
      // marked until the next game begins.
      await page.keyboard.press('Space');
      await waiting(page, 44);
      board = await boardpixels(page);
      check(board !== null, `no board on the next start screen with ${c.name}`);
      for (let row = 0; row < want.length - 1; row++)
        check(ink(board, ...start.mark(row)) === (row === c.rank),
              `row ${row + 1} of the next start screen is ${row === c.rank ? 'not ' : ''}` +
              `marked with ${c.name}`);
      check(await storedscores(page) === want.join('\n') + '\n', 'a wait entered the score again');
      if (c.stored === null) await finishedgame(page, Number(entered.split(' ')[0]));
      check(errors.length === 0, `errors on the page: ${errors}`);
      await context.close();
    }
  });

  it('two tabs at once keep each other\'s scores', async () => {
    // Every ghost on (2, 2), walled in by floor cells; the row of blobs
    // from the player's start cell on.
    const draws = new Array(1000).fill(0).join(',');
    const url = `${testing}?test&draws=${draws}&level=${blobrow()}`;
    const context = await browser.newContext();
    opened.push(context);
    const tabs = [];
    for (let i = 0; i < 2; i++) {
      const page = await context.newPage();
      await page.goto(url);
      await waiting(page, 1);
      tabs.push(page);
    }
    // Both show the empty table; the first eats three blobs, the second one.
    for (const [page, steps] of [[tabs[0], 2], [tabs[1], 0]]) {
      await page.bringToFront();
      await page.keyboard.press('Space');
      await holding(page, 1);
      await frame(page);  // eats the blob of the start cell
      for (let i = 0; i < steps; i++) {
        await page.keyboard.down('ArrowRight');
        await frame(page);
        await page.keyboard.up('ArrowRight');
      }
      await page.keyboard.press('Escape');
      await page.evaluate(() => Module.blobmazeTest.grants++);
      await thanked(page);
    }
    const table = await storedscores(tabs[1]);
    check(table === `blobmaze scores 1\n3 ${today()}\n1 ${today()}\n`,
          `the table after both games is ${JSON.stringify(table)}`);
  });

  it('a recording that cannot be played says why in one line, and nothing is played',
     async () => {
    const good = 'blobmaze recording 1\ngame 1.0\ntime 1700000000\n12 +8\n';
    const cases = [
      {name: 'notes.txt', bytes: 'a shopping list\n', why: 'not a blobmaze recording'},
      {name: 'cut.rec', bytes: good + '40 -8', why: 'cut short: its last line has no end'},
      {name: 'newer.rec', bytes: good.replace('recording 1', 'recording 2'),
       why: 'line 1: a recording of format 2, and this game reads format 1 (it is newer)'},
      {name: 'zero.rec', bytes: good + '\0\n', why: 'damaged: it holds a zero byte'},
      {name: 'broken.rec', bytes: good + '13 +x\n', why: 'line 5: not a change of a button: +x'},
      {name: 'huge.rec', bytes: good + '#'.repeat(5 << 20),
       why: 'it is larger than a recording this page takes (4 MiB)'},
    ];
    const {page, errors} = await open(browser, shipped);
    await until(page, () => Module.flipCount >= 1, 'showed the start screen');
    await page.evaluate(() => { window.stayed = true; });
    const give = c => page.setInputFiles(
        '#watch', {name: c.name, mimeType: 'text/plain', buffer: Buffer.from(c.bytes, 'latin1')});
    for (const c of cases) {
      await give(c);
      await says(page, `${c.name} cannot be played: ${c.why}`, `of ${c.name}`);
      check(await page.evaluate(() => window.stayed === true), `${c.name} loaded the page again`);
    }
    // Once the game has ended the page loaded again looks at it.
    await page.keyboard.press('Escape');
    await thanked(page);
    const cut = cases[1];
    await Promise.all([page.waitForEvent('load'), give(cut)]);
    await says(page, `${cut.name} cannot be played: ${cut.why}`, 'after loading again');
    await until(page, () => Module.flipCount >= 1, 'showed the start screen after loading again');
    await page.waitForTimeout(1500);
    check(await page.evaluate(() => Module.flipCount) === 1,
          'the page played something of a recording it could not play');
    check(errors.length === 0, `errors on the page: ${errors}`);
  });

  it('a game recorded on the page plays the same on the desktop, and on the page', async () => {
    const {page, errors} = await open(browser, shipped, {acceptDownloads: true});
    await until(page, () => Module.flipCount >= 1, 'showed the start screen');
    check(await page.isHidden('#download'), 'a recording offered before any game');
    await page.keyboard.press('Space');
    // A walk as a player makes it, at the game's pace, in a maze and among
    // ghosts drawn from the clock: a ghost may end it early, and the game
    // then waits for the start button until the quit.
    await until(page, () => Module.flipCount >= 3, 'started play');
    for (const [key, ms] of [['ArrowRight', 1000], ['ArrowUp', 800], ['ArrowLeft', 600]]) {
      await page.keyboard.down(key);
      await page.waitForTimeout(ms);
      await page.keyboard.up(key);
    }
    await page.keyboard.press('Escape');
    await thanked(page);
    const frames = await page.evaluate(() => Module.flipCount);
    const canvas = await canvaspixels(page);

    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const name = download.suggestedFilename();
    check(/^blobmaze-\d{4}-\d\d-\d\d-\d{6}\.rec$/.test(name), `the recording is named ${name}`);
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'blobmaze-web-recording-'));
    const file = path.join(folder, name);
    await download.saveAs(file);
    const text = fs.readFileSync(file, 'latin1');
    const end = text.match(/\nend (\d+) (-?\d+)\n$/);
    check(text.startsWith('blobmaze recording 1\ngame ') && end,
          `the recording is no whole recording:\n${text}`);
    check(Number(end[1]) === frames, `the recording says ${end[1]} pictures, the page showed ${frames}`);
    const score = Number(end[2]);
    const table = score > 0 ? `blobmaze scores 1\n${score} ${today()}\n` : null;
    check(await storedscores(page) === table, 'the game quit did not enter the best scores');

    // The desktop's timedemo of it: the same pictures, score and last picture.
    const report = path.join(folder, 'report');
    const desktop = childprocess.spawnSync(desktop_program, ['--timedemo', file], {
      cwd: top, encoding: 'utf8', timeout: 60000,
      env: Object.assign({}, process.env, {
        BLOBMAZE_REPORT: report, XDG_DATA_HOME: folder, XDG_CONFIG_HOME: folder, HOME: folder,
      }),
    });
    check(desktop.status === 0, `the desktop's timedemo ended with ${desktop.status}: ${desktop.stderr}`);
    const line = desktop.stdout.match(/^(\d+) frames in [\d.]+ s, [\d.]+ frames\/s, final score (-?\d+)$/m);
    check(line, `the timedemo said ${desktop.stdout}`);
    const values = {};
    for (const l of fs.readFileSync(report, 'utf8').split('\n')) {
      const at = l.indexOf(' ');
      if (at > 0) values[l.slice(0, at)] = l.slice(at + 1);
    }
    check(Number(line[1]) === frames && Number(values.frames) === frames,
          `the desktop showed ${line[1]} pictures (its report ${values.frames}), the page ${frames}`);
    check(Number(line[2]) === score, `the desktop's final score ${line[2]}, the page's ${score}`);
    check(values.screen, 'the desktop wrote no last picture');
    const last = readppm(values.screen);
    check(last.width === 256 && last.height === 128, 'the desktop\'s last picture is no 256 x 128');
    // No pixel is known to be a blend here: any may be, within the
    // canvas's steps, and nothing else may differ.
    const d = differences(canvas, last.rgb, Buffer.alloc(last.rgb.length, 255), canvas_steps);
    console.log(`# ${frames} pictures, score ${score}; the last picture: ${d.same} pixels the ` +
                `same as the desktop's, ${d.rounded} within a blend's rounding`);
    if (d.other || d.not565) {
      await savecanvas(page, path.join(seen, 'recorded.png'));
      throw new Error(`the page's last picture differs from the desktop's (${JSON.stringify(d)}); ` +
                      `the canvas is ${path.join(seen, 'recorded.png')}, the desktop's ${values.screen}`);
    }

    // Watched on the page: the same game again, and no score entered.
    await Promise.all([page.waitForEvent('load'), page.setInputFiles('#watch', file)]);
    await says(page, `Watching ${name}: Escape stops it`, 'while it plays the recording');
    await page.waitForFunction(() => /^The recording has been played/.test(
        document.getElementById('status').textContent), null, {timeout: frames * 80 + 15000});
    check(await page.textContent('#status') ===
              `The recording has been played: ${frames} pictures, final score ${score}`,
          `the page said "${await page.textContent('#status')}" after watching`);
    check((await canvaspixels(page)).equals(canvas), 'the page\'s replay ended on another picture');
    check(await storedscores(page) === table, 'watching a recording entered its score');
    check(errors.length === 0, `errors on the page: ${errors}`);
    fs.rmSync(folder, {recursive: true});
  });
});
