// What a visit downloads: node sizes.js BUILD_DIR [MBIT_PER_S]
// Each file's size as stored and gzipped (as scripts/web.sh serve sends it; pictures and Ogg
// sounds are compressed already and go as they are), and the time the title's first frame
// waits for them at the given speed (default 20 Mbit/s), computed from the sizes alone.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const dir = path.resolve(process.argv[2] || "build-web");
const mbit = Number(process.argv[3] || 20);
const first = ["boomanor.html", "boomanor-data.js", "boomanor.js", "boomanor.wasm", "boomanor.data"];
const hires = ["boomanor-2x.js", "boomanor-2x.data"];
const row = (f) => {
  const raw = fs.readFileSync(path.join(dir, f));
  return { f, raw: raw.length, gz: zlib.gzipSync(raw, { level: 9 }).length };
};
const mb = (n) => (n / 1e6).toFixed(2) + " MB";
let total = { raw: 0, gz: 0 };
for (const set of [first, hires]) {
  let sum = 0;
  for (const f of set) {
    const r = row(f);
    sum += r.gz;
    total.raw += r.raw;
    total.gz += r.gz;
    console.log(`  ${f.padEnd(20)} ${mb(r.raw).padStart(10)} ${mb(r.gz).padStart(10)} gzip`);
  }
  const label = set === first ? "title and rooms, every screen" : "2x art, screens above 1080 px high only";
  console.log(`  = ${label}: ${mb(sum)} gzip, ${((sum * 8) / (mbit * 1e6)).toFixed(1)} s at ${mbit} Mbit/s`);
}
console.log(`  all: ${mb(total.raw)} stored, ${mb(total.gz)} gzip`);
