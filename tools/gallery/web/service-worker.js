// The gallery's service worker (sw.js of the gallery: the writer puts
// GALLERY before this text): the gallery without the network after one
// visit. Its scope is the folder it lies in, so a gallery published under
// a path (/suite/) keeps to that path.
//
// GALLERY = {version, pages, tools: {compiler: [...], binaryen: [...]},
//            toolsVersion}: the files of the gallery relative to its
// folder: the pages, style sheet, scripts, programs and traces, kept when
// the worker is installed (the first visit); the compiler's and Binaryen's,
// kept when the page first uses them (their fetches pass through here, and
// the page asks for what did not pass through here: "keep"). Binaryen is
// kept with the compiler (2.6 MB beside it), so that a version of one's
// own runs offline too after a first Check.
// version names what the writer wrote (a hash of the files); a new one
// installs beside the old, and on taking over deletes the old caches of
// this scope at once, so that a page never mixes two versions. The tools
// are kept under their own version, so that a new gallery with the same
// compiler keeps it.
/* global GALLERY */

const scope = self.registration.scope;
const pagesCache = `gallery ${scope} pages ${GALLERY.version}`;
const toolsCache = `gallery ${scope} tools ${GALLERY.toolsVersion}`;
const toolFiles = Object.values(GALLERY.tools).flat();
// The tools' responses being kept as they pass through: a "keep" waits for
// them before it fetches what is missing.
const keeping = new Set();
const KEPT_WITH = {compiler: ["compiler", "binaryen"], binaryen: ["binaryen"]};

// The file of the gallery a request asks for, relative to its folder; the
// folder itself is its index.
function fileOf(url) {
  const address = new URL(url);
  address.hash = "";
  address.search = "";
  if (!address.href.startsWith(scope)) return null;
  const file = decodeURIComponent(address.href.slice(scope.length));
  return file === "" ? "index.html" : file;
}

// A file fetched afresh (past the browser's HTTP cache, which may hold an
// older version) and kept; a fetch that fails is tried twice more, a
// second and two seconds later, as a slow link drops one now and then.
async function keepFresh(cache, file) {
  for (let tried = 1; ; tried++) {
    try {
      const response = await fetch(new Request(file, {cache: "reload"}));
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      await cache.put(file, response);
      return;
    } catch (error) {
      if (tried === 3) throw error;
      await new Promise((resolve) => setTimeout(resolve, 1000 * tried));
    }
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(pagesCache)
    .then((cache) => Promise.all(GALLERY.pages.map((file) => keepFresh(cache, file))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(`gallery ${scope} `) && name !== pagesCache &&
              name !== toolsCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The files a cache of this worker holds, relative to its folder; none
// when there is no such cache. (caches.open would make it: a worker that
// has been replaced must not make again the cache its successor deleted.)
async function held(name) {
  if (!(await caches.has(name))) return new Set();
  const requests = await (await caches.open(name)).keys();
  return new Set(requests.map((request) => fileOf(request.url)));
}

// What the page is told: whether the pages are kept, and which tools.
async function state() {
  const pages = await held(pagesCache);
  const tools = await held(toolsCache);
  const kept = {};
  const has = {};
  for (const [group, files] of Object.entries(GALLERY.tools)) {
    has[group] = files.length > 0;
    kept[group] = has[group] && files.every((file) => tools.has(file));
  }
  return {version: GALLERY.version, pages: GALLERY.pages.every((file) => pages.has(file)),
          tools: kept, has};
}

async function tell(client) {
  const said = await state();
  if (client) {
    client.postMessage({offline: said});
  } else {
    for (const each of await self.clients.matchAll({includeUncontrolled: true})) {
      each.postMessage({offline: said});
    }
  }
}

self.addEventListener("message", (event) => {
  const {ask, keep} = event.data || {};
  if (ask === "state") {
    event.waitUntil(tell(event.source));
  } else if (KEPT_WITH[keep]) {
    // The page used these tools: each one not yet kept is fetched and kept.
    event.waitUntil(caches.open(toolsCache).then(async (cache) => {
      await Promise.allSettled([...keeping]);
      for (const file of KEPT_WITH[keep].flatMap((group) => GALLERY.tools[group])) {
        if (!(await cache.match(file))) await cache.add(new Request(file));
      }
    }).then(() => tell(null), () => tell(null)));
  }
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const file = fileOf(request.url);
  if (file === null) return;
  event.respondWith((async () => {
    const kept = await caches.match(file, {cacheName: pagesCache}) ??
                 await caches.match(file, {cacheName: toolsCache});
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok && toolFiles.includes(file)) {
      const cache = await caches.open(toolsCache);
      const put = cache.put(file, response.clone());
      keeping.add(put);
      event.waitUntil(put.then(() => tell(null)).finally(() => keeping.delete(put)));
    }
    return response;
  })());
});
