// The site's service worker: it keeps every file of the site, so that a page visited once
// opens and draws with the server gone. scripts/build-web writes the build's version below: a
// new build is a new worker, which keeps its own copy of the files, takes over, and removes
// the copies of the builds before it.
"use strict";

const version = "@version@";
const kept = `discs-clouds-${version}`;
// The site's own files, then each program's page, script and module (from programs/list).
const files = [
  "index.html", "kaleidoscope-page.js", "kaleidoscope.css", "manifest.webmanifest",
  "kaleidoscope-32.png", "kaleidoscope-192.png", "kaleidoscope-512.png",
@web_program_files@];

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

// A program's script and module are asked for with the build of the page that asks
// (discs.js?build=…): this worker's own copy gives them when that is the build it keeps, and
// the server alone otherwise, so that one page never runs one build's script with another
// build's module, whatever connection drops. Every other file is the server's while the
// server answers, so that a page online has what the server has, and the kept copy when it
// does not. A page's address with options (discs.html?--glow) is the page's, and the site's
// own address (its folder) is its index.html.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin)
    return;
  const keptCopy = () => caches.open(kept).then((cache) => {
    const index = url.pathname === new URL(self.registration.scope).pathname;
    return cache.match(index ? "index.html" : request, {ignoreSearch: true});
  });
  const build = url.searchParams.get("build");
  if (build !== null) {
    event.respondWith(build === version
      ? keptCopy().then((response) => response || fetch(request))
      : fetch(request));
    return;
  }
  event.respondWith(fetch(request).catch(() =>
    keptCopy().then((response) => response || Response.error())));
});
