// Frames in the browser as a player sees them: the page in Debian's chromium, headless,
// a mission started with the mouse and flown with the trigger held for SECONDS; reports
// the game's own counts (frames handed over and presented a second, every five seconds)
// and the CPU of chromium's processes over the same time. Run by hand against a served
// build (scripts/web --serve), from tests/web where puppeteer-core is installed:
//   node ../../bench/web_fps.mjs http://127.0.0.1:8080/ [SECONDS]
import { createRequire } from "module";
import fs from "fs";

const require = createRequire(process.cwd() + "/");
const puppeteer = require("puppeteer-core");
const [address, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || 20);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// CPU seconds of a process and its descendants, from /proc.
function cpuOfTree(pid) {
  const tick = 100;  // USER_HZ on Linux
  let total = 0;
  const children = (p) => {
    try {
      return fs.readFileSync(`/proc/${p}/task/${p}/children`, "utf8").trim().split(/\s+/).filter(Boolean);
    } catch (e) {
      return [];
    }
  };
  const walk = (p) => {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      total += (Number(fields[11]) + Number(fields[12])) / tick;
    } catch (e) {
      return;
    }
    for (const c of children(p)) walk(c);
  };
  walk(pid);
  return total;
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
});
const page = await browser.newPage();
await page.setViewport({ width: 1000, height: 700 });
const stats = [];
page.on("console", (m) => {
  if (m.text().startsWith("Korvala frames:")) stats.push(m.text());
});
await page.goto(address + (address.includes("?") ? "&" : "?") + "stats");
await page.waitForFunction(() => window.korvalaReady === true, { timeout: 30000 });
const box = await (await page.$("#canvas")).boundingBox();
const click = async (x, y) => {
  const px = box.x + (x * box.width) / 800, py = box.y + (y * box.height) / 600;
  await page.mouse.move(px, py);
  await sleep(150);
  await page.mouse.click(px, py);
  await sleep(400);
};
await sleep(1000);
await click(400, 300);
await click(575, 245);
await click(400, 410);
await click(700, 560);
await page.keyboard.down("Space");
await sleep(1000);
stats.length = 0;
const cpu0 = cpuOfTree(browser.process().pid), t0 = Date.now();
await sleep(seconds * 1000);
const cpu1 = cpuOfTree(browser.process().pid), t1 = Date.now();
await page.keyboard.up("Space");
for (const line of stats) console.log(line);
console.log(`chromium CPU: ${(((cpu1 - cpu0) / ((t1 - t0) / 1000)) * 100).toFixed(0)}% of one core over ${((t1 - t0) / 1000).toFixed(1)} s`);
await browser.close();
