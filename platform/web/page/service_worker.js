// Keeps the game's files so that a second visit starts at once and plays offline (the board then shows its
// no-data state). Content-hashed files never change: they come from the cache once kept. The page and the
// other small files come from the cache at once too, when kept, and are asked for anew in the background, so
// a stalled network never holds the page; the next visit gets what the network gave. The game's own
// requests (scores, photos, events) always go to the network.
const cacheName = 'orchard-rush';  // the page fills it on a first visit (index.html)
const hashed = /\.[0-9a-f]{8,}\.[a-z]+$/;
const kept = /(\/|\.html|\.webmanifest|\.svg|\.png|\/settings\.json)$/;

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

async function fromCacheFirst(request) {
  const cache = await caches.open(cacheName);
  const found = await cache.match(request);
  if (found) return found;
  const reply = await fetch(request);
  if (reply.ok) await cache.put(request, reply.clone());
  return reply;
}

async function fromCacheThenRefresh(event) {
  const cache = await caches.open(cacheName);
  const refreshed = fetch(event.request).then(async (reply) => {
    if (reply.ok) await cache.put(event.request, reply.clone());
    return reply;
  });
  // The page is the same file whatever its query (?seed=..., ?autoplay).
  const found = await cache.match(event.request, { ignoreSearch: true });
  if (!found) return refreshed;
  event.waitUntil(refreshed.catch(() => null));  // offline or stalled: the kept copy serves
  return found;
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (hashed.test(url.pathname)) event.respondWith(fromCacheFirst(event.request));
  else if (kept.test(url.pathname)) event.respondWith(fromCacheThenRefresh(event));
});
