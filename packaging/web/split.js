// Splits the browser's staged data into a core and one package per room:
//   node split.js STAGE CONTENT SOURCE_ROOT OUT
// STAGE is what stage.cmake laid out (main/generated, hires). A room's package holds the
// pictures (1x, and 2x in a package of its own) and sounds that only that room names, in
// its scene file or the templates and clips it uses (its sounds, and pictures without a 2x
// version; the 1x and the 2x pictures each in a package of their own); everything else stays in the core the
// page loads before the title: what the title, menus and loading screens use, what two rooms
// share, and every name the game's code itself says (it may want it anywhere). The room
// files leave STAGE (the core is packed from what is left) for OUT/packages/ROOM.data,
// ROOM-1x.data and ROOM-2x.data, listed in OUT/packages.json with every file's place in its package.
"use strict";
const fs = require("fs");
const path = require("path");

const [stage, content, sources, out] = process.argv.slice(2).map((p) => path.resolve(p));
const CORE_SCENES = new Set(["Title", "MainMenu", "Loading", "LoadingMenu"]);

const quoted = (text) => {
  const found = new Set();
  for (const m of text.matchAll(/"((?:[^"\\\n]|\\.)*)"/g)) found.add(m[1]);
  return found;
};
const read = (f) => fs.readFileSync(f, "utf8");
const walk = (dir, keep) => {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    return e.isDirectory() ? walk(p, keep) : keep(p) ? [p] : [];
  });
};

// Templates and clips by name: a scene that names one uses what it names, and so on.
const named = new Map();
for (const kind of ["templates", "anim"])
  for (const f of walk(path.join(content, kind), (p) => p.endsWith(".json")))
    named.set(path.relative(path.join(content, kind), f).replace(/\.json$/, ""), f);
function namesOf(start) {
  const seen = new Set(), files = new Set(), todo = [...start];
  while (todo.length) {
    const s = todo.pop();
    if (seen.has(s)) continue;
    seen.add(s);
    const f = named.get(s);
    if (f && !files.has(f)) {
      files.add(f);
      for (const t of quoted(read(f))) todo.push(t);
    }
  }
  return seen;
}

const catalogue = JSON.parse(read(path.join(content, "scenes", "catalogue.json"))).scenes;
const rooms = catalogue.filter((s) => !CORE_SCENES.has(s));
const uses = new Map();  // scene -> every string it may name
for (const s of catalogue) uses.set(s, namesOf(quoted(read(path.join(content, "scenes", s + ".json")))));
const codeNames = namesOf(["game", "engine", "app"].flatMap((d) => walk(path.join(sources, d), (p) => /\.(cpp|h)$/.test(p)))
                                                  .flatMap((f) => [...quoted(read(f))]));

// The files that may leave the core, by the name the game asks for them with.
const gen = path.join(stage, "main", "generated");
const candidates = [];  // {name, file (relative to its root), root, hires}
for (const dir of ["art", "sounds", "music"])
  for (const f of walk(path.join(gen, dir), (p) => !p.endsWith(".json")))
    candidates.push({ name: path.basename(f).split(".")[0], file: path.relative(path.join(stage, "main"), f), root: path.join(stage, "main"), hires: false });
for (const f of walk(path.join(stage, "hires"), () => true))
  candidates.push({ name: path.basename(f).split(".")[0], file: "generated/art/2x/" + path.relative(path.join(stage, "hires"), f),
                    root: path.join(stage, "hires"), rel: path.relative(path.join(stage, "hires"), f), hires: true });

// A file two rooms share lives in the first of them (in the order the rooms are fetched);
// the other waits for that package too.
// A picture drawn twice the size on a tall screen is read there only from its 2x files: its
// 1x file ("lo") is a package of its own, which a tall screen fetches last.
const manifest = JSON.parse(read(path.join(gen, "art", "manifest.json"))).sprites || {};
const hasHires = new Set(Object.values(manifest).filter((e) => e && e.hires && e.file).map((e) => "generated/art/" + e.file));
const packs = new Map();  // package name -> [{file, from}]
const needs = new Map(rooms.map((r) => [r, new Set([r])]));
for (const c of candidates) {
  if (codeNames.has(c.name)) continue;
  const users = catalogue.filter((s) => uses.get(s).has(c.name));
  if (!users.length || users.some((s) => CORE_SCENES.has(s))) continue;
  for (const u of users) needs.get(u).add(users[0]);
  const pack = users[0] + (c.hires ? "-2x" : hasHires.has(c.file) ? "-1x" : "");
  if (!packs.has(pack)) packs.set(pack, []);
  packs.get(pack).push({ file: "/" + c.file, from: path.join(c.root, c.rel || c.file) });
}

fs.rmSync(path.join(out, "packages"), { recursive: true, force: true });
fs.mkdirSync(path.join(out, "packages"), { recursive: true });
const index = { catalogue, order: rooms, packages: {}, scenes: {} };
for (const room of rooms) {
  const entry = {};
  for (const [key, pack] of [["data", room], ["lo", room + "-1x"], ["hires", room + "-2x"]]) {
    const files = (packs.get(pack) || []).sort((a, b) => a.file.localeCompare(b.file));
    if (!files.length) continue;
    const parts = [], list = [];
    let at = 0;
    for (const f of files) {
      const bytes = fs.readFileSync(f.from);
      parts.push(bytes);
      list.push([f.file, at, at + bytes.length]);
      at += bytes.length;
      fs.rmSync(f.from);
    }
    fs.writeFileSync(path.join(out, "packages", pack + ".data"), Buffer.concat(parts));
    entry[key] = { url: "packages/" + pack + ".data", size: at, files: list };
  }
  index.packages[room] = entry;
  index.scenes[room] = rooms.filter((r) => needs.get(room).has(r));
}
fs.writeFileSync(path.join(out, "packages.json"), JSON.stringify(index));
const mb = (n) => (n / 1e6).toFixed(2);
for (const room of rooms) {
  const e = index.packages[room];
  console.log(`   ${room}: ${mb(e.data ? e.data.size : 0)} MB, 1x ${mb(e.lo ? e.lo.size : 0)} MB, 2x ${mb(e.hires ? e.hires.size : 0)} MB` +
              (index.scenes[room].length > 1 ? ` (with ${index.scenes[room].filter((r) => r !== room).join(", ")})` : ""));
}
