// The service worker: keeps every file of one build in a cache named after that build, so the game starts
// with no network after the first visit. A new build has a new name (the packaging step writes it below):
// it caches its own files on install and deletes the older builds' caches when it takes over.
"use strict";

var VERSION = "@VERSION@";
var FILES = @FILES@;
var CACHE = "lassoland-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(
    caches.open(CACHE).then(function (cache) {
      // Revalidated, not fetched anew: the server answers "not modified" for what the page just loaded.
      return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: "no-cache" }); }));
    }).then(function () { return self.skipWaiting(); })
  );
});

self.addEventListener("activate", function (event) {
  event.waitUntil(
    caches.keys().then(function (names) {
      return Promise.all(names.filter(function (n) {
        return n.indexOf("lassoland-") === 0 && n !== CACHE;
      }).map(function (n) { return caches.delete(n); }));
    }).then(function () { return self.clients.claim(); })
  );
});

// The build's own files come from the cache (the page's address options do not matter for that); anything
// else, or a file the cache lacks, from the network.
self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  var key = request.mode === "navigate" ? "./index.html" : request;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(key, { ignoreSearch: true }).then(function (hit) {
        return hit || fetch(request);
      });
    })
  );
});
