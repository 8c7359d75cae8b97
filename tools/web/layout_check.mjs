// The layout check in the browser: headless Chromium opens the built page at phone sizes
// (800x360 and 360x800 CSS px at devicePixelRatio 3), reaches the main menu, the map
// selection and every map with its spawn menu open and folded (each map in English and in
// Russian, whose words run longer), and asks
// the game's own layout check that every shown button is thumb-sized, inside the safe area
// and clear of the others and of the banner, and that every label fits. It saves a
// screenshot of each screen and prints the HUD's share of the screen.
//   node tools/web/layout_check.mjs [--site DIR] [--out DIR]
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { checks, openSite, optionReader } from "./test_support.mjs";

const option = optionReader(process.argv.slice(2));
const site = resolve(option("--site", "build-web/site"));
const outDir = resolve(option("--out", "build-web/layout-check"));
mkdirSync(outDir, { recursive: true });

const viewports = {
  "800x360": { width: 800, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
  "360x800": { width: 360, height: 800, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
};
// The game's check covers the menu entries' pictures too (the classic map's among them).
// Each page: its scene, then the screens reached from it by taps, at each viewport in turn
// (the page is resized, the game follows, as a phone turned in the hand).
const pages = [
  { scene: 1, screens: [{ name: "main_menu", taps: [] }, { name: "map_selection", taps: ["StartButton"] },
                        { name: "main_menu_back", taps: ["BackButton"] }] },
  { scene: 2, langs: ["en", "ru"], screens: [{ name: "playground_open", taps: [] }, { name: "playground_folded", taps: ["MenuToggle"] },
                        { name: "playground_unfolded", taps: ["MenuToggle"] },
                        { name: "playground_rope_hint", taps: ["Tab_Tools", "NextPage", "Item_Rope"],
                          after: ["Item_Rope", "PrevPage"] },
                        { name: "playground_options", taps: ["OptionsButton"], after: ["Close"] },
                        { name: "playground_time_bar", taps: ["TimeToggle"], after: ["TimeToggle"] },
                        { name: "playground_save_panel", taps: ["TimeToggle", "SaveButton", "Slot02"],
                          after: ["SlotsClose", "TimeToggle"] }] },
  { scene: 3, langs: ["en", "ru"], screens: [{ name: "yard_open", taps: [] }, { name: "yard_folded", taps: ["MenuToggle"] },
                        { name: "yard_unfolded", taps: ["MenuToggle"] }] },
  { scene: 4, langs: ["en", "ru"], screens: [{ name: "classic", taps: [] }] },
];

const tally = checks();
const check = tally.check;

const { server, base, browser } = await openSite(site, "layout check");

async function frames(page, n) {
  const start = await page.evaluate(() => window.sandbox.status().frames);
  await page.waitForFunction((f) => window.sandbox.status().frames >= f,
                             { timeout: 60000, polling: 50 }, start + n);
}

async function checkScreen(page, screen, where) {
  for (const name of screen.taps) {
    const at = await page.evaluate((n) => window.sandbox.locate(n), name);
    if (!at) {
      check(false, `${screen.name} ${where}: ${name} is shown`);
      return;
    }
    await page.touchscreen.tap(at.x, at.y);
    await frames(page, 3);
  }
  const report = await page.evaluate(() => window.sandbox.layout());
  check(report && report.faults.length === 0,
        `${screen.name} ${where}: controls thumb-sized, inside the safe area, clear of each other and the banner; labels fit`,
        report ? report.faults.slice(0, 5).join(" | ") : "no report");
  if (report)
    console.log(`     HUD coverage ${(report.hudCoverage * 100).toFixed(1)} % at ${report.pixelsPerCssPx} px per CSS px`);
  await page.screenshot({ path: join(outDir, `${screen.name}_${where.replace(" ", "_")}.png`) });
  // The menu keeps its page and armed tool across viewports: put back what the taps changed.
  for (const name of screen.after ?? []) {
    const at = await page.evaluate((n) => window.sandbox.locate(n), name);
    if (!at) {
      check(false, `${screen.name} ${where}: ${name} is shown to undo the screen's taps`);
      return;
    }
    await page.touchscreen.tap(at.x, at.y);
    await frames(page, 3);
  }
}

try {
  for (const { scene, screens, langs = ["en"] } of pages) for (const lang of langs) {
    const page = await browser.newPage();
    page.on("pageerror", (e) => console.log("  page error: " + e.message));
    await page.setViewport(viewports["800x360"]);
    await page.goto(`${base}?scene=${scene}&lang=${lang}`, { waitUntil: "load" });
    await page.waitForFunction(() => window.sandbox && window.sandbox.state !== "loading",
                               { timeout: 180000, polling: 200 });
    // A map's banner arrives after its load latency: the layout is checked with it shown.
    if (scene > 1)
      await page.waitForFunction(() => window.sandbox.status().entities.some((e) => e.name === "AdBanner"),
                                 { timeout: 120000, polling: 500 });
    await frames(page, 3);
    for (const [vpName, viewport] of Object.entries(viewports)) {
      await page.setViewport(viewport);
      await frames(page, 3);
      for (const screen of screens) await checkScreen(page, screen, `${vpName} ${lang}`);
    }
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`layout check: ${tally.passed} passed, ${tally.failed} failed`);
process.exit(tally.failed ? 1 : 0);
