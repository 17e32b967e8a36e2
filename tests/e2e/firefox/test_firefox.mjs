// The web build's discs page (scripts/build-web, dist/web/) in Debian's Firefox ESR, driven
// over WebDriver BiDi by puppeteer-core (no geckodriver, no browser of puppeteer's own), as the
// Chromium tests drive it: the question, No, the picture, keys 1, M, S, P (a download), F1 and
// Escape. Firefox offers WebGL here only with a display: it runs under the tests' Xvfb, not
// headless. The steps are one session of the program, each starting where the last left it.
//
// The picture moves, and discs now and then glides to a layout of its own: a picture is judged
// by a condition that holds on several frames in a row, waited for with a timeout.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';
import {addedLight, colourCount, darkShare, decodePng, mirrorMismatch, pngComplete, pngSize,
        rotationMismatch} from './picture.mjs';

const WEB = process.env.KALEIDOSCOPE_WEB ?? path.resolve('../../../dist/web');
const FIREFOX = process.env.FIREFOX ?? '/usr/bin/firefox-esr';
const SNAPSHOT = 'snap_632_x_576_1.png';

// Without a web build (the sanitizer run makes none) or Firefox there is nothing to test.
const skip = !fs.existsSync(path.join(WEB, 'discs.wasm')) ? 'no web build (scripts/build-web)'
  : !fs.existsSync(FIREFOX) ? `no ${FIREFOX}` : false;

// Serves the built pages on 127.0.0.1 and a free port, as a static host does.
async function serve(folder) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.css': 'text/css', '.png': 'image/png', '.webmanifest': 'application/manifest+json'};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = path.join(folder, path.normalize(name === '/' ? '/index.html' : name));
    fs.readFile(file, (error, body) => {
      if (error || !file.startsWith(folder + path.sep)) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {'content-type': types[path.extname(file)] ?? 'application/octet-stream'});
      response.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

const within = (promise, ms, what) => Promise.race([promise, new Promise((_, reject) =>
  setTimeout(() => reject(new Error(`${what}: no end within ${ms} ms`)), ms).unref())]);

describe('discs in Firefox ESR', {skip, timeout: 480_000}, () => {
  let server, root, downloads, browser, page;
  const problems = [];  // page errors, console errors, failed responses

  before(async () => {
    const {default: puppeteer} = await import('puppeteer-core');
    server = await serve(fs.realpathSync(WEB));
    root = fs.mkdtempSync(path.join(os.tmpdir(), 'discs-firefox-'));
    downloads = path.join(root, 'downloads');
    fs.mkdirSync(downloads);
    browser = await puppeteer.launch({
      browser: 'firefox',
      protocol: 'webDriverBiDi',
      executablePath: FIREFOX,
      headless: false,
      userDataDir: path.join(root, 'profile'),
      // Downloads into our folder, without a question or the downloads panel (which would
      // take the keyboard's focus).
      extraPrefsFirefox: {
        'browser.download.dir': downloads,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.helperApps.neverAsk.saveToDisk': 'image/png',
        'browser.download.alwaysOpenPanel': false,
        // WebGL whatever Firefox's probe of the driver at its start says: on a machine whose
        // every core is busy the probe may not answer in time, and Firefox then turns WebGL
        // off, which the page would rightly report.
        'webgl.force-enabled': true,
      },
      timeout: 60_000,
      protocolTimeout: 60_000,
    });
    // The tab the browser opens with never has the focus under a bare Xvfb, so the browser
    // would refuse it full screen; a new one has it.
    page = await browser.newPage();
    page.on('pageerror', (error) => problems.push(`pageerror: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(`console.error: ${message.text()}`);
    });
    page.on('response', (response) => {
      if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
    });
    // A frame clock that the tests can stop, in the page before its own scripts.
    await page.evaluateOnNewDocument(fs.readFileSync(new URL('../test_clock.js', import.meta.url), 'utf8'));
    await page.goto(`http://127.0.0.1:${server.address().port}/discs.html`, {timeout: 30_000});
  });

  after(async () => {
    try {
      if (browser)
        await within(browser.close(), 60_000, 'closing Firefox').catch((error) => {
          browser.process()?.kill('SIGKILL');
          throw error;
        });
    } finally {
      server?.closeAllConnections();
      server?.close();
      if (root) fs.rmSync(root, {recursive: true, force: true});
    }
  });

  const frames = () => page.evaluate(() => window.Module.page.frames);

  // The canvas's pixels once `after` more frames have been drawn, with their measures, each
  // taken when first asked for.
  async function readCanvas(after = 2) {
    await page.waitForFunction((count) => window.Module.page.frames >= count, {timeout: 20_000},
                               (await frames()) + after);
    const {width, height, base64} = await page.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl');
      const [w, h] = [gl.drawingBufferWidth, gl.drawingBufferHeight];
      const pixels = new Uint8Array(w * h * 4);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      let text = '';
      for (let i = 0; i < pixels.length; i += 0x8000)
        text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
      return {width: w, height: h, base64: btoa(text)};
    });
    const picture = {width, height, data: new Uint8Array(Buffer.from(base64, 'base64'))};
    const measures = {width, height};
    Object.defineProperty(measures, 'picture', {value: picture});
    for (const [name, measure] of Object.entries({
      colours: () => colourCount(picture), dark: () => darkShare(picture),
      mirror: () => mirrorMismatch(picture), r72: () => rotationMismatch(picture, 72),
      r36: () => rotationMismatch(picture, 36), r60: () => rotationMismatch(picture, 60),
    }))
      Object.defineProperty(measures, name, {enumerable: true, configurable: true, get() {
        const value = measure();
        Object.defineProperty(measures, name, {value, enumerable: true});
        return value;
      }});
    return measures;
  }

  // Reads the canvas until `holds` is true of `times` reads in a row, within `timeout`. A
  // `key` that brings the picture about is pressed first, and again after every 20 reads
  // that do not show it (discs may have glided to a layout of its own meanwhile).
  async function waitForPicture(what, holds, {key, times = 3, timeout = 60_000} = {}) {
    let run = 0, misses = 0, last, timedOut = false;
    const timer = setTimeout(() => { timedOut = true; }, timeout);
    try {
      if (key) await page.keyboard.press(key);
      while (run < times) {
        assert.ok(!timedOut, `no ${what} within ${timeout} ms; last: ${JSON.stringify(last)}`);
        last = await readCanvas();
        run = holds(last) ? run + 1 : 0;
        misses = run ? 0 : misses + 1;
        if (key && misses === 20) {
          misses = 0;
          await page.keyboard.press(key);
        }
      }
      return last;
    } finally {
      clearTimeout(timer);
    }
  }
  const symmetric = (m) => m.mirror < 0.01;
  const tenWedges = (m) => m.r72 < 0.02 && m.r36 > 0.05 && m.r60 > 0.05;

  it('asks "Start FullScreen?" with Yes and No, and draws after No', async () => {
    await page.waitForSelector('#box:not([hidden])', {timeout: 60_000});
    assert.equal(await page.$eval('#box-caption', (e) => e.textContent), 'Start FullScreen?');
    assert.deepEqual(await page.$$eval('#box-buttons button', (b) => b.map((e) => e.textContent)),
                     ['Yes', 'No']);
    const [, no] = await page.$$('#box-buttons button');
    await no.click();
    await page.waitForFunction(() => window.Module.page.frames > 10, {timeout: 30_000});
  });

  it('draws a many-coloured picture, mirror-symmetric about its vertical centre line', async () => {
    const m = await waitForPicture('a mirror-symmetric picture', symmetric);
    assert.deepEqual([m.width, m.height], [632, 576]);
    assert.ok(m.colours >= 20, `only ${m.colours} colours`);
  });

  it('1 chooses ten wedges: the picture turns into itself by 72°, not by 36° or 60°', async () => {
    // From layout 3, which has no such symmetry, so that the change is 1's.
    await waitForPicture('layout 3', (m) => symmetric(m) && m.r72 > 0.05, {key: '3'});
    await waitForPicture('layout 1', (m) => symmetric(m) && tenWedges(m), {key: '1'});
  });

  it('M turns the mirroring off and on', async () => {
    await page.keyboard.press('m');
    await waitForPicture('a picture without mirroring', (m) => m.mirror > 0.5);
    await page.keyboard.press('m');
    await waitForPicture('the mirrored picture again', symmetric);
  });

  it('S lays the glow over the frame, only adding light, and S again takes it away', async () => {
    // The clock stands still: the three pictures are of one moment.
    await page.evaluate(() => window.testClock.stop());
    let plain, glowing, plainAgain;
    try {
      plain = await readCanvas(2);  // a frame begun before the stop is over
      await page.keyboard.press('s');
      glowing = await readCanvas(3);
      await page.keyboard.press('s');
      plainAgain = await readCanvas(3);
    } finally {
      await page.evaluate(() => window.testClock.go());
    }
    const {darker, lit} = addedLight(plain.picture, glowing.picture);
    assert.equal(darker, 0, 'no channel darker with the glow');
    assert.ok(lit > 0.1, `the glow lights ${lit} of the dark`);
    assert.ok(Buffer.from(plainAgain.picture.data).equals(Buffer.from(plain.picture.data)),
              'the frame without the glow again');
  });

  it('P downloads the picture as a whole 632 × 576 PNG', async () => {
    await waitForPicture('a mirror-symmetric picture', symmetric);
    await page.keyboard.press('p');
    const file = path.join(downloads, SNAPSHOT);
    let bytes;
    for (let tries = 0; ; tries++) {
      const names = fs.readdirSync(downloads);
      if (names.includes(SNAPSHOT) && !names.some((n) => n.endsWith('.part'))) {
        bytes = fs.readFileSync(file);
        if (pngComplete(bytes)) break;
      }
      assert.ok(tries < 300, `no whole ${SNAPSHOT} in 30 s; folder: ${fs.readdirSync(downloads)}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.deepEqual(fs.readdirSync(downloads), [SNAPSHOT]);
    assert.deepEqual(pngSize(bytes), {width: 632, height: 576});
    const snapshot = decodePng(bytes);
    assert.ok(colourCount(snapshot) >= 20, `snapshot colours ${colourCount(snapshot)}`);
  });

  it('F1 enters full screen and Escape there leaves it, the program drawing on', async () => {
    // Full screen under a bare Xvfb is the browser window's size (no window manager makes it
    // the screen's), larger than the window all the same.
    await page.keyboard.press('F1');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'stage' &&
                               document.getElementById('canvas').width > 632, {timeout: 30_000});
    // Firefox keeps this Escape to leave full screen: the page does not see it.
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.fullscreenElement, {timeout: 30_000});
    assert.ok(await page.$eval('#note', (e) => e.hidden), 'the program ended');
    await page.waitForFunction(() => document.getElementById('canvas').width < 1000,
                               {timeout: 30_000});
    const m = await waitForPicture('the picture in the page again', symmetric);
    assert.ok(m.colours >= 20);
  });

  it('Escape ends the program: "discs has ended."', async () => {
    await page.keyboard.press('Escape');
    await page.waitForSelector('#note:not([hidden])', {timeout: 30_000});
    assert.equal(await page.$eval('#note-text', (e) => e.textContent), 'discs has ended.');
    assert.deepEqual(problems, []);
  });
});
