// Turns the linked page (index.html, index.js, index.wasm, index.data) into the site that is
// served: the three big files get names after their content (index.<hash>.wasm, cached for a
// year and never stale), the page names them, the app's manifest and icons are added, the
// service worker is written for this version's file list, and every compressible file gets
// its brotli and gzip twin for the server to send as they are.
//   node tools/web/finish_site.mjs LINKED_DIR SITE_DIR
import { createHash } from "node:crypto";
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { basename, extname, join, resolve } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const [from, to] = process.argv.slice(2).map((p) => p && resolve(p));
if (!from || !to) {
  console.error("usage: node tools/web/finish_site.mjs LINKED_DIR SITE_DIR");
  process.exit(2);
}
const here = new URL(".", import.meta.url).pathname;
const appDir = join(here, "app");

for (const name of ["index.html", "index.js", "index.wasm", "index.data"])
  if (!existsSync(join(from, name))) {
    console.error(`finish_site: ${join(from, name)} is missing: link the page first`);
    process.exit(1);
  }

const hashOf = (bytes) => createHash("sha256").update(bytes).digest("hex").slice(0, 12);
// No file of an older build lingers in the site; only this script's own files are removed
// (the folder may be one the user named).
mkdirSync(to, { recursive: true });
const ours = /^(index(\.[0-9a-f]{12})?\.(js|wasm|data)|index\.html|sw\.js|manifest\.webmanifest|icon-[a-z0-9-]+\.png)(\.br|\.gz)?$/;
for (const name of readdirSync(to)) if (ours.test(name)) rmSync(join(to, name));

const renamed = {};
for (const name of ["index.js", "index.wasm", "index.data"]) {
  const bytes = readFileSync(join(from, name));
  const hashed = name.replace(/\.([a-z]+)$/, `.${hashOf(bytes)}.$1`);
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

const cached = ["index.html", ...Object.values(renamed), ...readdirSync(appDir)];
const version = hashOf(Buffer.from(cached.map((n) => n + ":" + hashOf(readFileSync(join(to, n)))).join("\n")));
const worker = readFileSync(join(here, "sw.js"), "utf8")
  .replace('"@VERSION@"', JSON.stringify(version))
  .replace("@FILES@", JSON.stringify(cached));
writeFileSync(join(to, "sw.js"), worker);

const compressible = new Set([".html", ".js", ".wasm", ".data", ".json", ".webmanifest"]);
let plain = 0;
let brotli = 0;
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
  brotli += Math.min(br.length, bytes.length);
  console.log(`  ${basename(name).padEnd(28)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KB, brotli ${(br.length / 1024).toFixed(0).padStart(6)} KB, gzip ${(gz.length / 1024).toFixed(0).padStart(6)} KB`);
}
console.log(`finish_site: version ${version}: ${(plain / 1048576).toFixed(2)} MB of page files, ${(brotli / 1048576).toFixed(2)} MB with brotli`);
