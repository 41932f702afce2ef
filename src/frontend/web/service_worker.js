// The page's service worker: after the first visit the game plays offline, and a new build
// served replaces the kept one. The build writes its id and its files into this script
// (stamp_build.cmake), so every build is a new worker to the browser:
// - installing, it keeps all of the build's files in a cache of the build's own name, as one
//   batch (all or none), and takes over at once; the caches of older builds are then deleted;
// - the page is asked of the network first (so a new build shows at the next reload), the kept
//   one served when the network fails or is slower than kNavigationWaitMs;
// - the page asks for the module and its data by the build's id (`?build=`), so a page never runs
//   with another build's module; the kept files are served first, the network for the rest.
'use strict';
const kBuild = '@WAVEBREAK_BUILD@';
const kFiles = [@WAVEBREAK_FILES@];
const kCachePrefix = 'wavebreak-';
const kCache = kCachePrefix + kBuild;
// Milliseconds the page waits for the network before the kept page is served instead.
const kNavigationWaitMs = 4000;

self.addEventListener('install', (event) => {
  // 'reload': the files as the server has them now, never an older copy from the HTTP cache.
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(kCachePrefix) && n !== kCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

async function page(request) {
  const kept = caches.open(kCache).then((cache) => cache.match('index.html'));
  const network = fetch(request);
  const slow = new Promise((resolve) => setTimeout(resolve, kNavigationWaitMs)).then(() => kept.then((hit) => hit || network));
  try {
    return await Promise.race([network, slow]);
  } catch (e) {
    return (await kept) || Response.error();
  }
}

async function file(request) {
  // A file of this build is in its cache; a file of a newer page (served before its worker has
  // installed) is in none yet and comes from the network.
  const hit = await caches.match(request, { cacheName: kCache }) || await caches.match(request);
  return hit || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === 'navigate' ? page(request) : file(request));
});
