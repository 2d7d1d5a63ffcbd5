// Keeps the game on the device so it starts and plays without a network after one visit.
// Network first: while online every file is asked for again (a new build arrives at once)
// and kept; offline, the kept copy answers.
"use strict";
const CACHE = "boomanor";

self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (e) => e.waitUntil(self.clients.claim()));

// The first visit fetched its files before this worker ran: the page sends their addresses
// once it has loaded, and again with every room's package once those are in, and they are
// asked for again (the browser's own cache answers what did not change) and kept, so the
// next start, and every room, works offline. With the whole list, what an older build kept
// and this one no longer has goes.
self.addEventListener("message", (e) => {
  const urls = e.data && Array.isArray(e.data.keep) ? e.data.keep : [];
  e.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const mine = urls.filter((u) => new URL(u).origin === self.location.origin);
    let kept = 0;
    await Promise.all(mine.map(async (u) => {
      try {
        const res = await fetch(u, { cache: "no-cache" });
        if (res.ok) {
          await cache.put(u, res);
          ++kept;
        }
      } catch {
        if (await cache.match(u)) ++kept;  // offline now: the copy kept before stays
      }
    }));
    const wanted = new Set(mine.map((u) => new URL(u).href));
    if (e.data.all) for (const req of await cache.keys()) {
      const u = new URL(req.url);
      if (!wanted.has(u.href) && !wanted.has(u.origin + u.pathname)) await cache.delete(req);
    }
    if (e.source) e.source.postMessage({ kept, of: mine.length, all: !!e.data.all });
  })());
});

self.addEventListener("fetch", (e) => {
  const req = e.request;
  if (req.method !== "GET" || new URL(req.url).origin !== self.location.origin) return;
  e.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const res = await fetch(req, { cache: "no-cache" });
      if (res.ok) await cache.put(req, res.clone());
      return res;
    } catch (err) {
      const kept = await cache.match(req, { ignoreSearch: true });
      if (kept) return kept;
      throw err;
    }
  })());
});
