'use strict';
// Keeps this build's files so the game plays with no network once they have been fetched.
// tools/web/package_site.py fills in the build's version, the files the first frame needs ("first",
// kept when the worker installs) and the others ("later", kept as the page fetches them). A new
// build installs a cache of its own, carrying over every file the builds share (a file's name
// carries its content's hash: the same name is the same bytes), and once it takes over deletes the
// old one, so old and new files never mix.
const BUILD = /*@BUILD@*/null;
const CACHE = 'jamfactory-' + BUILD.version;
const CONTENT_NAMED = /\.([0-9a-f]{12})\.[a-z]+$/;

// A content-named file is kept only when its bytes match the hash in its name: a truncated or
// wrong answer is never cached, so a retry goes to the network again.
async function intact(url, response) {
  const named = new URL(url, self.location).pathname.match(CONTENT_NAMED);
  if (!named) return true;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  const hex = Array.from(digest.subarray(0, 6), (b) => b.toString(16).padStart(2, '0')).join('');
  return hex === named[1];
}

async function keep(cache, url, response) {
  if (!response.ok || response.type !== 'basic' || !(await intact(url, response))) return false;
  await cache.put(url, response);
  return true;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const url of BUILD.later) {
      const shared = await caches.match(url);
      if (shared) await cache.put(url, shared);
    }
    // The page registers the worker after its first frame, so these come from the browser's own
    // cache: nothing crosses the network twice.
    await Promise.all(BUILD.first.map(async (url) => {
      const response = (CONTENT_NAMED.test(url) && await caches.match(url)) || await fetch(url);
      if (!(await keep(cache, url, response))) throw new Error(url + ': HTTP ' + response.status + ' or not this build');
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const keys = await caches.keys();
    await Promise.all(keys.filter((k) => k.startsWith('jamfactory-') && k !== CACHE).map((k) => caches.delete(k)));
    await self.clients.claim();
    // Later packs the page fetched before this worker took over are in the browser's cache.
    const cache = await caches.open(CACHE);
    for (const url of BUILD.later) {
      if (await cache.match(url)) continue;
      const response = await fetch(url, { cache: 'only-if-cached', mode: 'same-origin' }).catch(() => null);
      if (response) await keep(cache, url, response);
    }
  })());
});

// The page itself goes to the network first, so a new build is found when there is one; every other
// file comes from the cache first (a content-named file never changes) and is kept as it arrives.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(caches.open(CACHE).then((cache) => cache.put('./', copy)));
      }
      return response;
    }).catch(() => caches.match('./', { ignoreSearch: true })));
    return;
  }
  event.respondWith((async () => {
    const hit = await caches.match(request, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok && CONTENT_NAMED.test(new URL(request.url).pathname)) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then((cache) => keep(cache, request.url, copy)));
    }
    return response;
  })());
});
