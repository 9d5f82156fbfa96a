// The page's speed in headless Chromium beside stereo-snapshot's native frames:
//   node bench/web_page.js SITE NATIVE_STEREO_SNAPSHOT [SCREENSHOT.png]
// first frame: from the page's start to the first finished frame, in a browser
// that has already shown both programs once (the first page a freshly started
// headless Chromium opens takes about half a second longer, whatever the
// program, which a browser in use has behind it); frames: 30
// keys queued at once (as the page's buttons queue them), the mean time
// between finished frames; native: the same frames by the native
// stereo-snapshot (give the Release build's: the fastest), per frame. Sizes: each program's files
// gzipped.
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { serve, Browser } = require("../tests/web/browser.js");

const [site, native, screenshot] = process.argv.slice(2);
const cases = [["velumira", "Space"], ["korvelan", "Enter"]];
const codes = { Space: 32, Enter: 13 };

function nativeFrameMs(program, code, keys) {
  const run = (n) => {
    const start = process.hrtime.bigint();
    execFileSync(native, [program, "--seed", "1", "--keys", Array(n).fill(code).join(","), "--pgm", "/dev/null"]);
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  run(1);
  return (run(keys + 1) - run(1)) / keys;
}

(async () => {
  const server = await serve(site);
  const browser = await Browser.start();
  for (const [program] of cases) {
    await browser.open(server.url + "?program=" + program + "&seed=1");
    await browser.until("window.frameTimes && window.frameTimes.length >= 1");
  }
  for (const [program, key] of cases) {
    const size = ["js", "wasm"].reduce((sum, s) => sum + zlib.gzipSync(fs.readFileSync(path.join(site, program + "." + s)), { level: 9 }).length, 0);
    await browser.open(server.url + "?program=" + program + "&seed=1");
    await browser.until("window.frameTimes && window.frameTimes.length >= 1");
    const first = await browser.evaluate("window.frameTimes[0]");
    const keys = 30;
    // The keys queued at once, as the page's buttons queue them: key events
    // sent one at a time through the DevTools protocol reach the page only
    // when the program gives the browser a turn (every 12 ms of drawing), so
    // they would time the turns, not the frames.
    await browser.evaluate(`for (let i = 0; i < ${keys}; ++i) Module._web_press_key(${codes[key]})`);
    await browser.until(`window.frameTimes.length >= ${keys + 1}`, 60000);
    const times = await browser.evaluate("window.frameTimes");
    const pageMs = (times[keys] - times[1]) / (keys - 1);
    const nativeMs = nativeFrameMs(program, codes[key], keys);
    console.log(`${program}: first frame ${first.toFixed(0)} ms after the page's start; ` +
      `a frame ${pageMs.toFixed(1)} ms in Chromium, ${nativeMs.toFixed(1)} ms native (${(pageMs / nativeMs).toFixed(2)}x); ` +
      `files ${(size / 1024).toFixed(0)} KB gzipped`);
    if (screenshot && program === "velumira") {
      const { data } = await browser.send("Page.captureScreenshot", { format: "png" });
      fs.writeFileSync(screenshot, Buffer.from(data, "base64"));
    }
  }
  await browser.stop();
  server.stop();
})();
