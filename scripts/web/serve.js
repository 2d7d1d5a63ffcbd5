// Serves a web build folder on localhost: node serve.js DIR PORT
// "/" is the game's page. Files go out gzipped when the browser takes it, with the types
// the browser wants (application/wasm lets it compile while downloading), and are checked
// again on every visit so a new build reaches the service worker.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const root = path.resolve(process.argv[2] || "build-web");
const port = Number(process.argv[3] || 8080);
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".svg": "image/svg+xml", ".ogg": "audio/ogg", ".wav": "audio/wav", ".txt": "text/plain",
};
const squeezed = new Map();  // path -> {mtime, gz}

const server = http.createServer((req, res) => {
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (rel === "/") rel = "/boomanor.html";
  const file = path.join(root, path.normalize(rel));
  if (!file.startsWith(root + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    const etag = `"${st.size.toString(36)}-${Math.floor(st.mtimeMs).toString(36)}"`;
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                      "Cache-Control": "no-cache", ETag: etag };
    if (req.headers["if-none-match"] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    const gzipOk = /\bgzip\b/.test(req.headers["accept-encoding"] || "") && path.extname(file) !== ".png" &&
                   path.extname(file) !== ".ogg";
    if (!gzipOk) {
      headers["Content-Length"] = st.size;
      res.writeHead(200, headers);
      if (req.method === "HEAD") return res.end();
      fs.createReadStream(file).pipe(res);
      return;
    }
    let s = squeezed.get(file);
    if (!s || s.mtime !== st.mtimeMs) {
      s = { mtime: st.mtimeMs, gz: zlib.gzipSync(fs.readFileSync(file), { level: 9 }) };
      squeezed.set(file, s);
    }
    headers["Content-Encoding"] = "gzip";
    headers["Content-Length"] = s.gz.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : s.gz);
  });
});
server.listen(port, "127.0.0.1", () => {
  if (process.send) process.send({ port: server.address().port });
});
