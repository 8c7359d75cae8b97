// A small static file server for the built page. It serves only its folder (no listings),
// GET and HEAD only, the precompressed twin of a file (.br, .gz) when the browser takes it,
// validators (ETag, Last-Modified) and byte ranges, long-lived caching for the content-hashed
// names the build writes, and the cross-origin isolation headers that wasm threads need.
// It holds under load: every opened file is closed when the client goes away or a read
// fails, and the number of files open at once is bounded.
import { createServer } from "node:http";
import { createReadStream, readFileSync } from "node:fs";
import { open, stat } from "node:fs/promises";
import { pipeline } from "node:stream";
import { extname, join, resolve, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};
// Worth compressing; pictures and anything else are sent as they are.
const compressible = new Set([".html", ".js", ".mjs", ".wasm", ".data", ".json", ".webmanifest", ".txt"]);
// "index.3f9a1c0e2b.wasm": the build names these after their content, so they never change.
const hashedName = /\.[0-9a-f]{10,}\.[a-z]+$/;

// The soft limit on open descriptors (Linux); each connection and each open file takes one.
function openFileLimit() {
  try {
    const m = readFileSync("/proc/self/limits", "utf8").match(/^Max open files\s+(\d+)/m);
    if (m) return Number(m[1]);
  } catch {
    // not Linux: fall back to a limit every system allows
  }
  return 1024;
}

// Hands out at most `size` slots; callers beyond that wait their turn.
function slots(size) {
  let free = size;
  const waiting = [];
  return {
    take: () => (free > 0 ? (free--, Promise.resolve()) : new Promise((r) => waiting.push(r))),
    give: () => (waiting.length ? waiting.shift()() : free++),
    get busy() { return size - free; },
  };
}

function commonHeaders(res, isolate) {
  res.setHeader("X-Content-Type-Options", "nosniff");
  // Cross-origin isolation: SharedArrayBuffer (wasm threads) needs both.
  if (isolate) {
    res.setHeader("Cross-Origin-Opener-Policy", "same-origin");
    res.setHeader("Cross-Origin-Embedder-Policy", "require-corp");
  }
  res.setHeader("Cross-Origin-Resource-Policy", "same-origin");
}

function plain(res, code, text, extra = {}) {
  res.writeHead(code, { "Content-Type": "text/plain; charset=utf-8", ...extra });
  res.end(text + "\n");
}

// The encoding to send: brotli, then gzip, when the browser accepts it and the twin exists.
async function pickEncoding(file, ext, accept) {
  if (!compressible.has(ext)) return null;
  const wants = (name) => new RegExp(`(^|[,\\s])${name}(?!;\\s*q=0(\\.0*)?\\s*(,|$))`).test(accept);
  for (const [name, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
    if (!wants(name)) continue;
    try {
      const s = await stat(file + suffix);
      if (s.isFile()) return { name, file: file + suffix, stat: s };
    } catch {
      // no twin of this encoding
    }
  }
  return null;
}

// One "bytes=a-b" range of a file of `size` bytes; null when absent or not satisfiable,
// "many" for several ranges (answered with the whole file).
function parseRange(header, size) {
  const m = /^bytes=(\d*)-(\d*)$/.exec(header.trim());
  if (!m) return header.includes(",") ? "many" : null;
  let start, end;
  if (m[1] === "") {
    if (m[2] === "") return null;
    start = Math.max(0, size - Number(m[2]));
    end = size - 1;
  } else {
    start = Number(m[1]);
    end = m[2] === "" ? size - 1 : Math.min(Number(m[2]), size - 1);
  }
  if (!(start <= end) || start >= size) return "unsatisfiable";
  return { start, end };
}

// `isolate: false` leaves out the cross-origin isolation headers, as a server that does not
// know them would: the page then plays its one-thread build.
export function startServer(folder, { host = "127.0.0.1", port = 8080, log = () => {}, isolate = true } = {}) {
  const root = resolve(folder);
  const limit = openFileLimit();
  // Leave room for node itself; half of the rest for connections, a quarter for files.
  const spare = Math.max(8, limit - 24);
  const files = slots(Math.max(2, Math.min(64, Math.floor(spare / 4))));
  const stats = { requests: 0, served: [] };

  const server = createServer(async (req, res) => {
    stats.requests++;
    commonHeaders(res, isolate);
    if (req.method !== "GET" && req.method !== "HEAD") {
      plain(res, 405, "only GET and HEAD", { Allow: "GET, HEAD" });
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://page").pathname);
    } catch {
      plain(res, 400, "bad address");
      return;
    }
    if (path.includes("\0")) {
      plain(res, 400, "bad address");
      return;
    }
    if (path.endsWith("/")) path += "index.html";
    const file = resolve(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      plain(res, 403, "outside the page's folder");
      return;
    }
    const ext = extname(file);
    // The twins are served through their original's name only.
    if (ext === ".br" || ext === ".gz") {
      plain(res, 404, "not found");
      return;
    }
    let info;
    try {
      info = await stat(file);
    } catch {
      info = null;
    }
    if (!info || !info.isFile()) {
      plain(res, 404, "not found");
      return;
    }

    const encoding = req.headers.range ? null : await pickEncoding(file, ext, req.headers["accept-encoding"] ?? "");
    const sent = encoding ?? { name: null, file, stat: info };
    const etag = `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}${sent.name ? "-" + sent.name : ""}"`;
    const headers = {
      "Content-Type": types[ext] ?? "application/octet-stream",
      "Last-Modified": info.mtime.toUTCString(),
      ETag: etag,
      "Accept-Ranges": "bytes",
      "Cache-Control": hashedName.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
    };
    if (compressible.has(ext)) headers.Vary = "Accept-Encoding";
    if (sent.name) headers["Content-Encoding"] = sent.name;

    const match = req.headers["if-none-match"];
    const since = Date.parse(req.headers["if-modified-since"] ?? "");
    if (match ? match.split(",").some((t) => t.trim() === etag || t.trim() === "*")
              : since >= Math.floor(info.mtimeMs / 1000) * 1000) {
      res.writeHead(304, headers).end();
      return;
    }

    let start = 0;
    let end = sent.stat.size - 1;
    let code = 200;
    const range = req.headers.range ? parseRange(req.headers.range, info.size) : null;
    const ifRange = req.headers["if-range"];
    if (range === "unsatisfiable") {
      plain(res, 416, "range not satisfiable", { "Content-Range": `bytes */${info.size}` });
      return;
    }
    if (range && range !== "many" && (!ifRange || ifRange === etag)) {
      ({ start, end } = range);
      code = 206;
      headers["Content-Range"] = `bytes ${start}-${end}/${info.size}`;
    }
    headers["Content-Length"] = end - start + 1;
    if (req.method === "HEAD" || end < start) {
      res.writeHead(code, headers).end();
      return;
    }

    // Wait for a free file slot; a client that leaves meanwhile costs nothing.
    await files.take();
    if (res.destroyed || req.socket.destroyed) {
      files.give();
      return;
    }
    let handle;
    try {
      handle = await open(sent.file, "r");
    } catch (e) {
      files.give();
      log(`cannot open ${sent.file}: ${e.code ?? e.message}`);
      plain(res, 503, "busy, try again", { "Retry-After": "1" });
      return;
    }
    res.writeHead(code, headers);
    // pipeline destroys the stream, and so closes the file, on the end, an abort or an error.
    const stream = createReadStream(null, { fd: handle, start, end, autoClose: true });
    stream.on("close", () => files.give());
    let bytes = 0;
    stream.on("data", (chunk) => (bytes += chunk.length));
    res.on("close", () => {
      stats.served.push({ path, code, encoding: sent.name, bytes });
      if (stats.served.length > 5000) stats.served.shift();
    });
    pipeline(stream, res, (err) => {
      if (err && err.code !== "ERR_STREAM_PREMATURE_CLOSE") log(`${path}: ${err.code ?? err.message}`);
    });
  });
  // Every descriptor beyond the files' share is there for connections.
  server.maxConnections = Math.max(4, spare - Math.floor(spare / 4));
  server.on("clientError", (err, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\n\r\n");
    else socket.destroy();
  });
  server.on("error", (err) => log(`server: ${err.code ?? err.message}`));
  server.stats = stats;
  server.openFiles = () => files.busy;
  return new Promise((resolvePromise, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolvePromise(server));
  });
}
