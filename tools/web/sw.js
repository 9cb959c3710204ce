// The game's service worker: it keeps one build of the game in the browser's cache, so the
// page starts without the network once it has been opened; a newly served build starts from
// the network and becomes the kept one when the browser updates this worker (the page asks at
// each start). tools/web/webapp.py writes the build's id in place of @TUMBIX_BUILD@.
'use strict';
const BUILD = '@TUMBIX_BUILD@';
const CACHE = 'tumbix-' + BUILD;
// The page asks for the build's own files with ?v=BUILD, so a page always gets the script,
// the module and the content package of one build, whichever worker answers.
const FILES = ['./tumbix.html', `./tumbix.js?v=${BUILD}`, `./tumbix.wasm?v=${BUILD}`,
               `./tumbix.data?v=${BUILD}`, './manifest.webmanifest', './icon-64.png',
               './icon-192.png', './icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A build's own files (?v=) never change, so the copies the page has just fetched will do;
    // the others must come past the HTTP cache.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: f.includes('?v=') ? 'default' : 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // The build before this one stays: a page it started may still be fetching its files.
    const old = (await caches.keys()).filter((k) => k.startsWith('tumbix-') && k !== CACHE);
    await Promise.all(old.slice(0, -1).map((k) => caches.delete(k)));
    await self.clients.claim();
  })());
});

// How long a start waits for the network's page before it takes the kept one.
const PAGE_WAIT_MS = 4000;

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith(req.mode === 'navigate' ? page(req) : file(req));
});

// The page from the network when it answers in time, so a newly served build starts at once
// (its files carry its own ?v=, which no kept build has); else the kept page, whatever its
// command line (?arg=...).
async function page(req) {
  try {
    const res = await Promise.race([
      fetch(req), new Promise((_, fail) => setTimeout(fail, PAGE_WAIT_MS))]);
    if (res.ok) return res;
  } catch (e) {
    // no network, or too slow: the kept page below
  }
  const kept = await (await caches.open(CACHE)).match(req, { ignoreSearch: true });
  return kept || fetch(req);
}

async function file(req) {
  return (await caches.match(req)) || fetch(req);
}
