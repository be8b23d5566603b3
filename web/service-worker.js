// The site's service worker: it keeps every file of the site in a cache named after the site's
// version, so that after one visit the page starts, and works, with no network; a new version is
// fetched whole before it replaces the old one, so a page never mixes files of two builds.
'use strict';
// The version changes with the bytes of any of the files, which are all the page needs (relative
// to this script).
const Version = '@SITE_VERSION@';
const Files = ['./', @SITE_FILES@];
const Cache = 'nledit-' + Version;

self.addEventListener('install', (event) => {
  // Straight from the server (the HTTP cache may still hold the previous build's files).
  event.waitUntil(caches.open(Cache)
    .then((cache) => cache.addAll(Files.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

// An open page already holds all it loads, so the new version may take over at once; the
// previous versions' caches go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('nledit-') && name !== Cache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's files come from the cache (the page's query, ?doc=NAME, does not name another
// file); anything else goes to the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(Cache)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
