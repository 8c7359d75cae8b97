// Serves the built page to this machine and to phones on the same network:
// node tools/web/serve.mjs [FOLDER] [PORT]
import { networkInterfaces } from "node:os";
import { startServer } from "./static_server.mjs";

const folder = process.argv[2] ?? "build-web/site";
const port = Number(process.argv[3] ?? 8080);
const host = process.env.HOST ?? "0.0.0.0";
await startServer(folder, { host, port });
console.log(`serving ${folder} on port ${port} (Ctrl+C stops it)`);
console.log(`  on this machine: http://localhost:${port}/`);
if (host === "0.0.0.0")
  for (const addrs of Object.values(networkInterfaces()))
    for (const a of addrs ?? [])
      if (a.family === "IPv4" && !a.internal) console.log(`  on a phone on this network: http://${a.address}:${port}/`);
