// The browser build played in headless Chromium: the real score server serves the page (--web-root) and the
// game's requests from one origin; the game's trace comes to the console as JSON lines.
//
//   ORCHARD_SCORE_SERVER=<orchard-score-server> ORCHARD_WEB_ROOT=<build/web/site> \
//   [ORCHARD_WEB_SHOTS=<folder for the screenshots>] [ORCHARD_GAME=<native orchard-rush>] \
//   node --test tests/web/play_test.mjs
// With ORCHARD_GAME, the level screen before the first tap is compared with the native headless screenshot of
// the same run (ImageMagick's compare).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, mkdirSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const serverProgram = process.env.ORCHARD_SCORE_SERVER;
const webRoot = process.env.ORCHARD_WEB_ROOT;
const shots = process.env.ORCHARD_WEB_SHOTS || mkdtempSync(join(tmpdir(), 'orchard-web-shots-'));
const portrait = { width: 450, height: 800 };
// A mid-range phone: 360 × 740 CSS pixels at device scale 3, by touch.
const phone = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const loadLimitMs = 60_000;  // a first visit on a busy 2-core machine; the figures are in the report

let servers = [];
let origin;
let browser;
let context;

// A score server on loopback serving `root`, with a data folder of its own; resolves to its origin.
function startServer(root) {
  const dataDir = mkdtempSync(join(tmpdir(), 'orchard-web-server-'));
  const server = spawn(serverProgram, ['--data-dir', dataDir, '--port', '0', '--web-root', root, '--rate', '0',
                                       '--access-log', 'off'], { stdio: ['ignore', 'ignore', 'pipe'] });
  servers.push({ server, dataDir });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stderr.on('data', (chunk) => {
      text += chunk;
      const found = /serving on (127\.0\.0\.1:\d+)/.exec(text);
      if (found) resolve(`http://${found[1]}`);
    });
    server.on('exit', (code) => reject(new Error(`the score server ended (${code}): ${text}`)));
  });
}

// `query` asking the page for the game's trace in the console (a player's page writes none).
const traced = (query) => (query ? query + '&' : '?') + 'trace';

// A page of the game in `browsing` (a context: its own IndexedDB), its trace lines collected as they come.
async function openGame(browsing = context, query = '', from = origin) {
  const page = await browsing.newPage();
  const trace = [];
  const problems = [];
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'log' && text.startsWith('{')) trace.push(JSON.parse(text));
  });
  page.on('pageerror', (error) => problems.push(String(error)));
  const started = Date.now();
  await page.goto(from + '/' + traced(query));
  return { page, trace, problems, started };
}

// A sound line of `clip` (its file name without the extension: the browser's sounds are Ogg, the desktop's WAV).
const playsClip = (clip) => (line) => line.kind === 'audio' && line.action === 'play' &&
  line.clip.replace(/^.*\//, '').replace(/\.\w+$/, '') === clip;

// The fifth frame of the page (or frame) `where`, by the main loop's own count: a quiet level screen may trace
// nothing for a while.
function waitForFifthFrame(where) {
  return where.waitForFunction(() => typeof Browser === 'object' && Browser.mainLoop.currentFrameNumber >= 5,
                               null, { timeout: loadLimitMs });
}

// The first trace line of `game` that `predicate` takes, waited for `within` ms; then a failure, or null when
// the line is not `required` (a figure the play may not reach).
async function waitForTrace(game, what, predicate, { within = loadLimitMs, required = true } = {}) {
  const deadline = Date.now() + within;
  while (Date.now() < deadline) {
    await game.collect?.();
    const found = game.trace.find(predicate);
    if (found) return found;
    assert.deepEqual(game.problems, [], `the page failed while waiting for ${what}`);
    await game.page.waitForTimeout(100);
  }
  if (!required) return null;
  assert.fail(`no ${what} in the trace after ${within} ms`);
}

// The frame the page shows: a number per pixel, to tell whether the canvas changed.
async function canvasPixels(page) {
  return page.locator('#canvas').screenshot();
}

// Taps the play area: the first tap starts a play, the next throw once nothing covers the game.
async function playUntilAKnifeIsThrown(game) {
  const box = await game.page.locator('#canvas').boundingBox();
  const tap = () => game.page.mouse.click(box.x + box.width / 2, box.y + box.height * 0.6);
  await tap();
  await waitForTrace(game, 'the start of a play', (line) => line.kind === 'analytics' && line.status === 'start');
  await waitForTrace(game, 'the fruits of the play', (line) => line.kind === 'spawn' && /Slot\d+\//.test(line.path));
  // The start shows the host's stand-in advert for a moment; taps while it covers the game are not throws.
  const thrown = playsClip('knife_throw');
  for (let i = 0; i < 20 && !game.trace.some(thrown); ++i) {
    await game.page.waitForTimeout(500);
    await tap();
  }
  await waitForTrace(game, 'a thrown knife', thrown);
}

before(async () => {
  assert.ok(serverProgram && webRoot, 'set ORCHARD_SCORE_SERVER and ORCHARD_WEB_ROOT');
  mkdirSync(shots, { recursive: true });
  origin = await startServer(webRoot);
  browser = await chromium.launch({
    executablePath: process.env.ORCHARD_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  context = await browser.newContext({ viewport: portrait });
});

after(async () => {
  await browser?.close();
  for (const { server, dataDir } of servers) {
    server.kill('SIGTERM');
    rmSync(dataDir, { recursive: true, force: true });
  }
});

test('the first tap starts a play and the next throws the knife', async () => {
  const game = await openGame();
  await waitForFifthFrame(game.page);
  const waited = Date.now() - game.started;
  const before = await canvasPixels(game.page);
  await game.page.screenshot({ path: join(shots, 'level-before-tap.png') });

  await playUntilAKnifeIsThrown(game);
  await waitForTrace(game, 'a cut fruit', (line) => playsClip('fruit_cut')(line) || playsClip('fruit_cut_soft')(line));
  // A figure, not a limit: the script time of each frame of play, over two seconds.
  const frameMs = await game.page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const run = Browser.mainLoop.runIter;
    Browser.mainLoop.runIter = function (iteration) {
      const start = performance.now();
      run.call(this, iteration);
      times.push(performance.now() - start);
    };
    setTimeout(() => { Browser.mainLoop.runIter = run; resolve(times.sort((a, b) => a - b)); }, 2000);
  }));
  assert.deepEqual(game.problems, [], 'the page failed during the play');
  assert.ok(frameMs.length > 0, 'the main loop stopped during the play');
  const at = (share) => frameMs[Math.min(frameMs.length - 1, Math.floor(share * frameMs.length))].toFixed(2);
  console.log(`# script time of a frame of play: median ${at(0.5)} ms, 95th percentile ${at(0.95)} ms ` +
              `(${frameMs.length} frames)`);
  await game.page.screenshot({ path: join(shots, 'level-playing.png') });
  assert.notDeepEqual(await canvasPixels(game.page), before, 'the canvas did not change after the taps');
  console.log(`# the fifth frame ran ${waited} ms after the page load began; screenshots in ${shots}`);
  await game.page.close();
});

test('a level completed in the page starts the next level', async () => {
  // The game's own player taps here: taps timed by the wall clock of a busy machine do not replay a level.
  const fresh = await browser.newContext({ viewport: portrait });
  const game = await openGame(fresh, '?autoplay&seed=1&date=2026-12-24');
  const levelComplete = (line) => line.kind === 'active' && line.path.endsWith('/Canvas/LevComp') && line.active;
  const completed = await waitForTrace(game, 'the level-complete panel', levelComplete);
  await game.page.waitForTimeout(1000);
  await game.page.screenshot({ path: join(shots, 'level-complete.png') });
  const nextLevel = await waitForTrace(game, 'the next level', (line) => line.kind === 'store' &&
                                       line.key === 'LevCount' && line.value === 2);
  assert.ok(nextLevel.frame >= completed.frame, 'the level count moved on before the level was complete');
  await waitForTrace(game, 'the next level\'s play', (line) => line.kind === 'analytics' && line.status === 'start' &&
                     line.frame > nextLevel.frame);
  await waitForTrace(game, 'a fruit cut in the next level', (line) => line.frame > nextLevel.frame &&
                     (playsClip('fruit_cut')(line) || playsClip('fruit_cut_soft')(line)));
  assert.deepEqual(game.problems, []);
  await fresh.close();
});

// The device that posted the page's first score.
const postingDevice = (game) => waitForTrace(game, 'a posted score', (line) => line.kind === 'http' &&
                                             line.url.endsWith('/PostScore.php')).then((line) => line.fields.idDevice);

// The score `board` (an origin) keeps for `device`, or null.
async function boardScoreOf(board, device) {
  const reply = await fetch(board + '/Brackenfold/Pulpwing/GetMyScore.php', {
    method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: 'idDevice=' + encodeURIComponent(device),
  });
  assert.equal(reply.status, 200);
  const text = await reply.text();
  return text === 'null' ? null : text;
}

test('the device keeps its identifier and its score across a reload, on the page origin\'s board', async () => {
  // A fresh context: a first visit writes its settings and device identifier, and saves them.
  const fresh = await browser.newContext({ viewport: portrait });
  const first = await openGame(fresh);
  const device = await postingDevice(first);
  assert.ok((await waitForTrace(first, 'the post', (line) => line.kind === 'http')).url.startsWith(origin + '/'));
  await first.page.waitForFunction(() => (window.Module.orchardSaves || 0) >= 1, null, { timeout: loadLimitMs });
  await first.page.reload();
  first.trace.length = 0;
  assert.equal(await postingDevice(first), device, 'a reload made a new device: the data folder was not kept');

  assert.notEqual(await boardScoreOf(origin, device), null, 'the page\'s posted score is not on its origin\'s board');
  await fresh.close();
});

test('a score server that settings.json names on another origin takes the page\'s scores', async () => {
  // The same files on a second server, whose settings name the first: the page and its board are two origins.
  const root = mkdtempSync(join(tmpdir(), 'orchard-web-root-'));
  cpSync(webRoot, root, { recursive: true });
  for (const variant of ['.br', '.gz']) rmSync(join(root, 'settings.json' + variant));
  writeFileSync(join(root, 'settings.json'), JSON.stringify({ scoreServer: origin + '/' }));
  const pageOrigin = await startServer(root);
  assert.notEqual(pageOrigin, origin);

  const fresh = await browser.newContext({ viewport: portrait });
  const refused = [];
  fresh.on('requestfailed', (request) => refused.push(`${request.url()}: ${request.failure()?.errorText}`));
  const post = fresh.waitForEvent('request', { predicate: (asked) => asked.url().endsWith('/PostScore.php'),
                                               timeout: loadLimitMs });
  const game = await openGame(fresh, '', pageOrigin);
  const device = await postingDevice(game);
  const asked = await post;
  assert.ok(asked.url().startsWith(origin + '/'), `the score went to ${asked.url()}`);
  const reply = await asked.response();  // none when the browser refused it
  assert.ok(reply, `the browser refused the other origin's reply: ${refused}`);
  assert.equal(reply.status(), 200);
  await game.page.waitForTimeout(1000);
  // A reply the browser keeps from the page (no cross-origin permission) fails the request and the game logs it.
  assert.deepEqual(refused, [], 'the browser refused the other origin\'s replies');
  assert.deepEqual(game.trace.filter((line) => line.kind === 'log' && /fail|error|no reply/i.test(line.text)), []);
  assert.notEqual(await boardScoreOf(origin, device), null, 'the score is not on the named board');
  assert.equal(await boardScoreOf(pageOrigin, device), null, 'the score went to the page\'s own origin too');
  assert.deepEqual(game.problems, []);
  await fresh.close();
  rmSync(root, { recursive: true, force: true });
});

test('a second visit starts from the kept files, drops an earlier version\'s and plays offline', async () => {
  const visits = await browser.newContext({ viewport: portrait });
  const first = await openGame(visits);
  const kept = () => first.page.waitForFunction(() => window.orchardKept === true, null, { timeout: loadLimitMs });
  await kept();
  const keptNames = () => first.page.evaluate(async () => (await (await caches.open('orchard-rush')).keys())
    .map((request) => new URL(request.url).pathname.split('/').pop()));
  const earlier = 'orchard-rush.0123456789ab.wasm';
  await first.page.evaluate((name) => caches.open('orchard-rush')
    .then((cache) => cache.put(name, new Response('an earlier version'))), earlier);
  await first.page.reload();
  await kept();
  const names = await keptNames();
  assert.ok(!names.includes(earlier), 'the earlier version\'s file is still kept');
  assert.ok(names.some((name) => /^orchard-rush\.[0-9a-f]+\.wasm$/.test(name)), `this version is not kept: ${names}`);
  assert.ok(names.some((name) => /^orchard-sounds\.[0-9a-f]+\.data$/.test(name)), `the sounds are not kept: ${names}`);

  await visits.setOffline(true);
  first.trace.length = 0;
  await first.page.reload();
  await waitForFifthFrame(first.page);
  const failed = await waitForTrace(first, 'a failed score request', (line) => line.kind === 'log' &&
                                    /GetScore|GetMyScore|PostScore/.test(line.text) && /fail|error|no reply/i.test(line.text));
  assert.ok(failed);
  // The sounds, which come after the first frame, come from the kept files too.
  await first.page.waitForFunction(() => FS.analyzePath('/assets/sounds/knife_throw.ogg').exists, null,
                                   { timeout: loadLimitMs });
  await first.page.screenshot({ path: join(shots, 'offline-visit.png') });
  await visits.close();
});

test('the manifest\'s icons are served with their types, for a phone\'s home screen', async () => {
  const manifest = await (await fetch(origin + '/manifest.webmanifest')).json();
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.icons.some((icon) => icon.type === 'image/png' && icon.sizes === '192x192'));
  for (const icon of manifest.icons) {
    const reply = await fetch(`${origin}/${icon.src}`);
    assert.equal(reply.status, 200, icon.src);
    assert.equal(reply.headers.get('content-type'), icon.type, icon.src);
  }
});

test('the level screen before the first tap looks as the native headless one of the same run', {
  skip: process.env.ORCHARD_GAME ? false : 'set ORCHARD_GAME to the native orchard-rush',
}, async () => {
  const run = ['--seed', '7', '--date', '2026-12-24'];
  const seconds = 2;
  const nativeShot = join(shots, 'level-native.png');
  const work = mkdtempSync(join(tmpdir(), 'orchard-web-native-'));
  writeFileSync(join(work, 'shot.txt'), `${seconds}.0 screenshot ${nativeShot}\n`);
  execFileSync(process.env.ORCHARD_GAME, ['--headless', '--offline', ...run, '--data-dir', join(work, 'data'),
                                          '--script', join(work, 'shot.txt')], { stdio: 'ignore' });
  rmSync(work, { recursive: true, force: true });

  // The native frame is 540 x 960; the page's canvas shows that size in a window of that size.
  const same = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const game = await openGame(same, '?seed=7&date=2026-12-24&offline');
  // An offline run traces nothing for a while: emscripten's main loop counts the frames.
  await game.page.waitForFunction(() => typeof Browser === 'object' && Browser.mainLoop.currentFrameNumber >= 1,
                                  null, { timeout: loadLimitMs });
  await game.page.waitForTimeout(seconds * 1000);
  const browserShot = join(shots, 'level-browser.png');
  await game.page.locator('#canvas').screenshot({ path: browserShot });
  await same.close();

  // compare prints the mean absolute error per channel, and its fraction of the full scale in brackets.
  let report = '';
  try {
    execFileSync('compare', ['-metric', 'MAE', browserShot, nativeShot, 'null:'], { stdio: 'pipe' });
  } catch (error) {
    report = String(error.stderr);  // compare exits 1 when the pictures differ at all
  }
  const fraction = Number(/\(([0-9.e-]+)\)/.exec(report)?.[1] ?? 0);
  console.log(`# mean absolute difference ${(fraction * 255).toFixed(2)} of 255 per channel`);
  assert.ok(fraction * 255 < 8, `the browser's level screen differs from the native one by ${fraction * 255} of 255`);
});

test('a touch and the space bar start a play as a click does', async () => {
  const starts = [
    ['touch', (page, box) => page.touchscreen.tap(box.x + box.width / 2, box.y + box.height * 0.6)],
    ['space bar', (page) => page.keyboard.press('Space')],
  ];
  for (const [name, press] of starts) {
    const fresh = await browser.newContext({ viewport: portrait, hasTouch: true });
    const game = await openGame(fresh);
    await waitForFifthFrame(game.page);
    await game.page.locator('#canvas').focus();
    await press(game.page, await game.page.locator('#canvas').boundingBox());
    await waitForTrace(game, `a play started by the ${name}`,
                       (line) => line.kind === 'analytics' && line.status === 'start');
    await fresh.close();
  }
});

test('Tab, Shift+Tab and Return open the settings panel and turn the sound off, the page keeping its focus', async () => {
  // One key a frame: keys that go down within one frame count once.
  const fresh = await browser.newContext({ viewport: portrait });
  const game = await openGame(fresh);
  await waitForFifthFrame(game.page);
  await game.page.locator('#canvas').focus();
  const frame = () => game.page.evaluate(() => Browser.mainLoop.currentFrameNumber);
  const pressAlone = async (key) => {
    const at = await frame();
    await game.page.keyboard.press(key);
    await game.page.waitForFunction((from) => Browser.mainLoop.currentFrameNumber >= from + 2, at);
  };
  const focused = () => game.page.evaluate(() => document.activeElement?.id ?? '');
  const before = await focused();
  for (const key of ['Tab', 'Tab', 'Tab', 'Shift+Tab']) await pressAlone(key);  // home, settings, shop, settings
  assert.equal(await focused(), before, 'Tab moved the page\'s focus');
  await pressAlone('Enter');
  await waitForTrace(game, 'the settings panel', (line) => line.kind === 'active' && line.path.endsWith('/Canvas/Settings') &&
                     line.active);
  await pressAlone('Enter');  // on the sound switch, where the focus went
  await waitForTrace(game, 'the sound off', (line) => line.kind === 'store' && line.key === 'SoundOn' && line.value === 0);
  await game.page.screenshot({ path: join(shots, 'settings-by-keys.png') });
  assert.deepEqual(game.problems, []);
  await fresh.close();
});

test('the rank bar opens the leaderboard with the page origin\'s records', async () => {
  // First posts, so at most the levels the server's rise limit takes at once.
  for (const [device, name, score] of [['web-board-1', 'Ann', 5], ['web-board-2', '小明', 4]]) {
    const posted = await fetch(origin + '/Brackenfold/Pulpwing/PostScore.php', {
      method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ idDevice: device, name, score: String(score), weapon: '0', indexAvatar: '1' }),
    });
    assert.equal(await posted.text(), 'Done');
  }
  const fresh = await browser.newContext({ viewport: portrait });
  const game = await openGame(fresh);
  await waitForFifthFrame(game.page);
  const box = await game.page.locator('#canvas').boundingBox();
  const bands = () => game.trace.filter((line) => line.kind === 'http' && line.url.endsWith('/GetScore.php')).length;
  const before = bands();
  await game.page.mouse.click(box.x + box.width * 0.82, box.y + box.height * 0.888);  // the rank bar, bottom right
  await waitForTrace(game, 'the board\'s band request', () => bands() > before);
  await game.page.waitForTimeout(1500);
  await game.page.screenshot({ path: join(shots, 'leaderboard.png') });
  assert.deepEqual(game.problems, []);
  await fresh.close();
});

// The page tells the game it is hidden the way a browser does when the tab goes to the background; the
// frames go on here (a real hidden tab draws none), so a frozen canvas shows that the game clock is held.
async function setPageHidden(page, hidden) {
  await page.evaluate((hide) => {
    Object.defineProperty(document, 'hidden', { value: hide, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hide ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a hidden page pauses the play: the timer bar stands still until it is shown again', async () => {
  const fresh = await browser.newContext({ viewport: portrait });
  const game = await openGame(fresh);
  await waitForFifthFrame(game.page);
  await playUntilAKnifeIsThrown(game);
  await setPageHidden(game.page, true);
  const hiddenAt = await game.page.evaluate(() => Browser.mainLoop.currentFrameNumber);
  await game.page.waitForTimeout(300);
  const hidden = await canvasPixels(game.page);
  await game.page.waitForTimeout(1000);
  assert.ok(await game.page.evaluate(() => Browser.mainLoop.currentFrameNumber) > hiddenAt + 10,
            'no frames ran while the page was hidden: the test shows nothing');
  assert.deepEqual(await canvasPixels(game.page), hidden, 'the play went on while the page was hidden');
  await setPageHidden(game.page, false);
  await game.page.waitForTimeout(1000);
  assert.notDeepEqual(await canvasPixels(game.page), hidden, 'the play did not go on once the page was shown');
  assert.deepEqual(game.problems, []);
  await fresh.close();
});

test('the back key, as the Escape key and as the browser\'s back, asks whether to leave the play', async () => {
  const exitQuestion = (line) => line.kind === 'active' && line.path.endsWith('/Canvas/ExitMen') && line.active;
  const backs = [
    ['Escape key', (page) => page.keyboard.press('Escape')],
    ['browser back', (page) => page.goBack({ waitUntil: 'commit' }).catch(() => null)],
  ];
  for (const [name, back] of backs) {
    const fresh = await browser.newContext({ viewport: portrait });
    const game = await openGame(fresh);
    await waitForFifthFrame(game.page);
    await playUntilAKnifeIsThrown(game);
    assert.ok(!game.trace.some(exitQuestion), 'the exit question showed before the back key');
    const url = game.page.url();
    await back(game.page);
    await waitForTrace(game, `the exit question after the ${name}`, exitQuestion);
    assert.equal(game.page.url(), url, `the ${name} left the page`);
    await fresh.close();
  }
});

// The bytes of a file in the page's file system, as hex (null when there is none).
async function pageFile(page, path) {
  return page.evaluate((file) => {
    if (!FS.analyzePath(file).exists) return null;
    return Array.from(FS.readFile(file), (byte) => byte.toString(16).padStart(2, '0')).join('');
  }, path);
}

test('the photo cell opens the page\'s file chooser: cancel, a PNG shown and uploaded, bad files refused', async () => {
  const fresh = await browser.newContext({ viewport: portrait });
  const game = await openGame(fresh);
  await waitForFifthFrame(game.page);
  const box = await game.page.locator('#canvas').boundingBox();
  const click = (x, y) => game.page.mouse.click(box.x + box.width * x, box.y + box.height * y);
  const shown = (path) => (line) => line.kind === 'active' && line.path.endsWith(path) && line.active;
  const logged = (text) => game.trace.filter((line) => line.kind === 'log' && line.text === text).length;
  const photoCell = () => click(0.178, 0.419);
  const picked = '/data/picked-avatar.png';
  const files = mkdtempSync(join(tmpdir(), 'orchard-web-pick-'));
  const chooserFile = (name, make) => { make(join(files, name)); return join(files, name); };
  await click(0.82, 0.888);  // the rank bar opens the leaderboard
  await waitForTrace(game, 'the leaderboard', shown('/Canvas/LeadBoard/Lists'));
  await click(0.5, 0.82);  // "编辑名字和头像"
  await waitForTrace(game, 'the avatar panel', shown('/Canvas/AvatarPanel'));
  await game.page.waitForTimeout(1000);

  // The game opens the chooser in its frame after the tap, within the page's activation. While nobody takes
  // it, headless Chromium closes it at once: the input's cancel.
  await photoCell();
  await waitForTrace(game, 'the cancel of the closed chooser', () => logged('Cancel by user') === 1);
  assert.equal(await pageFile(game.page, picked), null, 'a cancel wrote a picture');

  // Playwright takes the choosers a moment after it starts listening; one closed before that is tapped again.
  const choosers = [];
  game.page.on('filechooser', (chooser) => choosers.push(chooser));
  const pickWith = async (file) => {
    const taken = choosers.length;
    for (let tries = 0; tries < 5 && choosers.length === taken; ++tries) {
      const cancels = logged('Cancel by user');
      await photoCell();
      await waitForTrace(game, 'the file chooser',
                         () => choosers.length > taken || logged('Cancel by user') > cancels);
    }
    assert.equal(choosers.length, taken + 1, 'the photo cell opened no file chooser, or more than one');
    assert.equal(choosers[taken].isMultiple(), false);
    assert.equal(await choosers[taken].element().getAttribute('accept'), 'image/png,image/jpeg');
    await choosers[taken].setFiles(file);
  };
  const photo = chooserFile('holiday photo.png', (file) =>
    execFileSync('convert', ['-size', '300x200', 'gradient:#1ec85a-#1e5ac8', file]));
  await pickWith(photo);
  await waitForTrace(game, 'the picked picture', (line) => line.kind === 'log' &&
                     line.text === `Image Location : ${picked}`);
  await waitForTrace(game, 'the picture read back', (line) => line.kind === 'http' && line.method === 'GET' &&
                     line.url === `file://${picked}`);
  await game.page.waitForTimeout(1000);
  await game.page.screenshot({ path: join(shots, 'avatar-picked.png') });
  // The photo lives in memory only: the file written for the game is gone once the game has read it.
  assert.equal(await pageFile(game.page, picked), null, 'the picked picture stayed in the data folder once read');
  const problem = game.trace.find((line) => line.kind === 'log' &&
                                  (line.text.startsWith('Error') || line.text.includes(`file://${picked}`)));
  assert.equal(problem, undefined, 'the picked PNG was refused or not read back');

  const notes = chooserFile('notes.png', (file) => writeFileSync(file, 'not a picture at all'));
  await pickWith(notes);
  const refused = await waitForTrace(game, 'the refusal of the text file', (line) => line.kind === 'log' &&
                                     line.text.startsWith('Error : '));
  assert.match(refused.text, /not a usable picture/);
  assert.equal(await pageFile(game.page, picked), null, 'the refused file wrote a picture');

  // A file over the picker's 32 MB is refused by its size, before the page copies a byte of it.
  const copied = await pageFile(game.page, '/tmp/picker/chosen-file');
  const huge = chooserFile('huge.png', (file) => {
    writeFileSync(file, '');
    truncateSync(file, 32 * 1024 * 1024 + 1);
  });
  await pickWith(huge);
  const tooLarge = await waitForTrace(game, 'the refusal of the huge file', (line) => line.kind === 'log' &&
                                      line.text.startsWith('Error : ') && line !== refused);
  assert.match(tooLarge.text, /too large \(32 MB; at most 32 MB\)/);
  assert.equal(await pageFile(game.page, '/tmp/picker/chosen-file'), copied, 'the huge file was copied');
  assert.equal(await pageFile(game.page, picked), null, 'the huge file wrote a picture');

  const device = (await waitForTrace(game, 'a posted score', (line) => line.kind === 'http' &&
                                     line.url.endsWith('/PostScore.php'))).fields.idDevice;
  await click(0.296, 0.744);  // "保存": the photo is uploaded, then shown from the server
  const uploads = `${origin}/Brackenfold/Pulpwing/UpAvatar.php`;
  const upload = await waitForTrace(game, 'the photo upload', (line) => line.kind === 'http' &&
                                    line.method === 'POST' && line.url === uploads);
  assert.match(upload.fields.fileUpload, new RegExp(`^${device}\\.jpg \\(\\d+ bytes\\)$`));
  const served = `${origin}/Brackenfold/Pulpwing/avatars/${device}.jpg`;
  await waitForTrace(game, 'the uploaded photo fetched back', (line) => line.kind === 'http' &&
                     line.method === 'GET' && line.url.startsWith(served));
  const reply = await fetch(served);
  assert.equal(reply.status, 200, 'the uploaded photo is not on the server');
  assert.deepEqual([...new Uint8Array(await reply.arrayBuffer()).slice(0, 2)], [0xff, 0xd8]);
  await game.page.waitForTimeout(1000);
  await game.page.screenshot({ path: join(shots, 'avatar-saved.png') });
  assert.deepEqual(game.problems, []);
  await fresh.close();
  rmSync(files, { recursive: true, force: true });
});

// Opens the leaderboard's name editor of a fresh page; resolves to the page's tap at a share of the canvas.
async function openNameEditor(game) {
  await waitForFifthFrame(game.page);
  const box = await game.page.locator('#canvas').boundingBox();
  const tap = (x, y) => game.page.touchscreen.tap(box.x + box.width * x, box.y + box.height * y);
  const shown = (path) => (line) => line.kind === 'active' && line.path.endsWith(path) && line.active;
  await tap(0.82, 0.888);  // the rank bar opens the leaderboard
  await waitForTrace(game, 'the leaderboard', shown('/Canvas/LeadBoard/Lists'));
  await tap(0.5, 0.82);  // "编辑名字和头像"
  await waitForTrace(game, 'the avatar panel', shown('/Canvas/AvatarPanel'));
  await game.page.waitForTimeout(1000);
  return tap;
}

test('a name typed on the phone\'s keyboard and composed by an input method is saved and posted', async () => {
  // A phone player taps the name field, composes "小明" with an input method, types it again as inserted text
  // after clearing the field, and saves.
  const fresh = await browser.newContext(phone);
  const game = await openGame(fresh);
  const tap = await openNameEditor(game);
  const entryFocused = () => game.page.waitForFunction(() => document.activeElement?.id === 'orchard-text-entry',
                                                       null, { timeout: loadLimitMs });
  await tap(0.5, 0.328);  // the name field
  await entryFocused();
  const clear = async () => {
    await game.page.keyboard.press('Control+A');
    await game.page.keyboard.press('Backspace');
  };
  // Until the page's input is in the state `holds` asks of it (composing, what it told the game), and the game
  // has drawn a few frames since.
  const entrySettles = async (holds, arg) => {
    await game.page.waitForFunction(holds, arg, { timeout: loadLimitMs });
    const frame = await game.page.evaluate(() => Browser.mainLoop.currentFrameNumber);
    await game.page.waitForFunction((from) => Browser.mainLoop.currentFrameNumber > from + 3, frame,
                                    { timeout: loadLimitMs });
  };
  const told = (text) => entrySettles((wanted) => !Module.orchardTextEntry.composing &&
                                                  Module.orchardTextEntry.told === wanted, text);
  await clear();
  await told('');
  const ime = await fresh.newCDPSession(game.page);
  await ime.send('Input.imeSetComposition', { text: 'xiao ming', selectionStart: 9, selectionEnd: 9 });
  await entrySettles(() => Module.orchardTextEntry.composing);
  await game.page.screenshot({ path: join(shots, 'name-composing.png') });
  await ime.send('Input.insertText', { text: '小明' });  // the input method commits its choice
  await told('小明');
  await clear();
  await told('');
  await game.page.keyboard.insertText('小明');
  await told('小明');
  await game.page.screenshot({ path: join(shots, 'name-typed.png') });

  await tap(0.296, 0.744);  // "保存"
  await waitForTrace(game, 'the saved name', (line) => line.kind === 'store' && line.key === 'yourName' &&
                     line.value === '小明');
  await waitForTrace(game, 'the name posted', (line) => line.kind === 'http' && line.url.endsWith('/PostScore.php') &&
                     line.fields.name === '小明');
  // The frame after the save lets the page's input go, and the phone's keyboard with it.
  await game.page.waitForFunction(() => document.activeElement?.id !== 'orchard-text-entry', null,
                                  { timeout: loadLimitMs });
  assert.deepEqual(game.problems, []);
  await fresh.close();
});

// The phone's network and processor, by Chromium's own throttles (CDP).
async function throttle(browsing, page, network) {
  const cdp = await browsing.newCDPSession(page);
  if (network) {
    await cdp.send('Network.enable');
    const bytesPerSecond = network.megabitsPerSecond * 1e6 / 8;
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: network.roundTripMs,
      downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond });
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
}

test('a first visit on a phone\'s network: its bytes and the time to the first game frame (figures)', async () => {
  // A phone with an empty cache opens the page on Fast 3G and on 4G, its processor slowed 4×, and waits until
  // every file is kept; the figures are printed, not checked against a limit.
  const networks = [{ name: 'Fast 3G', megabitsPerSecond: 1.6, roundTripMs: 150 },
                    { name: '4G', megabitsPerSecond: 9, roundTripMs: 60 }];
  for (const network of networks) {
    const fresh = await browser.newContext(phone);
    const page = await fresh.newPage();
    let traceLines = 0;
    page.on('console', (message) => { if (message.type() === 'log' && message.text().startsWith('{')) ++traceLines; });
    await throttle(fresh, page, network);
    await page.goto(origin + '/');
    await page.waitForFunction(() => window.orchardKept === true, null, { timeout: 3 * loadLimitMs });
    const visit = await page.evaluate(() => {
      const firstFrame = window.orchardFirstFrameAt;
      let before = 0;
      let all = 0;
      for (const entry of [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]) {
        all += entry.transferSize;
        if (entry.responseEnd <= firstFrame) before += entry.transferSize;
      }
      return { firstFrame, before, all };
    });
    console.log(`# ${network.name} (${network.megabitsPerSecond} Mb/s, ${network.roundTripMs} ms), CPU 4×, empty cache: ` +
                `first game frame after ${(visit.firstFrame / 1000).toFixed(1)} s, ${(visit.before / 1e6).toFixed(2)} MB ` +
                `transferred before it, ${(visit.all / 1e6).toFixed(2)} MB in all`);
    assert.equal(traceLines, 0, 'a player\'s page wrote the game\'s trace to the console');
    await fresh.close();
  }
});

test('the worst frames at a level complete, the next level and a bomb, CPU 4× (figures)', async () => {
  // The game plays by itself on a phone slowed 4× until the second level plays and, aiming at bombs from
  // then on, a bomb blows up; the longest frame (script time) within half a second of each moment is
  // printed. The trace stays in the page: the console would cost the frames a tenth of their time.
  const fresh = await browser.newContext(phone);
  const page = await fresh.newPage();
  await page.addInitScript(() => {
    window.orchardFrames = [];
    const watch = () => {
      if (typeof Browser !== 'object' || !Browser.mainLoop.runIter) return setTimeout(watch, 50);
      const run = Browser.mainLoop.runIter;
      Browser.mainLoop.runIter = function (iteration) {
        const start = performance.now();
        run.call(this, iteration);
        window.orchardFrames.push([start, performance.now() - start]);
      };
    };
    watch();
  });
  const game = { page, trace: [], problems: [], started: Date.now() };
  game.collect = async () => {
    const lines = await page.evaluate(() => (window.orchardTrace || []).splice(0));
    for (const line of lines) if (line.startsWith('{')) game.trace.push(JSON.parse(line));
  };
  page.on('pageerror', (error) => game.problems.push(String(error)));
  await throttle(fresh, page, null);
  await page.goto(origin + '/?autoplay=bombs&seed=1&date=2026-12-24&trace=page');
  const moments = {
    'level complete': (line) => line.kind === 'active' && line.path.endsWith('/Canvas/LevComp') && line.active,
    'next level': (line) => line.kind === 'store' && line.key === 'LevCount' && line.value === 2,
  };
  const frameAt = {};
  for (const [name, predicate] of Object.entries(moments)) frameAt[name] = (await waitForTrace(game, name, predicate)).frame;
  // A bomb comes when the play draws one within reach: on a busy machine the page's play may take long to.
  const bombWaitMs = 3 * loadLimitMs;
  const bomb = await waitForTrace(game, 'a bomb', playsClip('bomb_blast'), { within: bombWaitMs, required: false });
  frameAt.bomb = bomb ? bomb.frame : null;
  const gameOver = game.trace.find((line) => line.kind === 'active' && line.path.endsWith('/Canvas/GameOver') && line.active);
  if (gameOver) frameAt['game over'] = gameOver.frame;
  await page.waitForTimeout(1000);
  const worst = await page.evaluate((at) => {
    const frames = window.orchardFrames;
    const first = Browser.mainLoop.currentFrameNumber - frames.length;  // the frames before the watch began
    const result = {};
    for (const [name, frame] of Object.entries(at)) {
      if (frame === null) {
        result[name] = null;
        continue;
      }
      const index = frame - first;
      const near = frames.slice(Math.max(0, index - 30), index + 30).map(([, ms]) => ms);
      result[name] = near.length ? Math.max(...near) : null;
    }
    const all = frames.map(([, ms]) => ms).sort((a, b) => a - b);
    result['median of the run'] = all[Math.floor(all.length / 2)];
    return result;
  }, frameAt);
  console.log('# worst frame, CPU 4×, device scale 3: ' + Object.entries(worst).map(([name, ms]) =>
    `${name} ${ms === null ? `not seen within ${bombWaitMs / 1000} s` : ms.toFixed(0) + ' ms'}`).join(', '));
  assert.deepEqual(game.problems, []);
  await fresh.close();
});

// The console lines of `page` at warning level and above, kept as they come.
function consoleProblems(page) {
  const lines = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') lines.push(`${message.type()}: ${message.text()}`);
  });
  return lines;
}

test('storage cleared mid-play and storage blocked: the play goes on, one log line, the failure told once', async () => {
  // The game plays by itself (it writes its settings as it goes) while the browser clears the site's storage,
  // and in a page whose storage is blocked from the start.
  const frameNow = (page) => page.evaluate(() => Browser.mainLoop.currentFrameNumber);
  const cases = [
    ['cleared mid-play', async () => {}, async (browsing, page) => {
      const cdp = await browsing.newCDPSession(page);
      await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
    }],
    ['blocked', (page) => page.addInitScript(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('storage is blocked for this site', 'SecurityError'); };
    }), async () => {}],
  ];
  for (const [name, before, during] of cases) {
    const fresh = await browser.newContext({ viewport: portrait });
    const page = await fresh.newPage();
    await before(page);
    await page.addInitScript(() => {
      window.orchardNotices = [];
      window.addEventListener('orchardstoragefailed', (event) => window.orchardNotices.push(event.detail));
    });
    const problems = consoleProblems(page);
    const game = { page, trace: [], problems: [], started: Date.now() };
    page.on('console', (message) => {
      if (message.type() === 'log' && message.text().startsWith('{')) game.trace.push(JSON.parse(message.text()));
    });
    page.on('pageerror', (error) => game.problems.push(String(error)));
    await page.goto(origin + '/?autoplay&seed=3');
    await waitForFifthFrame(page);
    const savesBefore = await page.evaluate(() => Module.orchardSaves || 0);
    await during(fresh, page);
    if (name === 'blocked') {
      // The store failed before the first frame: the game's notice shows for its first three seconds.
      await page.waitForTimeout(500);
      await page.screenshot({ path: join(shots, 'storage-blocked-notice.png') });
      // Five hundred frames of play, with their saves, after the store failed.
      const frame = await frameNow(page);
      await page.waitForFunction((from) => Browser.mainLoop.currentFrameNumber > from + 500, frame,
                                 { timeout: 2 * loadLimitMs });
      await page.screenshot({ path: join(shots, 'storage-blocked-play.png') });
    } else {
      await page.waitForFunction((from) => (Module.orchardSaves || 0) > from, savesBefore, { timeout: 2 * loadLimitMs });
    }
    const failed = await page.evaluate(() => Module.orchardStorageFailed);
    const notices = await page.evaluate(() => window.orchardNotices);
    const saveLines = problems.filter((line) => /sav/i.test(line));
    console.log(`# storage ${name}: store failure ${failed ?? 'none'}; ${notices.length} notice(s); ` +
                `console problems about saving: ${saveLines.join(' | ') || 'none'}`);
    if (name === 'blocked') {
      assert.ok(failed, 'a blocked store was not told as failed');
      assert.equal(notices.length, 1, `the failure was told ${notices.length} times`);
      assert.equal(saveLines.length, 1, `not one line about saving: ${saveLines}`);
    } else {
      assert.equal(failed, null, 'the store cleared under the page did not save again on a new connection');
      assert.deepEqual(notices, []);
      assert.deepEqual(saveLines, [], 'a cleared store that saves again logged a problem');
    }
    assert.deepEqual(game.problems, []);
    await fresh.close();
  }
});

test('a second visit on a stalled network shows the game from the kept files', async () => {
  // A player comes back while the network takes connections and answers nothing (the server is stopped).
  const stalled = await startServer(webRoot);
  const { server } = servers[servers.length - 1];
  const visits = await browser.newContext({ viewport: portrait });
  const first = await openGame(visits, '', stalled);
  await first.page.waitForFunction(() => window.orchardKept === true, null, { timeout: loadLimitMs });
  server.kill('SIGSTOP');
  try {
    const started = Date.now();
    await first.page.reload({ waitUntil: 'commit' });
    // The browser gives up on a stalled page after about a minute; the kept page starts well before that.
    await first.page.waitForFunction(() => typeof Browser === 'object' && Browser.mainLoop.currentFrameNumber >= 5,
                                     null, { timeout: loadLimitMs / 2 });
    console.log(`# stalled network: the fifth frame of the second visit ${Date.now() - started} ms after the reload`);
    await first.page.screenshot({ path: join(shots, 'stalled-second-visit.png') });
  } finally {
    server.kill('SIGCONT');
  }
  await visits.close();
});

test('a phone turned sideways is asked to turn back; upright it is not', async () => {
  // A phone player opens the page in landscape, then in portrait.
  for (const [name, viewport, shown] of [['landscape', { width: 740, height: 360 }, true],
                                          ['portrait', phone.viewport, false]]) {
    const fresh = await browser.newContext({ ...phone, viewport });
    const game = await openGame(fresh);
    await waitForFifthFrame(game.page);
    const hint = game.page.locator('#turn');
    assert.equal(await hint.isVisible(), shown, `${name}: the hint is ${shown ? 'not ' : ''}shown`);
    if (shown) {
      assert.equal(await hint.textContent(), '请竖屏游玩');
      await game.page.screenshot({ path: join(shots, 'landscape-hint.png') });
    }
    await fresh.close();
  }
});

test('in English, the settings panel\'s share goes to the page\'s share sheet and says it shared', async () => {
  // A browser with a share sheet: the player opens the settings, chooses English, and shares; the page's own
  // hint follows the language, and the notice tells a share, not a copy to the clipboard.
  const fresh = await browser.newContext({ viewport: portrait });
  await fresh.addInitScript(() => {
    window.orchardShared = [];
    Object.defineProperty(navigator, 'share', {
      value: (data) => { window.orchardShared.push(data.text); return Promise.resolve(); },
    });
  });
  const game = await openGame(fresh);
  await waitForFifthFrame(game.page);
  const box = await game.page.locator('#canvas').boundingBox();
  // A point of the reference 1080x1920 screen.
  const press = (x, y) => game.page.mouse.click(box.x + box.width * x / 1080, box.y + box.height * y / 1920);
  await press(100, 580);  // the settings button
  await game.page.waitForTimeout(500);
  await press(540, 958);  // the language row
  await game.page.waitForFunction(() => localStorage.getItem('orchard-language') === 'en', null,
                                  { timeout: loadLimitMs });
  assert.equal(await game.page.locator('#turn').textContent(), 'Please turn your phone upright');
  await press(385, 1218);  // share
  await game.page.waitForFunction(() => window.orchardShared.length === 1, null, { timeout: loadLimitMs });
  await waitForTrace(game, 'the share notice', (line) => line.kind === 'log' && line.text === 'social: shared the post');
  assert.equal(game.trace.filter((line) => line.kind === 'log' && /copied/.test(line.text)).length, 0);
  await game.page.screenshot({ path: join(shots, 'shared-in-english.png') });
  assert.deepEqual(game.problems, []);
  await fresh.close();
});

test('embedded in a frame, the game leaves the back button to the page around it', async () => {
  // A portal page shows the game in an <iframe>; its visitor presses the browser's back button.
  const root = mkdtempSync(join(tmpdir(), 'orchard-web-embed-'));
  cpSync(webRoot, root, { recursive: true });
  writeFileSync(join(root, 'portal.html'),
                '<!doctype html><title>portal</title><iframe src="/" width="450" height="800"></iframe>');
  const portal = await startServer(root);
  const fresh = await browser.newContext({ viewport: { width: 500, height: 850 } });
  const page = await fresh.newPage();
  await page.goto(portal + '/manifest.webmanifest');
  await page.goto(portal + '/portal.html');
  const frame = page.frames().find((each) => each !== page.mainFrame());
  await waitForFifthFrame(frame);
  await page.goBack({ waitUntil: 'commit' });
  await page.waitForURL(portal + '/manifest.webmanifest', { timeout: loadLimitMs });
  await fresh.close();
  rmSync(root, { recursive: true, force: true });
});
