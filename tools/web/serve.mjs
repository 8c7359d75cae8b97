// Serves the built page: node tools/web/serve.mjs [--network] [FOLDER] [PORT]
// To this machine only (127.0.0.1) unless --network asks for every interface, so that
// phones on the same Wi-Fi reach it; HOST=ADDRESS picks one address instead.
import { existsSync } from "node:fs";
import { networkInterfaces } from "node:os";
import { join } from "node:path";
import { startServer } from "./static_server.mjs";

function fail(text) {
  console.error(`serve: ${text}`);
  console.error("usage: tools/web/serve.sh [--network] [FOLDER] [PORT]");
  process.exit(2);
}

const args = process.argv.slice(2);
const network = args.includes("--network");
const rest = args.filter((a) => a !== "--network");
for (const a of rest) if (a.startsWith("-")) fail(`unknown option ${a}`);
if (rest.length > 2) fail(`too many arguments: ${rest.join(" ")}`);
const folder = rest[0] ?? "build-web/site";
const portText = rest[1] ?? "8080";
if (!/^[0-9]{1,5}$/.test(portText) || Number(portText) > 65535)
  fail(`the port must be a whole number 0..65535, got "${portText}"`);
const port = Number(portText);
if (!existsSync(join(folder, "index.html"))) fail(`no page in ${folder}; build it first with tools/web/build.sh`);
if (network && process.env.HOST) fail("give either --network or HOST, not both");
const host = network ? "0.0.0.0" : (process.env.HOST ?? "127.0.0.1");

let server;
try {
  server = await startServer(folder, { host, port, log: (line) => console.error(`serve: ${line}`) });
} catch (e) {
  fail(`cannot listen on ${host}:${port}: ${e.code ?? e.message}`);
}
const bound = server.address().port;
console.log(`serving ${folder} on ${host}:${bound} (Ctrl+C stops it)`);
if (host === "0.0.0.0") {
  console.log(`  on this machine: http://127.0.0.1:${bound}/`);
  for (const addrs of Object.values(networkInterfaces()))
    for (const a of addrs ?? [])
      if (a.family === "IPv4" && !a.internal) console.log(`  on a phone on this network: http://${a.address}:${bound}/`);
  console.log("  (a phone plays the game at that address; installing it and the offline copy need a secure page:");
  console.log(`   on Android, adb reverse tcp:${bound} tcp:${bound} and http://localhost:${bound}/)`);
} else {
  console.log(`  address: http://${host.includes(":") ? `[${host}]` : host}:${bound}/`);
  if (host === "127.0.0.1" || host === "::1") console.log("  (this machine only; --network serves phones on the same network)");
}
