// The site's service worker: it keeps every file of the site, so that a page visited once
// opens and draws with the server gone. scripts/build-web writes the build's version below: a
// new build is a new worker, which keeps its own copy of the files, takes over, and removes
// the copies of the builds before it.
"use strict";

const version = "@version@";
const kept = `discs-clouds-${version}`;
const files = [
  "index.html", "discs.html", "clouds.html", "kaleidoscope-page.js", "kaleidoscope.css",
  "manifest.webmanifest", "kaleidoscope-32.png", "kaleidoscope-192.png", "kaleidoscope-512.png",
  "discs.js", "discs.wasm", "clouds.js", "clouds.wasm",
];

self.addEventListener("install", (event) => {
  // From the server itself, not from the browser's cache: one build's files, all of them.
  event.waitUntil(caches.open(kept)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, {cache: "reload"}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("discs-clouds-") &&
                                                        name !== kept)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The server's file while the server answers, so that a page online has what the server
// has; the kept copy when it does not. A page's address with options (discs.html?--glow) is
// the page's.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
    return;
  event.respondWith(fetch(request).catch(() =>
    caches.open(kept)
      .then((cache) => cache.match(request, {ignoreSearch: true}))
      .then((response) => response || Response.error())));
});
