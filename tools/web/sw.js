// The page's service worker: it keeps one version of the game's files in a cache of that
// version's own name, so a second visit starts from the cache, offline too.
// An update installs beside the old version: the new cache is filled completely before the
// new worker may take over, and it takes over only once no page of the old version is open
// (no skipWaiting), so a page always runs the files of one version, never a mix. The page's
// "new version ready" notice may ask the waiting version to take over at once: that page then
// reloads, and a page of the old version still open keeps running the files it loaded at its
// start (it loads none later).
// The page comes in two builds, threaded (for a cross-origin isolated page) and one-thread; the
// page registers the worker as sw.js?build=threads or sw.js?build=one after the one it runs,
// and only that build's files are kept. A page that changes build (the server's headers
// changed) registers the other address, which installs as a new version.
// tools/web/finish_site.mjs fills in the version and the file lists.
const VERSION = "@VERSION@";
const LISTS = @FILES@;
const BUILD = new URL(self.location.href).searchParams.get("build") === "threads" ? "threads" : "one";
const FILES = [...new Set([...LISTS.common, ...LISTS[BUILD]])];
const CACHE = `sandbox-${VERSION}-${BUILD}`;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The content-hashed files may come from the browser's HTTP cache (they never change);
    // the page itself is checked with the server so that it names this version's files.
    await Promise.all(FILES.map(async (name) => {
      const response = await fetch(name, { cache: /\.[0-9a-f]{10,}\./.test(name) ? "default" : "no-cache" });
      if (!response.ok) throw new Error(`${name}: ${response.status}`);
      await cache.put(name, response);
    }));
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("sandbox-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // Every address of the page (?scene=3, ?lang=ru) opens the one cached index.html.
  const name = request.mode === "navigate" ? "index.html" : url.pathname.slice(url.pathname.lastIndexOf("/") + 1);
  if (!FILES.includes(name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(name);
    return hit ?? fetch(request);
  })());
});
