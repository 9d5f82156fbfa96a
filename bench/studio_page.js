// The studio's speed in headless Chromium beside the native tool, in one run:
//   node bench/studio_page.js SITE NATIVE_STEREOGRAM [SCREENSHOT.png]
// make: a 1920 x 1080 depth map, from choosing the file on the page to the
// stereogram shown, against the native `stereogram make` as a whole process
// (read, make, write); slider: a 1280 x 720 map's far distance moved, from the
// input event to the new picture shown (median of 15); reveal: a 1920 x 1080
// stereogram, as make; site: every file of SITE gzipped. Times are the best
// of 5 (the median for the slider); the machine's load moves them, the ratios
// less.
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { serve, Browser, encodePng } = require("../tests/web/browser.js");

const [site, native, screenshot] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "studio-bench-"));

function depthMap(width, height) {
  const samples = Buffer.alloc(width * height);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const dx = (x - width / 2) / (height / 2.5), dy = (y - height / 2) / (height / 2.5);
      samples[y * width + x] = Math.round(255 * Math.max(0, 1 - dx * dx - dy * dy)) | (x % 200 < 40 ? 60 : 0);
    }
  const file = path.join(work, `map-${width}x${height}.png`);
  fs.writeFileSync(file, encodePng(width, height, 1, samples));
  return file;
}

function nativeMs(args) {
  let best = Infinity;
  for (let i = 0; i < 5; ++i) {
    const start = process.hrtime.bigint();
    const run = spawnSync(native, args);
    if (run.status !== 0) throw new Error(String(run.stderr));
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
  }
  return best;
}

async function choose(browser, selector, file) {
  const { root } = await browser.send("DOM.getDocument", { depth: 0 });
  const { nodeId } = await browser.send("DOM.querySelector", { nodeId: root.nodeId, selector });
  await browser.send("DOM.setFileInputFiles", { nodeId, files: [file] });
}

async function pageMs(browser, base, selector, file) {
  let best = Infinity;
  for (let i = 0; i < 5; ++i) {
    await browser.open(base + "studio.html?seed=1");
    await browser.until("Number(document.getElementById('result').dataset.done) >= 1");
    const shown = await browser.evaluate("window.shownTimes.length");
    const start = await browser.evaluate("performance.now()");
    await choose(browser, selector, file);
    await browser.until(`window.shownTimes.length > ${shown}`, 120000);
    best = Math.min(best, (await browser.evaluate("window.shownTimes.at(-1)")) - start);
  }
  return best;
}

(async () => {
  const server = await serve(site);
  const browser = await Browser.start();
  await browser.send("DOM.enable");
  try {
    const big = depthMap(1920, 1080);
    const stereogram = path.join(work, "stereogram.png");
    const makeNative = nativeMs(["make", big, "-o", path.join(work, "out.png"), "--seed", "1"]);
    const makePage = await pageMs(browser, server.url, "#depth-map", big);
    console.log(`make 1920 x 1080: ${makePage.toFixed(0)} ms in the page, ${makeNative.toFixed(0)} ms native ` +
                `(${(makePage / makeNative).toFixed(2)}x; goal 3x)`);
    spawnSync(native, ["make", big, "-o", stereogram, "--seed", "1"]);
    const revealNative = nativeMs(["reveal", stereogram, "-o", path.join(work, "depth.png")]);
    const revealPage = await pageMs(browser, server.url, "#stereogram", stereogram);
    console.log(`reveal 1920 x 1080: ${revealPage.toFixed(0)} ms in the page, ${revealNative.toFixed(0)} ms native ` +
                `(${(revealPage / revealNative).toFixed(2)}x; goal 3x)`);

    await browser.open(server.url + "studio.html?seed=1");
    await browser.until("Number(document.getElementById('result').dataset.done) >= 1");
    const done = await browser.evaluate("Number(document.getElementById('result').dataset.done)");
    await choose(browser, "#depth-map", depthMap(1280, 720));
    await browser.until(`Number(document.getElementById('result').dataset.done) > ${done}`, 60000);
    const times = [];
    for (let i = 0; i < 15; ++i) {
      const shown = await browser.evaluate("window.shownTimes.length");
      const start = await browser.evaluate(`(() => {
        const far = document.getElementById("far");
        far.value = ${140 + (i % 2 ? 10 : 0) + i};
        const start = performance.now();
        far.dispatchEvent(new Event("input"));
        return start;
      })()`);
      await browser.until(`window.shownTimes.length > ${shown}`, 60000);
      times.push((await browser.evaluate("window.shownTimes.at(-1)")) - start);
      await browser.until(`Number(document.getElementById('result').dataset.done) > ${done + i + 1}`, 60000);
    }
    times.sort((a, b) => a - b);
    console.log(`slider on 1280 x 720: the new picture in ${times[7].toFixed(0)} ms (median of 15, ` +
                `${times[0].toFixed(0)}–${times[14].toFixed(0)}; goal 100 ms)`);

    let gzipped = 0;
    const walk = (dir) => {
      for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const file = path.join(dir, entry.name);
        if (entry.isDirectory()) walk(file);
        else gzipped += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
      }
    };
    walk(site);
    console.log(`site: ${(gzipped / 1024).toFixed(0)} KB gzipped (goal 1 MB)`);

    if (screenshot) {  // the studio as it opens, for the README
      await browser.open(server.url + "studio.html?seed=2026");
      await browser.until("Number(document.getElementById('result').dataset.done) >= 1");
      const { data } = await browser.send("Page.captureScreenshot", { format: "png" });
      fs.writeFileSync(screenshot, Buffer.from(data, "base64"));
    }
  } finally {
    await browser.stop();
    server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
})();
