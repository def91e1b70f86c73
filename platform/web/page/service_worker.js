// Keeps the game's files so that a second visit starts at once and plays offline (the board then shows its
// no-data state). Content-hashed files never change: they come from the cache once kept. The page and the
// other small files are asked for anew each time and kept, so an offline visit still finds them. The
// game's own requests (scores, photos, events) always go to the network.
const cacheName = 'orchard-rush';  // the page fills it on a first visit (index.html)
const hashed = /\.[0-9a-f]{8,}\.[a-z]+$/;
const kept = /(\/|\.html|\.webmanifest|\.svg|\.png)$/;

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

async function fromNetworkFirst(request) {
  const cache = await caches.open(cacheName);
  try {
    const reply = await fetch(request);
    if (reply.ok) await cache.put(request, reply.clone());
    return reply;
  } catch (error) {
    const found = await cache.match(request);
    if (found) return found;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (hashed.test(url.pathname)) event.respondWith(fromCacheFirst(event.request));
  else if (kept.test(url.pathname)) event.respondWith(fromNetworkFirst(event.request));
});
