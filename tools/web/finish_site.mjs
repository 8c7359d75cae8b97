// Turns the linked page (index.html with the one-thread build's index.js, index.wasm and
// index.data, and the threaded build's index-mt.js, .wasm, .worker.js and .data) into the site
// that is served: the big files get names after their content (index.<hash>.wasm, cached for
// a year and never stale; the two builds' data packs are the same bytes and so one file), the
// page names them, the app's manifest and icons are added, the service worker is written for
// this version's file lists, and every compressible file gets its brotli and gzip twin for the
// server to send as they are.
//   node tools/web/finish_site.mjs LINKED_DIR SITE_DIR
import { createHash } from "node:crypto";
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { basename, extname, join, resolve } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const [from, to] = process.argv.slice(2).map((p) => p && resolve(p));
if (!from || !to) {
  console.error("usage: node tools/web/finish_site.mjs LINKED_DIR SITE_DIR");
  process.exit(2);
}
const here = new URL(".", import.meta.url).pathname;
const appDir = join(here, "app");

// The files of each build; the page picks one build, the service worker caches that one.
const builds = {
  one: ["index.js", "index.wasm", "index.data"],
  threads: ["index-mt.js", "index-mt.wasm", "index-mt.worker.js", "index-mt.data"],
};
for (const name of ["index.html", ...builds.one, ...builds.threads])
  if (!existsSync(join(from, name))) {
    console.error(`finish_site: ${join(from, name)} is missing: link the page first`);
    process.exit(1);
  }

const hashOf = (bytes) => createHash("sha256").update(bytes).digest("hex").slice(0, 12);
// No file of an older build lingers in the site; only this script's own files are removed
// (the folder may be one the user named).
mkdirSync(to, { recursive: true });
const ours = /^(index(-mt)?(\.worker)?(\.[0-9a-f]{12})?\.(js|wasm|data)|index\.html|sw\.js|manifest\.webmanifest|icon-[a-z0-9-]+\.png)(\.br|\.gz)?$/;
for (const name of readdirSync(to)) if (ours.test(name)) rmSync(join(to, name));

const renamed = {};
for (const name of [...builds.one, ...builds.threads]) {
  const bytes = readFileSync(join(from, name));
  // The data pack is the same for both builds: one name after its content serves both.
  const hashed = (name === "index-mt.data" ? "index.data" : name).replace(/\.([a-z]+)$/, `.${hashOf(bytes)}.$1`);
  writeFileSync(join(to, hashed), bytes);
  renamed[name] = hashed;
}

// The page loads the hashed script and tells the loader where the other two are.
let html = readFileSync(join(from, "index.html"), "utf8");
const scriptTag = /src="index\.js"/;
const filesMark = "/*@SANDBOX_FILES@*/{}";
if (!scriptTag.test(html) || !html.includes(filesMark)) {
  console.error("finish_site: index.html lacks the loader's script tag or the file table mark (tools/web/shell.html)");
  process.exit(1);
}
html = html.replace(scriptTag, `src="${renamed["index.js"]}"`).replace(filesMark, JSON.stringify(renamed));
writeFileSync(join(to, "index.html"), html);

for (const name of readdirSync(appDir)) copyFileSync(join(appDir, name), join(to, name));

const common = ["index.html", ...readdirSync(appDir)];
const cached = {
  common,
  one: builds.one.map((n) => renamed[n]),
  threads: builds.threads.map((n) => renamed[n]),
};
const everyFile = [...new Set([...common, ...Object.values(renamed)])];
const version = hashOf(Buffer.from(everyFile.map((n) => n + ":" + hashOf(readFileSync(join(to, n)))).join("\n")));
const worker = readFileSync(join(here, "sw.js"), "utf8")
  .replace('"@VERSION@"', JSON.stringify(version))
  .replace("@FILES@", JSON.stringify(cached));
writeFileSync(join(to, "sw.js"), worker);

const compressible = new Set([".html", ".js", ".wasm", ".data", ".json", ".webmanifest"]);
let plain = 0;
let brotli = 0;
// What the server sends of each file: its brotli twin where one is kept.
const sentBytes = new Map();
for (const name of readdirSync(to)) {
  if (!compressible.has(extname(name))) continue;
  const bytes = readFileSync(join(to, name));
  const br = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
              [constants.BROTLI_PARAM_LGWIN]: 24 },
  });
  const gz = gzipSync(bytes, { level: 9 });
  // A twin that saves nothing is left out; the server then sends the file itself.
  if (br.length < bytes.length) writeFileSync(join(to, name + ".br"), br);
  if (gz.length < bytes.length) writeFileSync(join(to, name + ".gz"), gz);
  plain += bytes.length;
  sentBytes.set(name, Math.min(br.length, bytes.length));
  brotli += sentBytes.get(name);
  console.log(`  ${basename(name).padEnd(28)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KB, brotli ${(br.length / 1024).toFixed(0).padStart(6)} KB, gzip ${(gz.length / 1024).toFixed(0).padStart(6)} KB`);
}
console.log(`finish_site: version ${version}: ${(plain / 1048576).toFixed(2)} MB of page files, ${(brotli / 1048576).toFixed(2)} MB with brotli`);
// What a first visit transfers with each build (the page, its icons and manifest included).
for (const [build, files] of Object.entries(cached).filter(([b]) => b !== "common")) {
  const sent = (n) => sentBytes.get(n) ?? statSync(join(to, n)).size;
  const total = [...common, ...files].reduce((sum, n) => sum + sent(n), 0);
  console.log(`finish_site: the ${build === "one" ? "one-thread" : "threaded"} build transfers ${(total / 1048576).toFixed(2)} MB with brotli`);
}
