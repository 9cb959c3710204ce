// Plays the web build in headless chromium in a phone-sized touch screen: the menu, the daily
// reward claimed by a tap, the first level opened by taps on Play and its button, a level
// steered with the on-screen joystick and jumped with a second finger, and reloads that must
// find the progress kept. Run through tools/web/browser-test.
'use strict';
const { chromium } = require('playwright-core');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '../..');
const webDir = path.join(root, 'build/web');
const outDir = path.join(root, 'build/web-test');
// A phone held sideways, in CSS pixels; the UI's positions below are fractions of it.
const W = 915, H = 412;
// The canvas is drawn at CSS pixels × this; software GL keeps frames short only at 1.
const DPR = 1;
const at = (fx, fy) => [Math.round(fx * W), Math.round(fy * H)];
const CLAIM = at(0.5, 0.814), JOYSTICK = at(0.126, 0.72), JUMP = at(0.883, 0.738);
const PLAY = at(0.5, 0.563), LEVEL1 = at(0.3, 0.432);

function fail(msg) { throw new Error(msg); }

function serve() {
  return new Promise((resolve, reject) => {
    const srv = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', webDir],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    srv.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/port (\d+)/);
      if (m) resolve({ srv, port: Number(m[1]) });
    });
    srv.on('exit', (code) => reject(new Error('http.server exited with ' + code)));
  });
}

async function main() {
  if (!fs.existsSync(path.join(webDir, 'tumbix.html'))) fail('no build/web/tumbix.html: run tools/web/build');
  fs.mkdirSync(outDir, { recursive: true });
  const { srv, port } = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbix-chromium-'));
  // headless: true passes --headless.
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run'];
  const asRoot = process.getuid && process.getuid() === 0;  // chromium's sandbox refuses root
  let ctx;
  try {
    ctx = await chromium.launchPersistentContext(profile, {
      executablePath: process.env.CHROMIUM, headless: true, chromiumSandbox: !asRoot, args,
      viewport: { width: W, height: H }, deviceScaleFactor: DPR, hasTouch: true, isMobile: true,
    });
    const page = ctx.pages()[0] || await ctx.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error' && !/Failed to load resource/.test(m.text())) errors.push(m.text()); });
    const cdp = await ctx.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })) });
    const summary = async () => JSON.parse(await page.evaluate(() => UTF8ToString(_tumbix_web_summary())));
    const trace = async (fieldPath) => JSON.parse(await page.evaluate((fieldPath) => {
      const p = allocateUTF8(fieldPath);
      const text = UTF8ToString(_tumbix_web_trace(p));
      _free(p);
      return text;
    }, fieldPath));
    const shot = (name) => page.screenshot({ path: path.join(outDir, name) });
    // Polls `probe` (an async function) until `ok` holds for its value.
    const until = async (what, probe, ok, ms = 20000) => {
      const end = Date.now() + ms;
      let v;
      for (;;) {
        v = await probe();
        if (ok(v)) return v;
        if (Date.now() > end) await shot('failed.png'), fail(`${what}: still ${JSON.stringify(v)}`);
        await page.waitForTimeout(100);
      }
    };
    const open = async (query) => {
      await page.goto(`http://127.0.0.1:${port}/tumbix.html${query}`);
      // The game starts once browser storage has been read in.
      await page.waitForFunction(() => Module.tumbixStorage && Module.tumbixStorage.mounted &&
                                 UTF8ToString(_tumbix_web_summary()) !== '', null, { timeout: 60000 });
      return until('the first frames', summary, (s) => s.frames >= 10);
    };
    const tap = async ([x, y]) => {
      await touch('touchStart', [[x, y, 1]]);
      await page.waitForTimeout(150);
      await touch('touchEnd', []);
    };

    // The menu of a new player, the canvas at the screen's device pixels.
    let s = await open('');
    if (s.scene !== 'Menu' || s.diamonds !== 0) fail('a new player: ' + JSON.stringify(s));
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    if (canvas[0] !== DPR * W || canvas[1] !== DPR * H) fail('canvas ' + canvas + ', not the screen');
    await page.waitForTimeout(500);
    await shot('menu-daily-reward.png');

    // The daily reward, claimed by a tap, reaches browser storage.
    await tap(CLAIM);
    await until('diamonds after the claim', summary, (v) => v.diamonds === 10);
    const syncs = await page.evaluate(() => Module.tumbixStorage.syncs);
    await until('a copy to browser storage', () => page.evaluate(() => Module.tumbixStorage.syncs), (n) => n >= syncs + 2);
    await shot('menu.png');

    // Rotating the phone: the canvas follows.
    await page.setViewportSize({ width: H, height: W });
    await until('the canvas after rotation', () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]),
                (c) => c[0] === DPR * H && c[1] === DPR * W, 5000);
    await shot('menu-portrait.png');
    await page.setViewportSize({ width: W, height: H });

    // Play, then the first level's button: the level starts. The reward window shrinks away
    // first, and the camera pans to the level select after Play.
    await page.waitForTimeout(3500);
    await tap(PLAY);
    await page.waitForTimeout(2000);
    await shot('level-select.png');
    await tap(LEVEL1);
    await until('the first level, opened by taps', summary, (v) => v.scene === 'GamePlay' && v.level === 0);

    // A new page load (a reload with the first level's start): the claim was kept.
    const velocity = () => trace('/LevelManager/Level01/Player:CharacterController2D.velocity');
    // Software GL makes the first frames of a level long, and a long enough frame can drop the
    // player through the ground; that start is retried (and reported) rather than failed.
    for (let attempt = 1; ; ++attempt) {
      s = await open('?arg=--scene&arg=GamePlay&arg=--level&arg=0');
      if (s.scene !== 'GamePlay' || s.level !== 0) fail('the level did not start: ' + JSON.stringify(s));
      if (s.diamonds !== 10) fail('the diamonds were not kept over the reload: ' + JSON.stringify(s));
      await page.waitForTimeout(500);
      const v = await velocity();
      if (v[1] > -100) break;
      console.log(`browser-test: the player fell through the ground at the level start (${v}); again`);
      if (attempt === 3) fail('the player fell through the ground at every level start');
    }

    // A finger on the jump button jumps; then one finger drags the joystick right and the player
    // runs right, and a second finger jumps meanwhile (multi-touch).
    const [jx, jy] = JOYSTICK;
    await touch('touchStart', [[JUMP[0], JUMP[1], 2]]);
    await until('the player jumping', velocity, (v) => v[1] > 1, 10000);
    await touch('touchEnd', []);
    await until('the player falling back', velocity, (v) => v[1] <= 0, 10000);
    await page.waitForTimeout(800);
    await touch('touchStart', [[jx, jy, 1]]);
    for (let i = 1; i <= 6; ++i) {
      await touch('touchMove', [[jx + i * 10, jy, 1]]);
      await page.waitForTimeout(30);
    }
    await until('the player running right', velocity, (v) => v[0] > 1, 10000);
    await touch('touchStart', [[jx + 60, jy, 1], [JUMP[0], JUMP[1], 2]]);
    await until('the player jumping while running', velocity, (v) => v[0] > 1 && v[1] > 1, 10000);
    await touch('touchEnd', [[jx + 60, jy, 1]]);
    await touch('touchEnd', []);
    await until('the player stopping', velocity, (v) => Math.abs(v[0]) < 0.5, 10000);
    // Taking a screenshot stalls the game for a long frame: only once the checks are done.
    await shot('level.png');

    // Back to the menu by a reload: the returning player is not offered the reward again.
    s = await open('');
    if (s.scene !== 'Menu' || s.diamonds !== 10) fail('after the reload: ' + JSON.stringify(s));
    await page.waitForTimeout(500);
    await shot('menu-reloaded.png');
    if (errors.length) fail('page errors:\n' + errors.join('\n'));
    console.log('browser-test: ok (screenshots in build/web-test)');
  } finally {
    if (ctx) await ctx.close();
    srv.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('browser-test: ' + e.message);
  process.exit(1);
});
