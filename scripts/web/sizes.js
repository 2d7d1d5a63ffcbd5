// What a visit downloads: node sizes.js BUILD_DIR [MBIT_PER_S]
// Each file's size as stored and gzipped (as scripts/web.sh serve sends it; pictures and Ogg
// sounds are compressed already and go as they are), and the time the title and the first
// room wait for them at the given speed (default 20 Mbit/s), computed from the sizes alone:
// on a 1x screen and on a tall one (2x pictures), then every room, then everything.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const dir = path.resolve(process.argv[2] || "build-web");
const mbit = Number(process.argv[3] || 20);
const index = JSON.parse(fs.readFileSync(path.join(dir, "packages.json"), "utf8"));
const gz = new Map();
const size = (f) => {
  if (!gz.has(f)) {
    const raw = fs.readFileSync(path.join(dir, f));
    const squeeze = !/\.(png|ogg)$/.test(f);
    gz.set(f, { raw: raw.length, gz: squeeze ? zlib.gzipSync(raw, { level: 9 }).length : raw.length });
  }
  return gz.get(f);
};
const mb = (n) => (n / 1e6).toFixed(2) + " MB";
const core = ["boomanor.html", "boomanor-data.js", "boomanor.js", "boomanor.wasm", "boomanor.data", "packages.json"];
const hiresCore = ["boomanor-2x.js", "boomanor-2x.data"];
const roomFiles = (room, kinds) => index.scenes[room].flatMap((r) => kinds.map((k) => index.packages[r][k]).filter(Boolean).map((p) => p.url));
const first = index.order[0];
const sets = [
  ["title", core],
  [`title and ${first}, 1x screen`, [...core, ...roomFiles(first, ["data", "lo"])]],
  ["title, tall (2x) screen", [...core, ...hiresCore]],
  [`title and ${first}, tall (2x) screen`, [...core, ...hiresCore, ...roomFiles(first, ["data", "hires"])]],
];
for (const f of core.concat(hiresCore)) {
  const r = size(f);
  console.log(`  ${f.padEnd(34)} ${mb(r.raw).padStart(10)} ${mb(r.gz).padStart(10)} gzip`);
}
for (const room of index.order) {
  const p = index.packages[room];
  const part = (k) => (p[k] ? mb(size(p[k].url).gz) : "-").padStart(9);
  console.log(`  ${room.padEnd(16)} own ${part("data")}  1x ${part("lo")}  2x ${part("hires")}` +
              (index.scenes[room].length > 1 ? `  (also waits for ${index.scenes[room].slice(0, -1).join(", ")})` : ""));
}
const everything = [...new Set([...core, ...hiresCore, ...index.order.flatMap((r) => roomFiles(r, ["data", "lo", "hires"]))])];
sets.push(["everything, 1x screen", [...new Set([...core, ...index.order.flatMap((r) => roomFiles(r, ["data", "lo"]))])]]);
sets.push(["everything, with the 2x pictures", everything]);
for (const [label, files] of sets) {
  const sum = [...new Set(files)].reduce((n, f) => n + size(f).gz, 0);
  console.log(`  = ${label}: ${mb(sum)} gzip, ${((sum * 8) / (mbit * 1e6)).toFixed(1)} s at ${mbit} Mbit/s`);
}
