// The page as an installable phone web app, and the server that carries it:
//   node tools/web/webapp_test.mjs [--site DIR] [--linked DIR] [--out DIR]
// - the server over plain HTTP: methods, headers, compressed twins, validators, ranges, and
//   500 aborted downloads under `ulimit -n 64` with the descriptor count flat;
// - headless Chromium: install readiness (manifest, service worker), bytes on a first and a
//   second visit and the time to the first frame on a 9 Mbit/s, 40 ms link, an offline
//   reload, an update that replaces the cached version whole, audio that starts suspended and
//   wakes at the first touch, goes quiet while hidden, the loss of the WebGL context, and the
//   message for a scene that is not there; the service worker keeps the build the page plays
//   (threaded where the page is cross-origin isolated, one-thread where not).
// The page's state is read through the DevTools protocol without a user gesture (puppeteer's
// own evaluate carries one and would wake the audio by itself).
// --linked is the linked page (build-web/game/site) that the update check finishes again.
// With --load-runs N it only times N first and second visits on that link and prints the
// medians (tools/web/measure.sh load).
import { spawn } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { startServer } from "./static_server.mjs";
import { checks, chromiumPath, launchChromium, optionReader } from "./test_support.mjs";

const argv = process.argv.slice(2);
const option = optionReader(argv);
const site = resolve(option("--site", "build-web/site"));
const linked = resolve(option("--linked", "build-web/game/site"));
const outDir = resolve(option("--out", "build-web/browser-test"));
const loadRuns = Number(option("--load-runs", "0"));
if (!Number.isInteger(loadRuns) || loadRuns < 0 || loadRuns > 100) {
  console.error(`--load-runs takes a whole number 0..100, got "${option("--load-runs")}"`);
  process.exit(2);
}
const here = new URL(".", import.meta.url).pathname;
mkdirSync(outDir, { recursive: true });

const tally = checks();
const check = tally.check;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const hashed = (ext) => readdirSync(site).find((n) => new RegExp(`^index\\.[0-9a-f]{12}\\.${ext}$`).test(n));

// One request; resolves with the status, headers and the body as it came (not decoded).
function fetchRaw(port, path, { method = "GET", headers = {} } = {}) {
  return new Promise((ok, fail) => {
    const req = request({ host: "127.0.0.1", port, path, method, headers }, (res) => {
      const parts = [];
      res.on("data", (c) => parts.push(c));
      res.on("end", () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on("error", fail);
    req.end();
  });
}

async function serverChecks() {
  const server = await startServer(site, { port: 0 });
  const port = server.address().port;
  try {
    const wasm = hashed("wasm");
    const original = readFileSync(join(site, wasm));

    const statuses = [];
    for (const method of ["POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE"]) {
      const r = await fetchRaw(port, "/", { method });
      statuses.push(`${method} ${r.status}`);
      if (r.status !== 405 || r.headers.allow !== "GET, HEAD") {
        check(false, "methods other than GET and HEAD get 405 with Allow", `${method}: ${r.status} ${r.headers.allow}`);
        return;
      }
    }
    check(true, "methods other than GET and HEAD get 405 with Allow", statuses.join(", "));

    const page = await fetchRaw(port, "/");
    const head = await fetchRaw(port, "/", { method: "HEAD" });
    check(page.status === 200 && head.status === 200 && head.body.length === 0 &&
          head.headers["content-length"] === page.headers["content-length"],
          "GET serves the page and HEAD its headers only");
    const h = page.headers;
    check(h["x-content-type-options"] === "nosniff" && h["cross-origin-opener-policy"] === "same-origin" &&
          h["cross-origin-embedder-policy"] === "require-corp",
          "nosniff and the cross-origin isolation headers",
          `${h["x-content-type-options"]}, COOP ${h["cross-origin-opener-policy"]}, COEP ${h["cross-origin-embedder-policy"]}`);

    const outside = await Promise.all(["/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", `/${wasm}.br`, "/nowhere.js", "/%zz"]
      .map((p) => fetchRaw(port, p).then((r) => r.status)));
    check(outside.every((st) => st >= 400 && st < 500),
          "nothing outside the folder, no twin by its own name, bad addresses refused", outside.join(" "));

    const cases = [
      { accept: "br, gzip", encoding: "br", decode: brotliDecompressSync },
      { accept: "gzip, deflate", encoding: "gzip", decode: gunzipSync },
      { accept: "br;q=0, gzip", encoding: "gzip", decode: gunzipSync },
      { accept: "", encoding: undefined, decode: (b) => b },
    ];
    const seen = [];
    let allGood = true;
    for (const c of cases) {
      const r = await fetchRaw(port, `/${wasm}`, { headers: { "accept-encoding": c.accept } });
      const same = r.headers["content-encoding"] === c.encoding && c.decode(r.body).equals(original);
      allGood &&= same && r.headers["content-type"] === "application/wasm" && /Accept-Encoding/.test(r.headers.vary);
      seen.push(`"${c.accept}" -> ${r.headers["content-encoding"] ?? "identity"} ${kb(r.body.length)}`);
    }
    check(allGood, "the precompressed twin that the browser takes, byte for byte the file", seen.join(", "));

    const wasmHeaders = (await fetchRaw(port, `/${wasm}`, { method: "HEAD" })).headers;
    check(/immutable/.test(wasmHeaders["cache-control"]) && /max-age=31536000/.test(wasmHeaders["cache-control"]) &&
          h["cache-control"] === "no-cache",
          "hashed names are cached for a year, the page is revalidated",
          `${wasm}: ${wasmHeaders["cache-control"]}; index.html: ${h["cache-control"]}`);

    // Each encoding is its own representation with its own tag.
    const brTag = (await fetchRaw(port, "/", { method: "HEAD", headers: { "accept-encoding": "br" } })).headers.etag;
    const otherTag = await fetchRaw(port, "/", { headers: { "if-none-match": brTag } });
    const sameTag = await fetchRaw(port, "/", { headers: { "if-none-match": h.etag } });
    const byDate = await fetchRaw(port, "/", { headers: { "if-modified-since": h["last-modified"] } });
    const stale = await fetchRaw(port, "/", { headers: { "if-modified-since": new Date(0).toUTCString() } });
    check(sameTag.status === 304 && sameTag.body.length === 0 && byDate.status === 304 && stale.status === 200 &&
          brTag !== h.etag && otherTag.status === 200,
          "ETag and Last-Modified validators answer 304; another encoding's tag or an older date get the page",
          `${sameTag.status} ${byDate.status}; ${otherTag.status} ${stale.status}`);

    const size = original.length;
    const ranges = [
      ["bytes=0-99", 206, 0, 100],
      ["bytes=100-", 206, 100, size - 100],
      ["bytes=-64", 206, size - 64, 64],
      [`bytes=${size}-`, 416],
      ["bytes=50-10", 416],
      ["lines=1-2", 200, 0, size],
    ];
    const rangeSeen = [];
    let rangesGood = true;
    for (const [range, status, start, length] of ranges) {
      const r = await fetchRaw(port, `/${wasm}`, { headers: { range, "accept-encoding": "br" } });
      let good = r.status === status;
      if (status === 206)
        good &&= r.body.equals(original.subarray(start, start + length)) &&
                 r.headers["content-range"] === `bytes ${start}-${start + length - 1}/${size}` && !r.headers["content-encoding"];
      if (status === 416) good &&= r.headers["content-range"] === `bytes */${size}`;
      rangesGood &&= good;
      rangeSeen.push(`${range} ${r.status}`);
    }
    check(rangesGood, "byte ranges of the file itself, 416 beyond its end", rangeSeen.join(", "));
  } finally {
    server.close();
  }
}

// Open descriptors of a process (Linux).
const fdCount = (pid) => readdirSync(`/proc/${pid}/fd`).length;

async function abortStorm() {
  const child = spawn("bash", ["-c", `ulimit -n 64 && exec node "${join(here, "serve.mjs")}" "${site}" 0`],
                      { stdio: ["ignore", "pipe", "pipe"] });
  let out = "";
  child.stdout.on("data", (d) => (out += d));
  child.stderr.on("data", (d) => (out += d));
  let exited = null;
  child.on("exit", (code, signal) => (exited = `${code ?? signal}`));
  try {
    for (let i = 0; i < 100 && !/127\.0\.0\.1:(\d+)/.test(out); i++) await sleep(50);
    const port = Number(/127\.0\.0\.1:(\d+)/.exec(out)?.[1]);
    if (!port) {
      check(false, "the server starts under ulimit -n 64", out.trim());
      return;
    }
    const data = `/${hashed("data")}`;
    await fetchRaw(port, "/");
    await sleep(200);
    const before = fdCount(child.pid);
    // Downloads cut off after their first bytes, 50 at a time (more than the server keeps
    // open at once at this limit), 500 in all.
    const abortOne = () => new Promise((done) => {
      const req = request({ host: "127.0.0.1", port, path: data, headers: { "accept-encoding": "identity" } }, (res) => {
        res.once("data", () => { req.destroy(); done(); });
        res.on("end", done);
      });
      req.on("error", done);
      req.setTimeout(10000, () => { req.destroy(); done(); });
      req.end();
    });
    let peak = before;
    for (let wave = 0; wave < 10; wave++) {
      await Promise.all(Array.from({ length: 50 }, abortOne));
      peak = Math.max(peak, fdCount(child.pid));
    }
    let after = fdCount(child.pid);
    for (let i = 0; i < 50 && after > before + 2; i++) {
      await sleep(100);
      after = fdCount(child.pid);
    }
    const still = await fetchRaw(port, "/").catch((e) => ({ status: e.code }));
    const full = await fetchRaw(port, data).catch((e) => ({ status: e.code, body: Buffer.alloc(0) }));
    check(exited === null && still.status === 200 && full.status === 200 &&
          full.body.length === readFileSync(join(site, data)).length && after <= before + 2,
          "500 aborted downloads under ulimit -n 64: descriptors flat, the server still serves",
          `fds ${before} before, ${peak} at most, ${after} after${exited ? `; the server exited (${exited}): ${out.trim().split("\n").pop()}` : ""}`);
  } finally {
    child.kill();
  }
}

// Reads an expression in the page without a user gesture.
async function read(cdp, expression) {
  const r = await cdp.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  return r.exceptionDetails ? undefined : r.result.value;
}
async function until(cdp, expression, timeout = 60000) {
  const start = Date.now();
  for (;;) {
    const v = await read(cdp, expression).catch(() => undefined);
    if (v) return v;
    if (Date.now() - start > timeout) return v;
    await sleep(25);
  }
}
const firstFrame = "window.sandbox && sandbox.state === 'running' && sandbox.status().frames >= 1";
const swActive = "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && r.active.state === 'activated' && navigator.serviceWorker.controller))";
const updateShown = "getComputedStyle(document.getElementById('update')).display === 'flex'";
// The update notice's words and where it and its button are, in CSS px.
const updateNotice = "JSON.stringify({ text: document.querySelector('#update span').textContent, " +
  "button: document.querySelector('#update button').textContent, " +
  "box: (r => [r.left, r.top, r.width, r.height])(document.querySelector('#update button').getBoundingClientRect()), " +
  "edges: (r => [r.left, r.top, r.right, r.bottom])(document.getElementById('update').getBoundingClientRect()), " +
  "view: [innerWidth, innerHeight] })";
// Where a first load spends its time, in ms from the navigation's start: the page, the
// game's three files downloaded, the runtime up (WebAssembly compiled, data unpacked) and the
// first scene loaded. The first frame follows "running".
function loadPhases() {
  const done = (pattern) => {
    const e = performance.getEntriesByType("resource").find((x) => pattern.test(x.name));
    return e ? Math.round(e.responseEnd) : null;
  };
  const mark = (name) => {
    const e = performance.getEntriesByName(name)[0];
    return e ? Math.round(e.startTime) : null;
  };
  return JSON.stringify({
    page: Math.round(performance.getEntriesByType("navigation")[0].responseEnd),
    js: done(/index(-mt)?\.[0-9a-f]+\.js$/), wasm: done(/\.wasm$/), data: done(/\.data$/),
    runtime: mark("sandbox:runtime"), running: mark("sandbox:running"),
  });
}
const phasesOf = async (cdp) => JSON.parse(await read(cdp, `(${loadPhases.toString()})()`) ?? "{}");
const phaseText = (p, frame) =>
  `page ${p.page}, js ${p.js}, wasm ${p.wasm}, data ${p.data}, runtime up ${p.runtime}, scene loaded ${p.running}, first frame ${frame} ms`;
const gameFiles = (served) => served.filter((s) => /^\/index\./.test(s.path) || s.path === "/");
const bytes = (served) => served.reduce((n, s) => n + s.bytes, 0);

const phone = { width: 800, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const upright = { width: 360, height: 800, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };

// Every page here sees a phone's 4 cores, so that it plays the same build on any machine: the
// threaded one (3 physics threads) where the server sends the isolation headers.
async function openPage(context, viewport = phone) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.on("pageerror", (e) => console.log("  page error: " + e.message));
  const cdp = await page.createCDPSession();
  await cdp.send("Runtime.enable");
  await cdp.send("Emulation.setHardwareConcurrencyOverride", { hardwareConcurrency: 4 });
  return { page, cdp };
}
// The names of the files the service worker keeps.
const cachedFiles = async (cdp) => JSON.parse(await read(cdp, `caches.keys().then(async (names) => JSON.stringify(
    (await Promise.all(names.map(async (n) => (await (await caches.open(n)).keys()).map((r) => new URL(r.url).pathname.slice(1))))).flat()))`) ?? "[]");
const threadedFiles = (names) => names.filter((n) => /^index-mt\./.test(n));
const singleFiles = (names) => names.filter((n) => /^index\.[0-9a-f]{12}\.(js|wasm)$/.test(n));
async function shoot(page, name) {
  const file = join(outDir, name);
  await page.screenshot({ path: file });
  console.log(`     screenshot ${file}`);
}
async function tap(cdp, x, y) {
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function visits(browser) {
  const server = await startServer(site, { port: 0 });
  const base = `http://127.0.0.1:${server.address().port}/`;
  // The browser's own profile (fresh at every launch): an incognito one offers no install.
  const context = browser.defaultBrowserContext();
  try {
    // First visit on a phone's 4G: 9 Mbit/s down, 40 ms.
    const { page, cdp } = await openPage(context);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", fourG);
    const t0 = Date.now();
    await cdp.send("Page.navigate", { url: base });
    const framed = await until(cdp, firstFrame, 120000);
    const firstMs = Date.now() - t0;
    // A time is a measure, not a check here: tools/web/measure.sh load takes medians of it.
    check(framed, "the game's first frame on a 9 Mbit/s, 40 ms link",
          `after ${firstMs} ms (the goal is 3 s): ${phaseText(await phasesOf(cdp), firstMs)}`);
    const active = await until(cdp, swActive, 60000);
    check(active, "the service worker is active and controls the page");
    const kept = await cachedFiles(cdp);
    check(await read(cdp, "sandbox.build") === "threads" && threadedFiles(kept).length === 3 && singleFiles(kept).length === 0,
          "an isolated page plays the threaded build and the service worker keeps that build only",
          kept.filter((n) => /^index/.test(n)).join(", "));
    check(!(await read(cdp, updateShown)), "a first visit offers no new version");
    await sleep(300);
    const first = server.stats.served.splice(0);
    const firstBytes = bytes(first);
    check(firstBytes <= 3.5 * 1048576, "at most 3.5 MB transferred on a first visit",
          `${(firstBytes / 1048576).toFixed(2)} MB in ${first.length} responses (${first.map((s) => `${s.path.slice(1) || "/"} ${kb(s.bytes)}`).join(", ")})`);

    const offer = await until(cdp, "getComputedStyle(document.getElementById('install')).display === 'block'", 15000);
    const button = await read(cdp, "JSON.stringify((r => [r.width, r.height])(document.getElementById('install').getBoundingClientRect()))");
    if (offer) await shoot(page, "install-offer-800x360.png");
    check(!offer || JSON.parse(button).every((v) => v >= 44), "where the browser offers to install, the page's button for it is thumb-sized",
          offer ? `${button} CSS px` : "not offered by this browser");
    const manifest = await cdp.send("Page.getAppManifest");
    const installErrors = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors;
    let parsed = {};
    try { parsed = JSON.parse(manifest.data); } catch { /* reported below */ }
    check(manifest.errors.length === 0 && installErrors.length === 0 && parsed.display === "fullscreen" &&
          parsed.orientation === "landscape" && parsed.theme_color === "#1b2430",
          "the manifest is valid and the browser finds the page installable",
          [...manifest.errors.map((e) => e.message), ...installErrors.map((e) => e.errorId)].join("; ") ||
          `${parsed.display}, ${parsed.orientation}, ${parsed.icons?.length} icons`);
    await page.close();

    // Second visit: every game file from the cache.
    const again = await openPage(context, upright);
    const t1 = Date.now();
    await again.cdp.send("Page.navigate", { url: base + "?scene=2" });
    await until(again.cdp, firstFrame, 60000);
    const secondMs = Date.now() - t1;
    if (await until(again.cdp, "getComputedStyle(document.getElementById('install')).display === 'block'", 15000))
      await shoot(again.page, "install-offer-360x800.png");
    await sleep(300);
    const second = server.stats.served.splice(0);
    check(bytes(gameFiles(second)) === 0, "no bytes of game files on a second visit",
          `${second.length ? second.map((s) => `${s.path} ${s.bytes} B`).join(", ") : "nothing"} from the server; first frame after ${secondMs} ms`);

    // Offline: the network cut in DevTools' emulation, and the server gone too.
    await again.cdp.send("Network.enable");
    await again.cdp.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    server.close();
    server.closeAllConnections?.();
    await again.cdp.send("Page.reload");
    await sleep(200);
    const offline = await until(again.cdp, firstFrame, 60000);
    const isolated = await read(again.cdp, "crossOriginIsolated");
    check(offline && isolated, "an offline reload starts the game from the cache, still cross-origin isolated",
          `running ${!!offline}, crossOriginIsolated ${isolated}`);
    await again.page.close();
  } finally {
    server.close();
  }
}

// A second version on the same address: it waits until no page of the first is open, then
// replaces the first whole.
async function update(browser) {
  const folder = mkdtempSync(join(tmpdir(), "sandbox-site-"));
  cpSync(site, folder, { recursive: true });
  const server = await startServer(folder, { port: 0 });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.createBrowserContext();
  try {
    const v1 = await openPage(context);
    await v1.cdp.send("Page.navigate", { url: base });
    await until(v1.cdp, firstFrame);
    await until(v1.cdp, swActive);
    const v1Html = await read(v1.cdp, "document.documentElement.outerHTML.length");

    // The next build: a changed page (so a new worker and a new version), the same big files.
    const linkedCopy = mkdtempSync(join(tmpdir(), "sandbox-linked-"));
    cpSync(linked, linkedCopy, { recursive: true });
    const html = readFileSync(join(linkedCopy, "index.html"), "utf8");
    writeFileSync(join(linkedCopy, "index.html"), html.replace("<title>", "<meta name=\"sandbox-build\" content=\"2\"><title>"));
    const finish = spawn("node", [join(here, "finish_site.mjs"), linkedCopy, folder], { stdio: "ignore" });
    await new Promise((r) => finish.on("exit", r));
    rmSync(linkedCopy, { recursive: true, force: true });

    await read(v1.cdp, "navigator.serviceWorker.getRegistration().then(r => r.update())");
    const waiting = await until(v1.cdp, "navigator.serviceWorker.getRegistration().then(r => !!r.waiting)", 60000);
    const offered = await until(v1.cdp, updateShown, 15000);
    const english = JSON.parse(await read(v1.cdp, updateNotice));
    if (offered) await shoot(v1.page, "update-notice-800x360.png");
    // Opened again, upright and in Russian: still the first version, and the offer again.
    await v1.page.setViewport(upright);
    await v1.cdp.send("Page.navigate", { url: base + "?lang=ru" });
    await until(v1.cdp, firstFrame);
    const stillV1 = !(await read(v1.cdp, "!!document.querySelector('meta[name=sandbox-build]')"));
    const names = await read(v1.cdp, "caches.keys()");
    const offeredAgain = await until(v1.cdp, updateShown, 15000);
    const russian = JSON.parse(await read(v1.cdp, updateNotice));
    if (offeredAgain) await shoot(v1.page, "update-notice-360x800-ru.png");
    const fits = (n) => n.box[2] >= 44 && n.box[3] >= 44 && n.edges[0] >= 0 && n.edges[1] >= 0 &&
      n.edges[2] <= n.view[0] && n.edges[3] <= n.view[1];
    check(offered && offeredAgain && english.text === "A new version is ready" && english.button === "Reload" &&
          russian.text === "Готова новая версия" && russian.button === "Обновить" && fits(english) && fits(russian),
          "a page of the waiting version's predecessor offers it, in both languages, with a thumb-sized button on the screen",
          `${JSON.stringify(english)} ${JSON.stringify(russian)}`);
    await tap(v1.cdp, russian.box[0] + russian.box[2] / 2, russian.box[1] + russian.box[3] / 2);
    const tookOver = await until(v1.cdp, `!!document.querySelector('meta[name=sandbox-build]') && ${firstFrame}`, 60000);
    check(tookOver && !(await read(v1.cdp, updateShown)), "the notice's button reloads the page into the new version",
          `new version running ${!!tookOver}`);
    await v1.page.close();

    // No page of the first version is open: the second takes over on the next visit.
    const probe = await openPage(context);
    await probe.cdp.send("Page.navigate", { url: base + "manifest.webmanifest" });
    await until(probe.cdp, "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && !r.waiting && !r.installing))", 60000);
    await probe.cdp.send("Page.navigate", { url: base });
    await until(probe.cdp, firstFrame);
    const isV2 = await read(probe.cdp, "!!document.querySelector('meta[name=sandbox-build]')");
    const after = await read(probe.cdp, "caches.keys()");
    check(waiting && stillV1 && names.length === 2 && isV2 && after.length === 1 && names.includes(after[0]),
          "an update installs beside the open version, which keeps its own files, then replaces it whole",
          `waiting ${!!waiting}, the open page reloads version 1 ${stillV1}, caches ${names.length} -> ${after.length}, then version 2 ${isV2} (page ${v1Html} chars)`);
    await probe.page.close();
  } finally {
    await context.close();
    server.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

// Without the isolation headers the page plays the one-thread build; the worker keeps that
// build and none of the threaded one, and it starts again offline.
// A server and a browser context of their own, the game open in a page of it. The caller
// closes the context and the server.
async function openRunning(browser, { isolate = true } = {}) {
  const server = await startServer(site, { port: 0, isolate });
  const context = await browser.createBrowserContext();
  const { page, cdp } = await openPage(context);
  await cdp.send("Page.navigate", { url: `http://127.0.0.1:${server.address().port}/` });
  await until(cdp, firstFrame);
  return { server, context, page, cdp };
}

async function cachedBuild(browser) {
  const { server, context, page, cdp } = await openRunning(browser, { isolate: false });
  try {
    await until(cdp, swActive);
    const build = await read(cdp, "sandbox.build");
    const kept = await cachedFiles(cdp);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    server.close();
    server.closeAllConnections?.();
    await cdp.send("Page.reload");
    await sleep(200);
    const offline = await until(cdp, firstFrame, 60000);
    const offlineBuild = await read(cdp, "sandbox.build");
    check(build === "one" && singleFiles(kept).length === 2 && threadedFiles(kept).length === 0 &&
          kept.filter((n) => /\.data$/.test(n)).length === 1 && offline && offlineBuild === "one",
          "a page without the isolation headers plays the one-thread build, the worker keeps that build only, and it plays offline",
          `${build} build; cached ${kept.filter((n) => /^index/.test(n)).join(", ")}; offline ${offline ? offlineBuild : "did not start"}`);
    await page.close();
  } finally {
    await context.close();
    server.close();
  }
}

async function audioAndContext(browser) {
  const { server, context, page, cdp } = await openRunning(browser);
  try {
    await sleep(1000);
    const audio = () => read(cdp, "JSON.stringify(sandbox.audioStates())");
    const before = await audio();
    const activated = await read(cdp, "navigator.userActivation.hasBeenActive");
    await tap(cdp, 400, 40);
    await until(cdp, "sandbox.audioStates().every(s => s === 'running')", 5000);
    const after = await audio();
    check(!activated && /^\["suspended"(,"suspended")*\]$/.test(before) && /^\["running"(,"running")*\]$/.test(after),
          "the audio starts suspended and the first touch wakes it", `${before} -> ${after} (activation before the touch: ${activated})`);

    // Another tab in front hides this one: its audio goes quiet, and comes back with it.
    const other = await context.newPage();
    await other.bringToFront();
    const hidden = await until(cdp, "document.visibilityState === 'hidden' && sandbox.audioStates().every(s => s === 'suspended')", 5000);
    const whileHidden = `${await read(cdp, "document.visibilityState")} ${await audio()}`;
    await other.close();
    await page.bringToFront();
    const back = await until(cdp, "document.visibilityState === 'visible' && sandbox.audioStates().every(s => s === 'running')", 5000);
    check(hidden && back, "a hidden tab suspends its audio and wakes it when shown",
          `hidden: ${whileHidden}; shown: ${await read(cdp, "document.visibilityState")} ${await audio()}`);

    // The browser takes the WebGL context away: the game stops and says so, then starts
    // afresh when the context comes back.
    await read(cdp, "window.lostContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context'); lostContext.loseContext(); true");
    const lost = await until(cdp, "sandbox.state === 'context-lost'", 5000);
    const framesAt = await read(cdp, "sandbox.status().frames");
    await sleep(500);
    const framesLater = await read(cdp, "sandbox.status().frames");
    const message = await read(cdp, "document.getElementById('status').textContent");
    await shoot(page, "context-lost.png");
    check(lost && framesAt === framesLater && /graphics/.test(message), "a lost WebGL context pauses the game with a message",
          `${framesAt} -> ${framesLater} frames; "${message}"`);
    await read(cdp, "lostContext.restoreContext(); true");
    await sleep(500);
    const restored = await until(cdp, firstFrame, 60000);
    const errors = await read(cdp, "sandbox.log.filter(l => /^error/.test(l)).length");
    check(restored && errors === 0, "when the context comes back the game starts afresh and runs", `errors ${errors}`);
    await page.close();
  } finally {
    await context.close();
    server.close();
  }
}

async function badScenes(browser) {
  const server = await startServer(site, { port: 0 });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.createBrowserContext();
  try {
    const messages = {};
    const fetched = [];
    for (const [scene, viewport, lang] of [["77", phone, "en"], ["999", phone, "en"], ["-1", upright, "en"],
                                            ["abc", phone, "en"], ["2.5", upright, "ru"]]) {
      const { page, cdp } = await openPage(context, viewport);
      await cdp.send("Page.navigate", { url: `${base}?lang=${lang}&scene=${encodeURIComponent(scene)}` });
      await until(cdp, "window.sandbox && sandbox.state === 'failed'", 60000);
      messages[scene] = `${await read(cdp, "sandbox.state")}: ${await read(cdp, "document.getElementById('status').textContent")}`;
      // Only a scene number needs the game to look it up; anything else stops before it.
      const served = server.stats.served.splice(0).filter((e) => /^\/index\.[0-9a-f]{12}\./.test(e.path));
      if (!/^[0-9]+$/.test(scene)) fetched.push(...served.map((e) => `${scene}: ${e.path}`));
      if (scene === "abc" || scene === "2.5") await shoot(page, `bad-scene-${lang}-${viewport.width}x${viewport.height}.png`);
      await page.close();
    }
    check(fetched.length === 0, "an address whose scene is not a number downloads none of the game", fetched.join(", ") || "nothing");
    const same = (s) => `failed: The game could not start: there is no scene number ${s} in /assets/scenes.`;
    check(["77", "999", "-1", "abc"].every((s) => messages[s] === same(s)) &&
          messages["2.5"] === "failed: Игра не смогла запуститься: нет сцены с номером 2.5 в /assets/scenes.",
          "a scene that is not a scene number gets the message of a scene not in the list",
          Object.entries(messages).map(([k, v]) => `"${k}" ${v}`).join(" | "));
  } finally {
    await context.close();
    server.close();
  }
}

const fourG = { offline: false, latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 };

// Time to the first frame from a fresh profile and again from its cache, RUNS times.
async function timeLoads(browser, runs) {
  const server = await startServer(site, { port: 0 });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const firsts = [];
  const seconds = [];
  const sizes = [];
  const visit = async (context) => {
    const { page, cdp } = await openPage(context);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", fourG);
    const t0 = Date.now();
    await cdp.send("Page.navigate", { url: base });
    await until(cdp, firstFrame, 120000);
    const ms = Date.now() - t0;
    const phases = await phasesOf(cdp);
    await until(cdp, swActive, 60000);
    await page.close();
    return { ms, phases };
  };
  for (let i = 0; i < runs; i++) {
    const context = await browser.createBrowserContext();
    server.stats.served.splice(0);
    const first = await visit(context);
    firsts.push(first.ms);
    sizes.push(bytes(server.stats.served.splice(0)));
    const second = await visit(context);
    seconds.push(second.ms);
    console.log(`run ${i + 1}: first visit ${first.ms} ms (${(sizes[i] / 1048576).toFixed(2)} MB; ${phaseText(first.phases, first.ms)}), ` +
                `second visit ${second.ms} ms (${phaseText(second.phases, second.ms)})`);
    await context.close().catch(() => {});  // a context whose worker is still busy may be gone already
  }
  server.close();
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  console.log(`median of ${runs} runs on 9 Mbit/s, 40 ms: first frame ${median(firsts)} ms on a first visit ` +
              `(${(median(sizes) / 1048576).toFixed(2)} MB), ${median(seconds)} ms on a second`);
}

try {
  if (!loadRuns) {
    await serverChecks();
    await abortStorm();
  }
} catch (e) {
  check(false, "the server checks ran to their end", e.stack.split("\n").slice(0, 2).join(" "));
}

let browser;
try {
  browser = await launchChromium();
} catch (e) {
  check(false, `Chromium starts (${chromiumPath})`, e.message.split("\n")[0]);
}
if (browser && loadRuns) {
  await timeLoads(browser, loadRuns);
  await browser.close();
  process.exit(0);
}
if (browser) {
  for (const part of [visits, cachedBuild, update, audioAndContext, badScenes]) {
    try {
      await part(browser);
    } catch (e) {
      check(false, `${part.name} ran to its end`, e.stack.split("\n").slice(0, 2).join(" "));
    }
  }
  await browser.close();
}
console.log(`webapp: ${tally.passed} passed, ${tally.failed} failed`);
process.exit(tally.failed === 0 ? 0 : 1);
