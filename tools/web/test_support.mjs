// What the browser tests share: reading their command-line options, counting their checks and
// starting Chromium.
import puppeteer from "puppeteer-core";
import { startServer } from "./static_server.mjs";

// `option("--site", fallback)`: the value after the name, or the fallback.
export function optionReader(argv) {
  return (name, fallback) => {
    const i = argv.indexOf(name);
    return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
  };
}

// Prints each check as it comes ("ok" or "FAIL", what, the detail) and counts them.
export function checks() {
  const count = { passed: 0, failed: 0 };
  count.check = (ok, what, detail = "") => {
    if (ok) count.passed++;
    else count.failed++;
    console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  };
  return count;
}

// Debian's Chromium (CHROMIUM overrides the path), headless, with software WebGL 2 (SwiftShader
// through ANGLE): CI machines have no GPU.
export const chromiumPath = process.env.CHROMIUM ?? "/usr/bin/chromium";
export function launchChromium() {
  return puppeteer.launch({
    executablePath: chromiumPath,
    headless: "new",
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--disable-dev-shm-usage"],
    timeout: 60000,
  });
}

// Serves `site` on a free loopback port and starts Chromium for a test named `name`; a browser
// that cannot start fails the test. { server, base, browser }.
export async function openSite(site, name, { isolate = true } = {}) {
  const server = await startServer(site, { host: "127.0.0.1", port: 0, isolate });
  const base = `http://127.0.0.1:${server.address().port}/`;
  try {
    return { server, base, browser: await launchChromium() };
  } catch (e) {
    console.log(`${name}: Chromium cannot start (${chromiumPath}): ${e.message.split("\n")[0]}`);
    server.close();
    process.exit(1);
  }
}
