// The browser test: Debian's headless Chromium opens the built page in a phone-sized touch
// viewport, waits for the Playground, taps a spawn-menu item and then the ground, drags on the
// touch field while a second finger holds the joystick, and checks through the game's own
// status that the item spawned and the camera turned and moved; a save made by taps survives
// a reload of the page; a replay's clip is recorded from the canvas. The page plays its
// threaded build where it is cross-origin isolated and the one-thread build on a server without
// those headers, at 800x360 and 360x800 CSS px. It saves screenshots.
//   node tools/web/browser_test.mjs [--site DIR] [--out DIR]
// With --shots it only takes screenshots of the page in phone viewports (landscape, portrait);
// with --measure N it runs a heap session N times and prints the frame times: --script NAME
// (default playground_200, 200 crates) and --threads 1,4 (the physics'
// threads, one set of runs each, interleaved; 1 is the one-thread build).
// Skipped, with the reason, only when Chromium cannot start on this machine.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { startServer } from "./static_server.mjs";
import { checks, openSite, optionReader } from "./test_support.mjs";

const argv = process.argv.slice(2);
const option = optionReader(argv);
const site = resolve(option("--site", "build-web/site"));
const outDir = resolve(option("--out", "build-web/browser-test"));
const shotsOnly = argv.includes("--shots");
const measureRuns = Number(option("--measure", "0"));
const measureScript = option("--script", "playground_200");
const measureThreads = option("--threads", "1").split(",").map(Number);
function usage(text) {
  console.error(`browser test: ${text}`);
  process.exit(2);
}
if (!Number.isInteger(measureRuns) || measureRuns < 0 || measureRuns > 100)
  usage(`--measure takes a whole number 0..100, got "${option("--measure")}"`);
if (!/^[A-Za-z0-9_]{1,40}$/.test(measureScript)) usage(`--script takes a packed script's name, got "${measureScript}"`);
if (!measureThreads.every((n) => Number.isInteger(n) && n >= 1 && n <= 8))
  usage(`--threads takes thread counts 1..8 separated by commas, got "${option("--threads")}"`);
mkdirSync(outDir, { recursive: true });

const landscape = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const portrait = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };
const phoneLandscape = { width: 800, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const phonePortrait = { width: 360, height: 800, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };

const tally = checks();
const check = tally.check;

const { server, base, browser } = await openSite(site, "browser test");
// The same site from a server that does not send the cross-origin isolation headers.
const plainServer = await startServer(site, { host: "127.0.0.1", port: 0, isolate: false });
const plainBase = `http://127.0.0.1:${plainServer.address().port}/`;

// `cores` stands in for the browser's navigator.hardwareConcurrency (this machine's otherwise).
async function openGame(viewport, query = "", { from = base, cores = 0 } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (cores > 0) {
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setHardwareConcurrencyOverride", { hardwareConcurrency: cores });
  }
  page.on("console", (m) => { if (process.env.VERBOSE) console.log("  page: " + m.text()); });
  page.on("pageerror", (e) => console.log("  page error: " + e.message));
  await page.goto(from + query, { waitUntil: "load" });
  await page.waitForFunction(() => window.sandbox && window.sandbox.state !== "loading",
                             { timeout: 180000, polling: 200 });
  return page;
}

const status = (page) => page.evaluate(() => window.sandbox.status());
const locate = (page, name) => page.evaluate((n) => window.sandbox.locate(n), name);
const project = (page, p) => page.evaluate((q) => window.sandbox.project(q[0], q[1], q[2]), p);
async function waitFrames(page, n) {
  const start = (await status(page)).frames;
  await page.waitForFunction((f) => window.sandbox.status().frames >= f,
                             { timeout: 60000, polling: 50 }, start + n);
}
const named = (s, name) => s.entities.filter((e) => e.name === name && e.active).length;
const withComponent = (s, type) => s.entities.find((e) => e.active && e.components.includes(type));
const camera = (s) => withComponent(s, "Camera");
const distance = (a, b) => Math.hypot(...a.map((v, i) => v - b[i]));
// Angles in [0, 360): the turn between two readings, whichever way round.
const turn = (a, b) => Math.max(...a.map((v, i) => { const d = Math.abs(v - b[i]) % 360; return Math.min(d, 360 - d); }));

async function shoot(page, name) {
  const file = join(outDir, name);
  await page.screenshot({ path: file });
  console.log(`     screenshot ${file}`);
}

// Touches through the DevTools protocol: real touchstart/move/end events, several fingers.
async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

// Which build a page plays and on how many threads its physics steps: the page's choice
// (sandbox.build, sandbox.threads) and the game's own count.
async function buildOf(page) {
  const chosen = await page.evaluate(() => ({ build: window.sandbox.build, threads: window.sandbox.threads,
                                              isolated: window.crossOriginIsolated }));
  return { ...chosen, stepping: (await status(page)).physicsThreads };
}

// The threaded build where the page is cross-origin isolated and the one-thread build where it
// is not, at phone sizes: each starts the Playground and plays, its physics on the threads the
// page chose.
async function buildChecks() {
  const starts = [
    { what: "an isolated page on 4 cores plays the threaded build on 3", from: base, build: "threads", threads: 3 },
    { what: "a page without the isolation headers plays the one-thread build", from: plainBase, build: "one", threads: 1 },
  ];
  for (const c of starts) {
    // Started in landscape, then turned upright as a phone in the hand.
    const page = await openGame(phoneLandscape, "", { from: c.from, cores: 4 });
    const state = await page.evaluate(() => window.sandbox.state);
    if (state !== "running") {
      check(false, c.what, `${state}: ${await page.evaluate(() => window.sandbox.log.slice(-3).join(" | "))}`);
      await page.close();
      continue;
    }
    for (const size of [phoneLandscape, phonePortrait]) {
      await page.setViewport(size);
      await waitFrames(page, 60);
      const got = await buildOf(page);
      const s = await status(page);
      const errors = (await page.evaluate(() => window.sandbox.log)).filter((l) => /error/i.test(l));
      check(got.build === c.build && got.threads === c.threads && got.stepping === c.threads && s.sceneIndex === 2 &&
            errors.length === 0 && s.screen[0] === Math.round(size.width * 2),
            `${c.what} (${size.width}x${size.height})`,
            `${got.build} build, ${got.threads} asked, physics on ${got.stepping}, isolated ${got.isolated}, ` +
            `scene ${s.sceneIndex}, ${s.screen}${errors.length ? "; " + errors.slice(0, 2).join(" | ") : ""}`);
      await shoot(page, `build-${c.build}-${size.width}x${size.height}.png`);
    }
    await page.close();
  }

  // The page's choice alone (read before the game loads): the cores, the threads parameter
  // and its checks, the isolation.
  const choices = [
    { what: "threads=2 on an isolated page", from: base, query: "?threads=2", cores: 8, build: "threads", threads: 2 },
    { what: "threads=1 on an isolated page takes the one-thread build", from: base, query: "?threads=1", cores: 8,
      build: "one", threads: 1 },
    { what: "two cores leave one for the physics: the one-thread build", from: base, cores: 2, build: "one", threads: 1 },
    { what: "64 cores: at most 8 threads", from: base, cores: 64, build: "threads", threads: 8 },
    { what: "threads=9 is out of range: left out, with a warning", from: base, query: "?threads=9", cores: 4,
      build: "threads", threads: 3, warning: /ignored page parameter threads: a whole number from 1 to 8/ },
    { what: "threads=two is not a number: left out, with a warning", from: base, query: "?threads=two", cores: 4,
      build: "threads", threads: 3, warning: /ignored page parameter threads/ },
    { what: "threads=4 without the isolation headers: one thread, with a warning", from: plainBase, query: "?threads=4",
      cores: 8, build: "one", threads: 1, warning: /threads=4 needs a cross-origin isolated page/ },
  ];
  for (const c of choices) {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setHardwareConcurrencyOverride", { hardwareConcurrency: c.cores });
    const warnings = [];
    page.on("console", (m) => { if (m.type() === "warn") warnings.push(m.text()); });
    await page.goto(c.from + (c.query ?? ""), { waitUntil: "domcontentloaded" });
    const got = await page.evaluate(() => ({ build: window.sandbox.build, threads: window.sandbox.threads,
                                             args: window.Module.arguments.join(" ") }));
    const warned = !c.warning || warnings.some((w) => c.warning.test(w));
    check(got.build === c.build && got.threads === c.threads && got.args.includes(`--physics-threads ${c.threads}`) && warned,
          c.what, `${got.build} build, ${got.threads} thread(s), ${got.args}${warned ? "" : `; warnings ${JSON.stringify(warnings)}`}`);
    await page.close();
  }
}

// The heap session's frame times, for each thread count in turn, interleaved run by run.
async function measure() {
  const runs = Object.fromEntries(measureThreads.map((n) => [n, []]));
  for (let i = 0; i < measureRuns; i++) {
    for (const n of measureThreads) {
      const page = await openGame(landscape, `?script=${measureScript}&frametimes=1&threads=${n}`);
      // Polled from here: one wait in the page would outlast the protocol's own timeout.
      for (let waited = 0; waited < 1200 && (await page.evaluate(() => window.sandbox.state)) === "running"; waited++)
        await new Promise((r) => setTimeout(r, 1000));
      const st = await status(page);
      const t = st.frameTimes;
      const got = await buildOf(page);
      console.log(`run ${i + 1}, ${n} thread(s) (${got.build} build, physics on ${got.stepping}): ` +
                  `${await page.evaluate(() => window.sandbox.state)}, ${named(st, "SmallCrate")} crates, ` +
                  `${st.awakeBodies} of ${st.bodies} bodies awake at the end, median frame ${t.medianFrameMs.toFixed(2)} ms, ` +
                  `physics ${t.medianPhysicsMs.toFixed(2)} ms over ${t.frames} frames`);
      if ((await page.evaluate(() => window.sandbox.state)) !== "finished")
        console.log("     " + (await page.evaluate(() => window.sandbox.log.slice(-3).join(" | "))));
      runs[n].push(t);
      await page.close();
    }
  }
  const median = (v) => v.sort((a, b) => a - b)[Math.floor(v.length / 2)];
  for (const n of measureThreads)
    console.log(`${measureScript}, ${n} thread(s), median of ${runs[n].length} runs: frame ${median(runs[n].map((r) => r.medianFrameMs)).toFixed(2)} ms, physics ${median(runs[n].map((r) => r.medianPhysicsMs)).toFixed(2)} ms`);
}

try {
  if (measureRuns > 0) {
    await measure();
  } else if (shotsOnly) {
    for (const [name, viewport] of [["landscape", landscape], ["portrait", portrait]]) {
      const page = await openGame(viewport);
      await waitFrames(page, 90);
      await shoot(page, `page-${name}.png`);
      await page.close();
    }
  } else {
    await buildChecks();
    const page = await openGame(landscape);
    const cdp = await page.createCDPSession();
    check(await page.evaluate(() => window.sandbox.state) === "running", "the game starts in the page",
          await page.evaluate(() => window.sandbox.state + " " + window.sandbox.log.slice(-3).join(" | ")));
    await waitFrames(page, 30);
    let s = await status(page);
    check(s.sceneIndex === 2, "the Playground is open", `scene ${s.scene} (${s.sceneIndex})`);
    check(s.screen[0] === Math.round(landscape.width * 2) && s.screen[1] === Math.round(landscape.height * 2),
          "the drawing buffer follows the page size and pixel ratio (capped at 2)", `${s.screen}`);

    // A tap on a menu item, then a tap on the ground.
    let item = await locate(page, "Item_Smallcrate");
    if (!item) {
      for (const tab of ["Tab_Props", "Category_props"]) {
        const t = await locate(page, tab);
        if (t) { await page.touchscreen.tap(t.x, t.y); await waitFrames(page, 5); }
      }
      item = await locate(page, "Item_Smallcrate");
    }
    check(item !== null, "the small crate's menu item shows on the page", JSON.stringify(item));
    if (item) {
      const before = named(await status(page), "SmallCrate");
      // (puppeteer's evaluate carries a user gesture, so the audio's wake-up at the first
      // touch is tested in webapp_test.mjs, which reads the page without one.)
      await page.touchscreen.tap(item.x, item.y);
      await waitFrames(page, 6);
      check(named(await status(page), "SmallCrate") === before, "a tap on the menu spawns nothing");
      const ground = await project(page, [8, 0, 6]);
      await page.touchscreen.tap(ground.x, ground.y);
      await waitFrames(page, 10);
      s = await status(page);
      check(named(s, "SmallCrate") === before + 1, "a tap on the ground spawns the crate",
            `${named(s, "SmallCrate")} crate(s), ${s.bodies} bodies`);
    }
    await shoot(page, "playground.png");

    // Two fingers at once: one holds the joystick up, the other drags over the touch field.
    s = await status(page);
    const field = withComponent(s, "FixedTouchField");
    const stick = withComponent(s, "Joystick");
    if (!field) {
      console.log("skip the camera drag: this Playground has no touch field (FixedTouchField)");
    } else {
      const cam0 = camera(s);
      const f = await locate(page, field.name);
      const j = stick ? await locate(page, stick.name) : null;
      const fingers = (dx) => [...(j ? [{ id: 1, x: j.x, y: j.y - 30 }] : []), { id: 2, x: f.x + 120 - dx, y: f.y }];
      await touch(cdp, "touchStart", fingers(0));
      for (let dx = 0; dx <= 240; dx += 20) {
        await touch(cdp, "touchMove", fingers(dx));
        await waitFrames(page, 1);
      }
      await waitFrames(page, 20);
      await touch(cdp, "touchEnd", []);
      await waitFrames(page, 30);
      const cam1 = camera(await status(page));
      check(turn(cam0.rotation, cam1.rotation) > 5, "a drag on the touch field turns the camera",
            `${cam0.rotation.map((v) => v.toFixed(1))} -> ${cam1.rotation.map((v) => v.toFixed(1))}`);
      if (j)
        check(distance(cam0.position, cam1.position) > 0.3, "the joystick held at the same time moves the camera",
              `${cam0.position.map((v) => v.toFixed(2))} -> ${cam1.position.map((v) => v.toFixed(2))}`);
    }
    await shoot(page, "playground-after-drag.png");

    // A save in a slot, by taps, is still there after the page is reloaded.
    const tapNamed = async (p, name) => {
      const at = await locate(p, name);
      check(at !== null, `${name} shows on the page`);
      if (at) { await p.touchscreen.tap(at.x, at.y); await waitFrames(p, 6); }
    };
    const logHas = (p, text) => p.evaluate((t) => window.sandbox.log.some((l) => l.includes(t)), text);
    for (const name of ["TimeToggle", "SaveButton", "Slot01", "SlotsSave"]) await tapNamed(page, name);
    check(await logHas(page, "Saved in slot: 1"), "the Save button saves into the chosen slot");
    // Renaming asks with the page's prompt, where the phone's keyboard comes up.
    page.once("dialog", (d) => d.accept("Castle"));
    await tapNamed(page, "SlotsRename");
    check(await logHas(page, "Renamed slot: 1"), "the slot is renamed through the page's prompt",
          (await page.evaluate(() => window.sandbox.log.slice(-3).join(" | "))));
    await page.waitForFunction(() => window.sandbox.log.some((l) => l.includes("saves: stored by the browser")),
                               { timeout: 30000, polling: 100 }).catch(() => {});
    check(await logHas(page, "saves: stored by the browser"), "the save is stored in the browser's storage");
    await shoot(page, "save-panel.png");
    const crates = named(await status(page), "SmallCrate");
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => window.sandbox && window.sandbox.state === "running",
                               { timeout: 180000, polling: 200 });
    await waitFrames(page, 30);
    for (const name of ["TimeToggle", "SaveButton", "Slot01", "SlotsLoad"]) await tapNamed(page, name);
    await waitFrames(page, 6);
    check(await logHas(page, "Loaded slot: 1"), "after a reload the slot loads",
          (await page.evaluate(() => window.sandbox.log.slice(-3).join(" | "))));
    check(named(await status(page), "SmallCrate") === crates,
          "the reloaded page gets the saved crates back", `${crates} expected`);
    const errors = (await page.evaluate(() => window.sandbox.log)).filter((l) => /error/i.test(l));
    check(errors.length === 0, "the game logged no errors", errors.slice(0, 3).join(" | "));
    // The browser's storage failing (made to fail here) shows on the panel's status line.
    await page.evaluate(() => { window.Module.sbFailStoring = true; });
    if ((await locate(page, "SaveButton")) === null) await tapNamed(page, "TimeToggle");
    for (const name of ["SaveButton", "Slot02", "SlotsSave"]) await tapNamed(page, name);
    await page.waitForFunction(() => window.sandbox.log.some((l) => l.includes("The browser did not keep the save")),
                               { timeout: 30000, polling: 100 }).catch(() => {});
    check(await logHas(page, "The browser did not keep the save: Error: QuotaExceededError"),
          "a save the browser could not store says so on the save panel",
          (await page.evaluate(() => window.sandbox.log.slice(-3).join(" | "))));
    await page.evaluate(() => { window.Module.sbFailStoring = false; });

    // Every other scene of the list opens in the page too (maps not made yet are skipped).
    for (const index of [0, 1, 3, 4]) {
      const other = await openGame(landscape, `?scene=${index}`);
      const log = await other.evaluate(() => window.sandbox.log.join("\n"));
      if ((await other.evaluate(() => window.sandbox.state)) === "failed" && /no scene with index/.test(log)) {
        console.log(`skip scene ${index}: not in this build's scene list`);
        await other.close();
        continue;
      }
      await waitFrames(other, 3);
      const st = await status(other);  // read early: the intro moves on by itself
      await waitFrames(other, 30);
      const bad = (await other.evaluate(() => window.sandbox.log)).filter((l) => /error/i.test(l));
      check(st.sceneIndex === index && bad.length === 0, `scene ${index} opens in the page`,
            `${st.scene} ${bad.slice(0, 2).join(" | ")}`);
      await shoot(other, `scene-${index}.png`);
      await other.close();
    }

    // A replay made into a clip: the page records its canvas and keeps the blob (the test
    // asks it not to hand the blob on to a download or the share sheet).
    const clipPage = await openGame(landscape, "?script=replay_clip");
    await clipPage.evaluate(() => { window.sandbox.keepClips = true; });
    await clipPage.waitForFunction(() => window.sandbox.state !== "running", { timeout: 180000, polling: 250 });
    // The recorder hands its blob over a moment after it stops.
    await clipPage.waitForFunction(() => window.sandbox.lastClip || window.sandbox.state !== "finished",
                                   { timeout: 20000, polling: 100 }).catch(() => {});
    const clip = await clipPage.evaluate(() => ({
      state: window.sandbox.state,
      size: window.sandbox.lastClip ? window.sandbox.lastClip.size : 0,
      type: window.sandbox.lastClip ? window.sandbox.lastClip.type : "",
      log: window.sandbox.log.slice(-3).join(" | "),
    }));
    check(clip.state === "finished" && clip.size > 0, "a replay's clip is recorded from the canvas",
          `${clip.state}, ${clip.size} bytes of ${clip.type || "nothing"}; ${clip.log}`);
    await clipPage.close();

    // Without WebGL 2 the page says so instead of failing silently.
    const bare = await browser.newPage();
    await bare.evaluateOnNewDocument(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : original.call(this, kind, ...rest);
      };
    });
    await bare.goto(base, { waitUntil: "load" });
    const message = await bare.$eval("#status", (e) => e.textContent);
    check(/WebGL 2/.test(message) && (await bare.evaluate(() => window.sandbox.state)) === "no-webgl2",
          "without WebGL 2 the page says what is missing", message.slice(0, 60));
  }
} catch (e) {
  check(false, "the browser test ran to its end", e.message.split("\n")[0]);
} finally {
  await browser.close();
  server.close();
  plainServer.close();
}
if (!shotsOnly && !measureRuns) console.log(`browser: ${tally.passed} passed, ${tally.failed} failed`);
process.exit(tally.failed === 0 ? 0 : 1);
