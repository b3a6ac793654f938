// The browser build in Debian's chromium, headless, as a player meets it: the page
// reaches the main menu; a mission is started with the mouse and flown with the keys,
// then left by "Iziet", and its recording is taken out of the browser's storage; a
// profile is chosen and is still chosen after a reload. Usage:
//   node tests/web/page.mjs ADDRESS OUTPUT_FOLDER
// The recording and the photos go to OUTPUT_FOLDER; a line per check goes to stdout,
// and the exit status says whether all passed.
import puppeteer from "puppeteer-core";
import fs from "fs";
import path from "path";

const [address, outFolder] = process.argv.slice(2);
const dataFolder = "/home/web_user/.config/korvala";
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let failed = false;
const check = (ok, what) => {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}`);
  if (!ok) failed = true;
};

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 700 });
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));

  // Loaded: the package is in and the game's files are read from the storage.
  const load = async () => {
    const start = Date.now();
    await page.goto(address);
    await page.waitForFunction(() => window.korvalaReady === true, { timeout: 30000 });
    return Date.now() - start;
  };
  const box = async () => (await page.$("#canvas")).boundingBox();
  const click = async (x, y) => {
    const b = await box();
    const px = b.x + (x * b.width) / 800, py = b.y + (y * b.height) / 600;
    await page.mouse.move(px, py);
    await sleep(150);
    await page.mouse.click(px, py);
    await sleep(400);
  };
  // The intro ends at a click; a click where the main menu has nothing to press is
  // repeated, so that one taken before the game listens does not matter.
  const skipIntro = async () => {
    for (let i = 0; i < 5; ++i) await click(100, 500);
  };
  const readFile = (name) =>
    page.evaluate((p) => { try { return Array.from(FS.readFile(p)); } catch (e) { return null; } }, name);

  const loadMs = await load();
  await skipIntro();
  await page.screenshot({ path: path.join(outFolder, "menu.png") });
  check(errors.length === 0, `the page loads the game in ${loadMs} ms without an error`);

  // A mission: "Sākt", the first mail's first answer, the launch; flown for eight seconds.
  await click(575, 245);
  await click(400, 410);
  await click(700, 560);
  await page.keyboard.down("Space");
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.down("ArrowLeft");
    await sleep(1000);
    await page.keyboard.up("ArrowLeft");
    await page.keyboard.down("ArrowRight");
    await sleep(1000);
    await page.keyboard.up("ArrowRight");
  }
  await page.keyboard.up("Space");
  await page.screenshot({ path: path.join(outFolder, "mission.png") });
  await page.keyboard.press("Escape");  // paused: the main menu
  await sleep(500);
  await click(575, 455);  // "Iziet": the game ends, everything saved
  await page.waitForFunction(() => document.getElementById("again") !== null, { timeout: 10000 });
  const replays = await page.evaluate((d) => {
    try { return FS.readdir(d + "/replays").filter((n) => n.endsWith(".kvr")); } catch (e) { return []; }
  }, dataFolder);
  check(replays.length === 1, `the mission's recording is in the browser's storage (${replays.join(", ")})`);
  if (replays.length === 1) {
    const bytes = await readFile(`${dataFolder}/replays/${replays[0]}`);
    fs.writeFileSync(path.join(outFolder, "browser.kvr"), Buffer.from(bytes));
  }

  // A profile chosen, the page reloaded: still chosen.
  await load();
  await skipIntro();
  await click(575, 355);  // "Profili"
  const savesBefore = await page.evaluate(() => window.korvalaStorage().saves);
  await click(500, 230);  // the third profile
  await page.screenshot({ path: path.join(outFolder, "profile.png") });
  // The page writes its storage as soon as the game has written the file.
  await page.waitForFunction(
    (before) => { const s = window.korvalaStorage(); return s.saves > before && !s.busy; },
    { timeout: 10000 }, savesBefore);
  await load();
  const config = Buffer.from((await readFile(`${dataFolder}/config.ini`)) || []).toString("latin1");
  check(/^profils\s*=\s*3\s*$/im.test(config),
        `the chosen profile is still chosen after a reload (config.ini: ${JSON.stringify(config)})`);
  check(errors.length === 0, `no error on the page${errors.length ? ": " + errors.join("; ") : ""}`);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
