// Keeps the game on the device so it starts and plays without a network after one visit.
// Network first: while online every file is asked for again (a new build arrives at once)
// and kept; offline, the kept copy answers.
"use strict";
const CACHE = "boomanor";

self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (e) => e.waitUntil(self.clients.claim()));

// The first visit fetched its files before this worker ran: the page sends their
// addresses once the worker is ready, and they are fetched again (the browser's own cache
// answers) and kept, so the very next start works offline.
self.addEventListener("message", (e) => {
  const urls = e.data && Array.isArray(e.data.keep) ? e.data.keep : [];
  e.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(urls.filter((u) => new URL(u).origin === self.location.origin).map(async (u) => {
      try {
        if (!(await cache.match(u))) await cache.add(u);
      } catch {}  // one that cannot be fetched now is kept on its next fetch
    }));
    if (e.source) e.source.postMessage({ kept: urls.length });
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
