// The offline copy of the game: the whole bundle of this build in one cache named by the build's
// version. A new build (a new worker, since this file changes with the version) fills its own cache and
// removes the older ones, so the next start runs the new build. Requests of the bundle are answered
// from the cache, the network being asked only for what the cache lacks.
"use strict";
var CACHE = "@CACHE@";
var FILES = @FILES@;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: "reload" }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf("delvora-") === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (hit) {
      if (hit) return hit;
      // The start page itself, asked for as the folder.
      if (request.mode === "navigate") {
        return cache.match("./index.html").then(function (page) { return page || fetch(request); });
      }
      return fetch(request);
    });
  }));
});
