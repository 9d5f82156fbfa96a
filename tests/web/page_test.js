// The page in headless Chromium: node page_test.js SITE STEREO_SNAPSHOT_JS CHECK
//   frames  frames typed with real key events equal the saved frames of the
//           Linux build (tests/tools/saved_frames.txt), read back from the canvas
//   keys    key events with modifiers give the codes of the key table
//           (key_printer prints each code it receives)
//   save    Save picture downloads the frame's pixels and palette, as
//           stereo-snapshot saves them
//   escape  Escape ends the program; the page offers to start it again
//   fault   an integer division by zero is shown in the fault report's words
//   page    each program named, with buttons named after what they do and
//           only its own keys; the options set on the page; an unknown
//           program answered; buttons inert until the program runs; no timer
//           running while the program waits for a key
"use strict";
const { execFileSync } = require("child_process");
const crypto = require("crypto");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, Browser, KEYS, KEY_OF_CODE, decodePng } = require("./browser.js");

const [site, snapshot, check] = process.argv.slice(2);
const node = path.join(__dirname, "node");

function snapshotPng(args) {
  const file = path.join(os.tmpdir(), "page-test-" + process.pid + ".png");
  execFileSync(node, [snapshot, ...args, "--png", file]);
  const png = decodePng(fs.readFileSync(file));
  fs.unlinkSync(file);
  return png;
}

// The read-back index of each canvas pixel: the lowest palette index of its colour.
function readBack(rgba, palette) {
  const index = new Map();
  for (let i = 255; i >= 0; --i) index.set((palette[3 * i] << 16) | (palette[3 * i + 1] << 8) | palette[3 * i + 2], i);
  const out = Buffer.alloc(rgba.length / 4);
  for (let p = 0; p < out.length; ++p) {
    const colour = (rgba[4 * p] << 16) | (rgba[4 * p + 1] << 8) | rgba[4 * p + 2];
    if (!index.has(colour)) throw new Error("a colour outside the palette at pixel " + p);
    out[p] = index.get(colour);
  }
  return out;
}

function pgmHash(width, height, indices) {
  return crypto.createHash("sha256").update(Buffer.from(`P5\n${width} ${height}\n255\n`)).update(indices).digest("hex");
}

let failures = 0;
function expect(ok, what) {
  if (!ok) {
    console.error("FAIL: " + what);
    ++failures;
  }
}

async function startProgram(browser, base, query) {
  await browser.open(base + "?" + query);
  await browser.until("Number(document.getElementById('screen').dataset.frames) >= 1");
}

// Types codes one at a time, each after the frame before it is finished.
async function typeCodes(browser, codes) {
  for (const code of codes) {
    const frames = await browser.frames();
    await browser.press(KEY_OF_CODE[code]);
    await browser.until(`Number(document.getElementById('screen').dataset.frames) >= ${frames + 1}`);
  }
}

const checks = {
  async frames(browser, base) {
    const { palette } = snapshotPng(["velumira", "--seed", "1"]);
    const lines = fs.readFileSync(path.join(__dirname, "../tools/saved_frames.txt"), "utf8").split("\n");
    // Every frame of the first two seeds whose keys a keyboard types alone
    // (no 0 bytes): every korvelan surface in both modes, with and without
    // the discs, both velumira views, both eye modes.
    let checked = 0;
    const seeds = [];
    for (const line of lines) {
      const [sum, name, seed, keys, option] = line.trim().split(/\s+/);
      if (!sum || sum.startsWith("#")) continue;
      const codes = keys === "-" ? [] : keys.split(",").map(Number);
      if (codes.some((c) => !(c in KEY_OF_CODE))) continue;
      if (!seeds.includes(seed)) seeds.push(seed);
      if (seeds.indexOf(seed) >= 2) continue;
      const query = `program=${name}&seed=${seed}` + (option === "--cross-eyed" ? "&cross-eyed" : "");
      await startProgram(browser, base, query);
      await typeCodes(browser, codes);
      const { width, height, rgba } = await browser.canvas();
      const got = pgmHash(width, height, readBack(rgba, palette));
      expect(got === sum, `${query} keys ${keys}: the canvas is not the saved frame`);
      ++checked;
    }
    console.log(`frames: ${checked} frames read back from the canvas`);
  },

  async keys(browser, base) {
    await browser.open(base + "?program=key_printer");
    await browser.until("document.getElementById('screen').dataset.frames >= 1");
    const Alt = 1, Ctrl = 2, Shift = 8;
    const table = [
      ["a", 0, [97]], ["A", Shift, [65]], ["a", Ctrl, [1]], ["a", Alt, [0, 30]], ["d", Alt, [0, 32]],
      ["b", Ctrl, [2]], ["1", 0, [49]], ["1", Ctrl, [0, 1]], ["1", Alt, [0, 120]],
      ["Enter", 0, [13]], ["Enter", Ctrl, [10]], ["Enter", Alt, [0, 166]], ["Space", 0, [32]],
      ["Space", Alt, [0, 11]], ["Backspace", 0, [8]], ["Backspace", Alt, [0, 14]], ["Tab", 0, [9]],
      ["F1", 0, [0, 59]], ["F1", Shift, [0, 84]], ["F1", Ctrl, [0, 94]], ["F1", Alt, [0, 104]],
      ["F4", Shift, [0, 87]], ["F12", 0, [0, 134]], ["F12", Ctrl, [0, 138]],
      ["ArrowUp", 0, [0, 72]], ["ArrowUp", Ctrl, [0, 141]], ["ArrowLeft", Alt, [0, 155]],
      ["Home", Ctrl, [0, 119]], ["PageDown", 0, [0, 81]], ["Delete", Ctrl, [0, 147]], ["Insert", Alt, [0, 162]],
      ["Numpad7", 0, [55]], ["NumpadHome", 0, [0, 71]], ["NumpadMultiply", Ctrl, [0, 149]],
      ["Shift", Shift, []],
    ];
    for (const [name, modifiers, expected] of table) {
      browser.console = [];
      await browser.press(name, modifiers);
      await browser.press("b");  // a marker after each key's codes: 98
      const start = Date.now();
      while (!browser.console.includes("98") && Date.now() - start < 5000) await new Promise((r) => setTimeout(r, 10));
      const got = browser.console.slice(0, browser.console.indexOf("98")).map(Number);
      expect(JSON.stringify(got) === JSON.stringify(expected),
             `${name} with modifiers ${modifiers}: codes ${JSON.stringify(got)}, not ${JSON.stringify(expected)}`);
    }
    console.log(`keys: ${table.length} key events`);
  },

  async save(browser, base) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "downloads-"));
    await browser.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder }, undefined);
    await startProgram(browser, base, "program=korvelan&seed=5");
    await typeCodes(browser, [13, 32]);
    await browser.evaluate("document.getElementById('save').click()");
    const start = Date.now();
    let files = [];
    while (Date.now() - start < 10000) {
      files = fs.readdirSync(folder).filter((f) => f.endsWith(".png"));
      if (files.length) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    expect(files.length === 1 && /^korvelan-\d{8}-\d{6}\.png$/.test(files[0]), "one download named korvelan-YYYYMMDD-HHMMSS.png: " + files);
    if (files.length) {
      const got = decodePng(fs.readFileSync(path.join(folder, files[0])));
      const want = snapshotPng(["korvelan", "--seed", "5", "--keys", "13,32"]);
      expect(got.width === want.width && got.height === want.height && got.pixels.equals(want.pixels) &&
             got.palette.equals(want.palette), "the download's pixels and palette are stereo-snapshot's");
    }
    expect(Number(await browser.frames()) === 3, "Save picture draws no frame");
    fs.rmSync(folder, { recursive: true, force: true });
    console.log("save: the download equals stereo-snapshot's picture");
  },

  async escape(browser, base) {
    await startProgram(browser, base, "program=velumira");
    const first = await browser.canvas();
    await browser.press("Escape");
    await browser.until("document.getElementById('screen').dataset.ended === 'escape'");
    expect(!(await browser.evaluate("document.getElementById('ended').hidden")), "the page says the program ended");
    expect(/velumira has ended/.test(await browser.evaluate("document.getElementById('ended-text').textContent")),
           "the page names the end");
    const framesAtEnd = await browser.frames();
    await browser.press("x");
    await new Promise((r) => setTimeout(r, 100));
    expect((await browser.frames()) === framesAtEnd, "no frame after Escape");
    // Start again: the same options, a new seed from the clock.
    await browser.evaluate("document.getElementById('restart').click()");
    await new Promise((r) => setTimeout(r, 200));
    await browser.until("document.getElementById('screen').dataset.frames == 1 && !document.getElementById('screen').dataset.ended");
    const again = await browser.canvas();
    expect(!again.rgba.equals(first.rgba), "started again with a new seed, a new texture");
    console.log("escape: ended and started again");
  },

  async fault(browser, base) {
    await startProgram(browser, base, "program=fault_page");
    await browser.press("x");
    await browser.until("document.getElementById('screen').dataset.ended === 'fault'");
    const report = await browser.evaluate("document.getElementById('fault-report').textContent");
    expect(/^Runtime error 200 at \$([0-9A-F]{8})\r\n  \$\1\r\n(  \$[0-9A-F]{8}\r\n)*\r\n$/.test(report),
           "the fault report: " + JSON.stringify(report));
    console.log("fault: " + JSON.stringify(report.split("\r\n")[0]));
  },
};

checks.page = async (browser, base) => {
  const text = (selector) => browser.evaluate(`[...document.querySelectorAll(${JSON.stringify(selector)})].map((e) => e.textContent.trim()).join("|")`);
  // Timers started by the page, counted from before its scripts run.
  await browser.send("Page.addScriptToEvaluateOnNewDocument", { source: `
    window.timersStarted = 0;
    const setTimeoutBefore = window.setTimeout;
    window.setTimeout = function (...args) { ++window.timersStarted; return setTimeoutBefore.apply(this, args); };` });
  const named = {
    velumira: ["Depth view a", "New texture any key"],
    korvelan: ["Next surface Enter", "Shift colours Space", "Guide discs a"],
  };
  for (const [program, buttons] of Object.entries(named)) {
    await browser.open(base + "?program=" + program);
    // Until the program runs, its buttons are there but do nothing.
    await browser.until("document.querySelectorAll('#buttons button').length > 0");
    const early = await browser.evaluate(`(() => {
      const running = document.getElementById("screen").dataset.running === "1";
      const all = [...document.querySelectorAll("#buttons button")];
      // Every button but Quit: a running program would end.
      for (const b of all) if (b.dataset.key !== "27") b.click();
      return [running, all.every((b) => b.disabled)];
    })()`);
    expect(early[0] || early[1], `${program}: buttons enabled before the program runs`);
    await browser.until("Number(document.getElementById('screen').dataset.frames) >= 1");
    await new Promise((r) => setTimeout(r, 100));
    expect(!(await browser.evaluate("document.getElementById('screen').dataset.ended")), `${program}: a click while loading ended it`);
    expect((await text("#program-name")) === program, `${program}: the page does not name it`);
    const labels = (await text("#buttons button")).replace(/\s+/g, " ").split("|");
    for (const b of buttons) expect(labels.includes(b), `${program}: no button "${b}" in ${labels.join(", ")}`);
    const other = program === "velumira" ? "korvelan" : "velumira";
    expect(!(await text("#keys th")).includes(other), `${program}: the keys table lists ${other}'s keys`);
    // Waiting for a key, the page runs no timer.
    const started = await browser.evaluate("window.timersStarted");
    await new Promise((r) => setTimeout(r, 500));
    const more = (await browser.evaluate("window.timersStarted")) - started;
    expect(more <= 2, `${program}: ${more} timers started in 0.5 s of waiting for a key`);
    // A button press still draws the next frame.
    const frames = await browser.frames();
    await browser.evaluate("document.querySelector('#buttons [data-key=\"13\"]').click()");
    await browser.until(`Number(document.getElementById('screen').dataset.frames) > ${frames}`);
  }
  // The options form starts the program again with its options.
  await browser.evaluate(`(() => {
    document.getElementById("option-seed").value = "7";
    document.getElementById("option-scale").value = "2";
    document.getElementById("option-cross-eyed").checked = true;
    document.getElementById("options").requestSubmit();
  })()`);
  await browser.until("location.search.includes('seed=7') && Number(document.getElementById('screen').dataset.frames) >= 1");
  const search = await browser.evaluate("location.search");
  expect(/program=korvelan/.test(search) && /scale=2/.test(search) && /cross-eyed/.test(search), "the options form gave " + search);
  // An unknown program is named.
  await browser.open(base + "?program=frobnicate");
  await browser.until("document.getElementById('chooser-message') !== null");
  const message = await browser.evaluate("document.getElementById('chooser-message').hidden ? '' : document.getElementById('chooser-message').textContent");
  expect(/frobnicate/.test(message), "no word for an unknown program: " + JSON.stringify(message));
  console.log("page: programs named, buttons named and inert until loaded, options, unknown program, no timers while waiting");
};

(async () => {
  const server = await serve(site);
  const browser = await Browser.start();
  try {
    await checks[check](browser, server.url);
  } catch (error) {
    console.error("FAIL: " + (error.stack || error));
    ++failures;
  } finally {
    await browser.stop();
    server.stop();
  }
  process.exit(failures ? 1 : 0);
})();
