// Pictures for the web page's test: PNG files as the capture writes them
// (8-bit RGB or RGBA, not interlaced), the page's canvas read back, and how
// far apart two pictures are.
'use strict';

const fs = require('node:fs');
const zlib = require('node:zlib');

// {width, height, rgb: Buffer of width × height × 3, top row first}.
function readPng(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.toString('latin1', 1, 4) !== 'PNG') throw new Error(`${file}: not a PNG file`);
  let width = 0, height = 0, channels = 0;
  const compressed = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colourType, , , interlace] = body.subarray(8, 13);
      channels = {2: 3, 6: 4}[colourType];
      if (depth !== 8 || !channels || interlace !== 0) throw new Error(`${file}: not an 8-bit RGB(A) PNG`);
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
      }
      pixels[y * stride + x] = (line[x] + predictor) & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  return {width, height, rgb};
}

// The canvas as WebGL's readPixels gives it (RGBA, bottom row first,
// base64) turned into the layout of readPng.
function fromReadPixels(base64, width, height) {
  const rgba = Buffer.from(base64, 'base64');
  if (rgba.length !== width * height * 4) throw new Error(`canvas read back ${rgba.length} bytes, not ${width}x${height} RGBA`);
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const from = ((height - 1 - y) * width + x) * 4, to = (y * width + x) * 3;
      rgb[to] = rgba[from];
      rgb[to + 1] = rgba[from + 1];
      rgb[to + 2] = rgba[from + 2];
    }
  }
  return {width, height, rgb};
}

// Peak signal-to-noise ratio of b against a, dB (Infinity when equal).
function psnr(a, b) {
  if (a.width !== b.width || a.height !== b.height) throw new Error('pictures of different sizes');
  let squares = 0;
  for (let i = 0; i < a.rgb.length; ++i) squares += (a.rgb[i] - b.rgb[i]) ** 2;
  const mse = squares / a.rgb.length;
  return mse === 0 ? Infinity : 10 * Math.log10(255 * 255 / mse);
}

// A picture scaled up to twice its width and height as a screen's
// compositor does it: bilinear, pixel centres on pixel centres.
function upscaleTwice(picture) {
  const {width, height, rgb} = picture;
  const out = Buffer.alloc(width * height * 12);
  const clamp = (v, high) => Math.min(Math.max(v, 0), high);
  for (let y = 0; y < 2 * height; ++y) {
    const sy = clamp((y + 0.5) / 2 - 0.5, height - 1), y0 = Math.floor(sy), y1 = Math.min(y0 + 1, height - 1);
    const fy = sy - y0;
    for (let x = 0; x < 2 * width; ++x) {
      const sx = clamp((x + 0.5) / 2 - 0.5, width - 1), x0 = Math.floor(sx), x1 = Math.min(x0 + 1, width - 1);
      const fx = sx - x0;
      for (let c = 0; c < 3; ++c) {
        const at = (xx, yy) => rgb[(yy * width + xx) * 3 + c];
        const top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
        const bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
        out[(y * 2 * width + x) * 3 + c] = Math.round(top * (1 - fy) + bottom * fy);
      }
    }
  }
  return {width: 2 * width, height: 2 * height, rgb: out};
}

module.exports = {readPng, fromReadPixels, psnr, upscaleTwice};
