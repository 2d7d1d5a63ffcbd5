// Compares two PNG pictures pixel by pixel: node pngdiff.js A.png B.png [MAX_DIFFERING [LEVELS]]
// A pixel differs when one of its colours is more than LEVELS (default 0) apart. Prints how
// many differ and the largest step; exits 1 when more than MAX_DIFFERING (default 0) pixels
// differ or the sizes differ. Reads 8-bit RGB and RGBA, not interlaced (what the game writes).
"use strict";
const fs = require("fs");
const zlib = require("zlib");

function decode(file) {
  const buf = fs.readFileSync(file);
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error(`${file}: not a PNG`);
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString("latin1", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error(`${file}: unsupported PNG layout`);
    } else if (type === "IDAT") idat.push(data);
    else if (type === "IEND") break;
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const o = y * stride;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[o + x - channels] : 0, b = y > 0 ? out[o + x - stride] : 0;
      const c = x >= channels && y > 0 ? out[o + x - stride - channels] : 0;
      let v = line[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[o + x] = v & 255;
    }
  }
  return { width, height, channels, pixels: out };
}

const [fa, fb, maxText, levelsText] = process.argv.slice(2);
const levels = Number(levelsText || 0);
const a = decode(fa), b = decode(fb);
if (a.width !== b.width || a.height !== b.height) {
  console.log(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  process.exit(1);
}
let differing = 0, largest = 0;
for (let i = 0; i < a.width * a.height; ++i) {
  let step = 0;
  for (let k = 0; k < 3; ++k) step = Math.max(step, Math.abs(a.pixels[i * a.channels + k] - b.pixels[i * b.channels + k]));
  largest = Math.max(largest, step);
  if (step > levels) ++differing;
}
console.log(`${differing} of ${a.width * a.height} pixels differ by more than ${levels} (largest step ${largest})`);
process.exit(differing > Number(maxText || 0) ? 1 : 0);
