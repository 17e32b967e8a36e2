// Measures of a picture given as {width, height, data} (RGBA bytes, rows in any order), and
// a reader of the PNG files the page downloads.

import assert from 'node:assert/strict';
import {inflateSync} from 'node:zlib';

const UNLIT = 32;     // brightest channel below this: unlit (left out of symmetry and colours)
const DARK = 8;       // below this: dark (the darker share, which glow lowers)
const MISMATCH = 48;  // two pixels differ if some channel differs by more than this

function at(picture, x, y) {
  const i = (y * picture.width + x) * 4;
  return picture.data.subarray(i, i + 3);
}
const isDark = (p, below = UNLIT) => Math.max(p[0], p[1], p[2]) < below;
const differ = (p, q, limit = MISMATCH) =>
  Math.abs(p[0] - q[0]) > limit || Math.abs(p[1] - q[1]) > limit || Math.abs(p[2] - q[2]) > limit;

// Share of pixels that are dark.
export function darkShare(picture) {
  let dark = 0;
  for (let y = 0; y < picture.height; y++)
    for (let x = 0; x < picture.width; x++)
      dark += isDark(at(picture, x, y), DARK);
  return dark / (picture.width * picture.height);
}

// How a picture lit from above compares with the same picture without that light: the
// channel values that came out darker, and the share of the plain picture's dark pixels that
// are no longer dark.
export function addedLight(plain, lit) {
  assert.deepEqual([lit.width, lit.height], [plain.width, plain.height]);
  let darker = 0, dark = 0, litUp = 0;
  for (let i = 0; i < plain.data.length; i += 4) {
    for (let c = 0; c < 3; c++) darker += lit.data[i + c] < plain.data[i + c];
    if (isDark(plain.data.subarray(i, i + 3), DARK)) {
      dark++;
      litUp += !isDark(lit.data.subarray(i, i + 3), DARK);
    }
  }
  return {darker, lit: litUp / Math.max(1, dark)};
}

// Number of distinct colours (3 bits a channel) that each cover at least `least` of the pixels
// that are not dark: noise or a few stray pixels do not make a picture many-coloured.
export function colourCount(picture, least = 0.002) {
  const bins = new Map();
  let lit = 0;
  for (let y = 0; y < picture.height; y++)
    for (let x = 0; x < picture.width; x++) {
      const p = at(picture, x, y);
      if (isDark(p)) continue;
      lit++;
      const key = (p[0] >> 5) << 6 | (p[1] >> 5) << 3 | p[2] >> 5;
      bins.set(key, (bins.get(key) ?? 0) + 1);
    }
  return [...bins.values()].filter((n) => n >= least * lit).length;
}

// Share of pairs (p, its image under `map`) that differ, among pairs where either is lit: a
// black background would otherwise make any picture look symmetric.
function mismatch(picture, points, map, limit) {
  let lit = 0, differing = 0;
  for (const [x, y] of points) {
    const [u, v] = map(x, y);
    const p = at(picture, x, y), q = at(picture, u, v);
    if (isDark(p) && isDark(q)) continue;
    lit++;
    differing += differ(p, q, limit);
  }
  return lit === 0 ? 0 : differing / lit;
}

function* allPoints(picture) {
  for (let y = 0; y < picture.height; y++)
    for (let x = 0; x < picture.width; x++)
      yield [x, y];
}

// Left-right mirror about the vertical centre line.
export function mirrorMismatch(picture) {
  return mismatch(picture, allPoints(picture), (x, y) => [picture.width - 1 - x, y], MISMATCH);
}

// Rotation by `degrees` about the centre, within the largest centred disc; nearest pixel, so
// a looser limit than the mirror's for the resampling.
export function rotationMismatch(picture, degrees) {
  const cx = (picture.width - 1) / 2, cy = (picture.height - 1) / 2;
  const radius = Math.min(picture.width, picture.height) / 2 - 1;
  const c = Math.cos(degrees * Math.PI / 180), s = Math.sin(degrees * Math.PI / 180);
  function* disc() {
    for (const [x, y] of allPoints(picture))
      if ((x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2) yield [x, y];
  }
  return mismatch(picture, disc(), (x, y) => [
    Math.round(cx + (x - cx) * c - (y - cy) * s),
    Math.round(cy + (x - cx) * s + (y - cy) * c),
  ], 2 * MISMATCH);
}

// Reads the width and height from a PNG's IHDR; throws if the bytes are not a PNG.
export function pngSize(bytes) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (bytes.length < 24 || signature.some((b, i) => bytes[i] !== b) ||
      bytes.toString('latin1', 12, 16) !== 'IHDR')
    throw new Error('not a PNG');
  return {width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20)};
}

// Whether a PNG is whole: it ends with an IEND chunk (a download still being written does not).
export function pngComplete(bytes) {
  return bytes.length >= 12 && bytes.toString('latin1', bytes.length - 8, bytes.length - 4) === 'IEND';
}

// The pixels of an 8-bit RGB or RGBA PNG without interlacing (what a canvas snapshot is), as
// {width, height, data} with RGBA bytes, rows top down.
export function decodePng(bytes) {
  const {width, height} = pngSize(bytes);
  const [depth, colourType, interlace] = [bytes[24], bytes[25], bytes[28]];
  if (depth !== 8 || ![2, 6].includes(colourType) || interlace !== 0)
    throw new Error(`unsupported PNG: depth ${depth}, colour type ${colourType}, interlace ${interlace}`);
  const channels = colourType === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    if (bytes.toString('latin1', at + 4, at + 8) === 'IDAT')
      chunks.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  if (raw.length !== height * (stride + 1))
    throw new Error(`PNG data is ${raw.length} bytes, not ${height * (stride + 1)}`);
  const data = new Uint8Array(width * height * 4);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = new Uint8Array(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predictor === undefined) throw new Error(`bad PNG filter ${filter} in row ${y}`);
      row[i] = line[i] + predictor;
    }
    for (let x = 0; x < width; x++) {
      data.set(row.subarray(x * channels, x * channels + 3), (y * width + x) * 4);
      data[(y * width + x) * 4 + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
    previous = row;
  }
  return {width, height, data};
}

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}
