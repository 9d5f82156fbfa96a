// The studio page in headless Chromium: node studio_test.js SITE STEREOGRAM CHECK
// STEREOGRAM is the tool to compare with (the native build's, or the web
// build's for node, ending in .js). Files are set on the page's inputs through
// the DevTools protocol, and the download's pixels compared with the tool's
// file for the same pictures and options.
//   make      a table of depth maps (PNG 8 and 16-bit, PGM, JPEG, alpha) and of
//             option sets from the address
//   controls  each control changes the picture as its option does
//   reveal    a stereogram revealed, wall- and cross-eyed, strip and ray; a JPEG's note
//   hostile   refused files give the tool's line in data-error, and the studio
//             goes on with the next file
//   busy      the page answers while a 4096 x 4096 stereogram is made
//   text      a typed word and a built-in map are made into stereograms
//   animation several maps chosen at once are made into an animation that
//             plays (pause, step), and its animated PNG download has the
//             tool's frames (split by Debian's apngdis)
//   narrow    on a 400 px wide phone the pages do not overflow sideways: the
//             picture scrolls in its frame, at one picture pixel a device pixel
"use strict";
const { execFileSync, spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, Browser, decodePngRgba, encodePng } = require("./browser.js");

const [site, tool, check] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "studio-test-"));

// The tool itself: native, or the web build's under node.
function runTool(args) {
  const command = tool.endsWith(".js") ? path.join(__dirname, "node") : tool;
  const argv = tool.endsWith(".js") ? [tool, ...args] : args;
  return spawnSync(command, argv, { encoding: "buffer" });
}
function toolPng(args) {
  const out = path.join(work, "tool-out.png");
  const run = runTool([...args, "-o", out]);
  if (run.status !== 0) throw new Error("stereogram " + args.join(" ") + ": " + run.stderr);
  return decodePngRgba(fs.readFileSync(out));
}
function toolError(args) {
  const run = runTool([...args, "-o", path.join(work, "refused.png")]);
  if (run.status !== 2) throw new Error("stereogram " + args.join(" ") + " was not refused");
  return run.stderr.toString().trim().replace(/^stereogram: /, "");
}

let failures = 0;
function expect(ok, what) {
  if (!ok) {
    console.error("FAIL: " + what);
    ++failures;
  }
}

// Test pictures, written here: depth maps of a few shapes in each format.
function shape(width, height, x, y) {
  const dx = (x - width / 2) / (height / 3), dy = (y - height / 2) / (height / 3);
  const dome = Math.max(0, 1 - dx * dx - dy * dy);
  return x > width * 0.15 && x < width * 0.3 && y > height * 0.2 && y < height * 0.8 ? 0.8 : dome;
}
function depthSamples(width, height, channels, wide) {
  const bytesPerSample = wide ? 2 : 1;
  const out = Buffer.alloc(width * height * channels * bytesPerSample);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const v = shape(width, height, x, y);
      const i = (y * width + x) * channels;
      for (let c = 0; c < channels; ++c) {
        const alpha = (channels === 2 || channels === 4) && c === channels - 1;
        const sample = alpha ? (x < width * 0.1 ? 0 : 1) : v;
        if (wide) out.writeUInt16BE(Math.round(sample * 65535), 2 * (i + c));
        else out[i + c] = Math.round(sample * 255);
      }
    }
  }
  return out;
}
function writeFixture(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  return file;
}
const W = 320, H = 180;
const maps = {
  grey8: writeFixture("grey8.png", encodePng(W, H, 1, depthSamples(W, H, 1, false))),
  grey16: writeFixture("grey16.png", encodePng(W, H, 1, depthSamples(W, H, 1, true), true)),
  rgba: writeFixture("rgba.png", encodePng(W, H, 4, depthSamples(W, H, 4, false))),
  pgm: writeFixture("map.pgm", Buffer.concat([Buffer.from(`P5\n${W} ${H}\n255\n`), depthSamples(W, H, 1, false)])),
  jpeg: path.join(__dirname, "fixtures", "ring-and-dome.jpg"),
};
const texture = writeFixture("texture.png", encodePng(24, 16, 3, (() => {
  const b = Buffer.alloc(24 * 16 * 3);
  for (let i = 0; i < b.length; ++i) b[i] = (i * 37 + (i >> 5) * 11) & 255;
  return b;
})()));

async function doneCount(browser) {
  return Number(await browser.evaluate("document.getElementById('result').dataset.done"));
}
// Sets a file on one of the page's file inputs, as a visitor's choice does.
async function choose(browser, selector, file) {
  const { root } = await browser.send("DOM.getDocument", { depth: 0 });
  const { nodeId } = await browser.send("DOM.querySelector", { nodeId: root.nodeId, selector });
  await browser.send("DOM.setFileInputFiles", { nodeId, files: [file] });
}
// Waits for the next result after `before` results; gives its error line.
async function nextResult(browser, before, timeoutMs = 60000) {
  await browser.until(`Number(document.getElementById('result').dataset.done) > ${before}`, timeoutMs);
  return browser.evaluate("document.getElementById('result').dataset.error");
}
// The download's file, fetched from its link.
async function downloadedBytes(browser) {
  const base64 = await browser.evaluate(`(async () => {
    const bytes = new Uint8Array(await (await fetch(document.getElementById("download").href)).arrayBuffer());
    let s = "";
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  })()`);
  return Buffer.from(base64, "base64");
}
// The download's PNG, decoded.
async function downloaded(browser) {
  return decodePngRgba(await downloadedBytes(browser));
}
function samePixels(a, b) {
  return a.width === b.width && a.height === b.height && a.rgba.equals(b.rgba);
}
async function openStudio(browser, base, query = "") {
  await browser.open(base + "studio.html" + (query ? "?" + query : ""));
  await browser.until("document.body.dataset.ready === '1' && Number(document.getElementById('result').dataset.done) >= 1");
}
// The command line's words for an address's options.
function optionsOf(query) {
  const args = [];
  for (const [name, value] of new URLSearchParams(query)) {
    if (["cross-eyed", "invert", "guides"].includes(name)) args.push("--" + name);
    else args.push("--" + name, value);
  }
  return args;
}

const checks = {
  async make(browser, base) {
    const optionSets = ["seed=5", "method=ray&cross-eyed&seed=9", "far=70&near=50&invert&guides&seed=1",
                        "size=400x150&seed=3&method=ray", "seed=77&cross-eyed&far=60"];
    let compared = 0;
    for (const query of optionSets) {
      await openStudio(browser, base, query);
      for (const [kind, file] of Object.entries(maps)) {
        const before = await doneCount(browser);
        await choose(browser, "#depth-map", file);
        const error = await nextResult(browser, before);
        expect(error === "", `${kind} ${query}: refused: ${error}`);
        const want = toolPng(["make", file, ...optionsOf(query)]);
        expect(samePixels(await downloaded(browser), want), `${kind} with ${query}: the download is not the tool's picture`);
        ++compared;
      }
    }
    // A texture as the pattern.
    await openStudio(browser, base, "far=60");
    let before = await doneCount(browser);
    await choose(browser, "#depth-map", maps.grey8);
    await nextResult(browser, before);
    before = await doneCount(browser);
    await choose(browser, "#texture", texture);
    expect((await nextResult(browser, before)) === "", "the texture is refused");
    expect(samePixels(await downloaded(browser), toolPng(["make", maps.grey8, "--far", "60", "--texture", texture])),
           "a textured stereogram is not the tool's");
    console.log(`make: ${compared + 1} downloads equal the tool's pictures`);
  },

  async controls(browser, base) {
    await openStudio(browser, base, "seed=11");
    let before = await doneCount(browser);
    await choose(browser, "#depth-map", maps.grey8);
    await nextResult(browser, before);
    // Each control in turn, with the option it sets on the command line.
    const steps = [
      ["document.getElementById('method').value = 'ray'; document.getElementById('method').dispatchEvent(new Event('change'))", "--method", "ray"],
      ["document.getElementById('cross-eyed').click()", "--cross-eyed", true],
      ["const f = document.getElementById('far'); f.value = 64; f.dispatchEvent(new Event('input'))", "--far", "64"],
      ["const n = document.getElementById('near'); n.value = 40; n.dispatchEvent(new Event('input'))", "--near", "40"],
      ["document.getElementById('invert').click()", "--invert", true],
      ["document.getElementById('guides').click()", "--guides", true],
      ["const w = document.getElementById('width'); w.value = 360; document.getElementById('height').value = 200; w.dispatchEvent(new Event('change'))", "--size", "360x200"],
      ["const s = document.getElementById('seed'); s.value = 4242; s.dispatchEvent(new Event('change'))", "--seed", "4242"],
      ["document.getElementById('wall-eyed').click()", "--cross-eyed", false],
    ];
    const options = new Map([["--seed", "11"]]);
    const args = () => ["make", maps.grey8, ...[...options].flatMap(([k, v]) => (v === true ? [k] : v === false ? [] : [k, v]))];
    let previous = null;
    for (const [action, option, value] of steps) {
      before = await doneCount(browser);
      await browser.evaluate(`(() => { ${action}; })()`);
      expect((await nextResult(browser, before)) === "", action + ": refused");
      options.set(option, value);
      const got = await downloaded(browser);
      expect(samePixels(got, toolPng(args())), `after ${action}: not the tool's picture`);
      expect(!previous || !samePixels(got, previous), `${action} changed nothing`);
      previous = got;
    }
    before = await doneCount(browser);
    await choose(browser, "#texture", texture);
    await nextResult(browser, before);
    options.set("--texture", texture);
    expect(samePixels(await downloaded(browser), toolPng(args())), "the texture control: not the tool's picture");
    console.log(`controls: ${steps.length + 1} controls each give the tool's picture`);
  },

  async reveal(browser, base) {
    await openStudio(browser, base);
    const cases = [[["--seed", "3"], []],
                   [["--seed", "4", "--cross-eyed", "--method", "ray"], ["--cross-eyed", "--method", "ray"]]];
    for (const [makeArgs, revealArgs] of cases) {
      const stereogram = path.join(work, `stereogram-${makeArgs[1]}.png`);
      execToolTo(["make", maps.grey8, ...makeArgs], stereogram);
      if (revealArgs.length) {
        // The box reveals the stereogram already chosen again, at once.
        const clicked = await doneCount(browser);
        await browser.evaluate("document.getElementById('reveal-cross-eyed').click()");
        await nextResult(browser, clicked);
        const chosen = await doneCount(browser);
        await browser.evaluate(
          "const m = document.getElementById('reveal-method'); m.value = 'ray'; m.dispatchEvent(new Event('change'))");
        await nextResult(browser, chosen);
      }
      const before = await doneCount(browser);
      await choose(browser, "#stereogram", stereogram);
      expect((await nextResult(browser, before)) === "", "the stereogram is refused");
      expect(samePixels(await downloaded(browser), toolPng(["reveal", stereogram, ...revealArgs])),
             `reveal ${revealArgs.join(" ")}: not the tool's depth map`);
    }
    // A JPEG reveals poorly: the page says why.
    const jpeg = path.join(__dirname, "fixtures", "ring-and-dome.jpg");
    const before = await doneCount(browser);
    await choose(browser, "#stereogram", jpeg);
    await nextResult(browser, before);
    const said = await browser.evaluate("document.getElementById('studio-status').textContent");
    expect(/is a JPEG/.test(said), "no word on a JPEG's lossy repeats: " + said);
    console.log("reveal: the downloads equal the tool's depth maps; a JPEG is named");
  },

  async hostile(browser, base) {
    await openStudio(browser, base, "seed=1");
    const bad = [
      ["not-a-picture.png", Buffer.from("this is text, not a picture\n"), []],
      ["truncated.png", fs.readFileSync(maps.grey8).subarray(0, 200), []],
      ["huge.pgm", Buffer.from("P5\n100000 100000\n255\n"), []],
      ["narrow.pgm", Buffer.concat([Buffer.from("P5\n40 10\n255\n"), Buffer.alloc(400)]), ["--far", "50"]],
      ["empty.png", Buffer.alloc(0), []],
    ];
    for (const [name, bytes, options] of bad) {
      const file = writeFixture(name, bytes);
      if (options.length) await openStudio(browser, base, "seed=1&far=50");
      const before = await doneCount(browser);
      await choose(browser, "#depth-map", file);
      const error = await nextResult(browser, before);
      const want = toolError(["make", file, ...options]).replace(file, name);
      expect(error === want, `${name}: data-error ${JSON.stringify(error)}, the tool says ${JSON.stringify(want)}`);
      // The studio goes on: the next good file is made.
      const again = await doneCount(browser);
      await choose(browser, "#depth-map", maps.grey8);
      expect((await nextResult(browser, again)) === "", `after ${name}, a good map is refused`);
    }
    console.log(`hostile: ${bad.length} refused files named in the tool's words, and the studio went on`);
  },

  async busy(browser, base) {
    const side = 4096;
    const big = writeFixture("big.pgm", Buffer.concat([Buffer.from(`P5\n${side} ${side}\n255\n`),
                                                      depthSamples(side, side, 1, false)]));
    await openStudio(browser, base, "seed=2&method=ray");
    const before = await doneCount(browser);
    await choose(browser, "#depth-map", big);
    // While the worker makes it, the page answers: a click takes effect and a
    // timer runs, before the picture is done.
    await browser.until("document.getElementById('studio-status').textContent.startsWith('Making')", 5000);
    const answered = await browser.evaluate(`new Promise((resolve) => {
      const box = document.getElementById("invert");
      const was = box.checked;
      box.click();
      setTimeout(() => resolve([box.checked !== was, Number(document.getElementById("result").dataset.done)]), 50);
    })`);
    expect(answered[0], "a click while making did nothing");
    expect(answered[1] === before, "the picture was done before the page could be asked (too small to tell)");
    expect((await nextResult(browser, before, 240000)) === "", "the big map is refused");
    const got = await downloaded(browser);
    expect(got.width === side && got.height === side, `the big stereogram is ${got.width} x ${got.height}`);
    console.log("busy: the page answered while a 4096 x 4096 stereogram was made");
  },

  async text(browser, base) {
    await openStudio(browser, base, "seed=8");
    // The built-in map the page starts with is the ring and dome.
    const ring = path.join(site, "depth-maps", "ring-and-dome.png");
    expect(samePixels(await downloaded(browser), toolPng(["make", ring, "--seed", "8"])), "the first picture is not the ring and dome's");
    let before = await doneCount(browser);
    await browser.evaluate("document.querySelector('[data-map=\"sphere.png\"]').click()");
    await nextResult(browser, before);
    const sphere = path.join(site, "depth-maps", "sphere.png");
    expect(samePixels(await downloaded(browser), toolPng(["make", sphere, "--seed", "8"])), "the sphere is not the tool's");
    before = await doneCount(browser);
    await browser.evaluate("document.getElementById('text').value = 'Hi'; document.getElementById('text-form').requestSubmit()");
    expect((await nextResult(browser, before)) === "", "the text is refused");
    const got = await downloaded(browser);
    // Letters stand out of the background: the picture is not the flat background's.
    const flat = writeFixture("flat.pgm", Buffer.concat([Buffer.from("P5\n960 540\n255\n"), Buffer.alloc(960 * 540)]));
    expect(got.width === 960 && !samePixels(got, toolPng(["make", flat, "--seed", "8"])), "the word made no relief");
    console.log("text: a built-in map and a typed word made into stereograms");
  },
};

// The frames of an animated PNG, by Debian's apngdis, as RGBA.
function apngFrames(file) {
  const folder = fs.mkdtempSync(path.join(work, "frames-"));
  fs.copyFileSync(file, path.join(folder, "a.png"));
  execFileSync("apngdis", ["a.png"], { cwd: folder, stdio: "ignore" });
  return fs.readdirSync(folder).filter((f) => /^apngframe\d+\.png$/.test(f)).sort()
    .map((f) => decodePngRgba(fs.readFileSync(path.join(folder, f))));
}

checks.animation = async (browser, base) => {
  const files = [];
  for (let f = 0; f < 3; ++f) {
    const samples = depthSamples(W, H, 1, false);
    for (let y = 20; y < 60; ++y) for (let x = 40 + 30 * f; x < 80 + 30 * f; ++x) samples[y * W + x] = 255;
    files.push(writeFixture(`frame-${f + 1}.png`, encodePng(W, H, 1, samples)));
  }
  await openStudio(browser, base, "seed=6");
  const before = await doneCount(browser);
  const { root } = await browser.send("DOM.getDocument", { depth: 0 });
  const { nodeId } = await browser.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#depth-map" });
  await browser.send("DOM.setFileInputFiles", { nodeId, files: [files[2], files[0], files[1]] });
  expect((await nextResult(browser, before)) === "", "the animation is refused");
  expect(!(await browser.evaluate("document.getElementById('player').hidden")), "no player for an animation");
  // It plays: the frame shown changes; paused, it stays; Step shows the next.
  const frameShown = () => browser.evaluate("Number(document.getElementById('result').dataset.frame)");
  const first = await frameShown();
  await browser.until(`Number(document.getElementById('result').dataset.frame) !== ${first}`, 5000);
  await browser.evaluate("document.getElementById('pause').click()");
  const paused = await frameShown();
  await new Promise((r) => setTimeout(r, 400));
  expect((await frameShown()) === paused, "the animation went on while paused");
  await browser.evaluate("document.getElementById('step').click()");
  expect((await frameShown()) === (paused + 1) % 3, "Step did not show the next frame");
  // The download: the tool's animated PNG, frame for frame.
  const got = path.join(work, "downloaded.png");
  fs.writeFileSync(got, await downloadedBytes(browser));
  const want = path.join(work, "tool.png");
  execToolTo(["make", ...files, "--seed", "6"], want);
  const gotFrames = apngFrames(got), wantFrames = apngFrames(want);
  expect(gotFrames.length === 3 && wantFrames.length === 3, `frames: ${gotFrames.length} downloaded, ${wantFrames.length} by the tool`);
  for (let f = 0; f < Math.min(gotFrames.length, wantFrames.length); ++f)
    expect(samePixels(gotFrames[f], wantFrames[f]), `frame ${f + 1}: not the tool's`);
  // A built-in animated map.
  const again = await doneCount(browser);
  await browser.evaluate("document.querySelector('[data-map=\"bouncing-ball.png\"]').click()");
  expect((await nextResult(browser, again)) === "", "the bouncing ball is refused");
  expect(/24 frames/.test(await browser.evaluate("document.getElementById('studio-status').textContent")), "the ball is not 24 frames");
  console.log("animation: three maps made into an animation that plays, pauses and steps; the download is the tool's");
};

checks.narrow = async (browser, base) => {
  await browser.send("Emulation.setDeviceMetricsOverride", { width: 400, height: 800, deviceScaleFactor: 2, mobile: true });
  for (const page of ["studio.html?seed=1", "index.html?program=korvelan"]) {
    await browser.open(base + page);
    const picture = page.startsWith("studio") ? "result" : "screen";
    await browser.until(page.startsWith("studio")
      ? "Number(document.getElementById('result').dataset.done) >= 1"
      : "Number(document.getElementById('screen').dataset.frames) >= 1");
    const [pageWidth, cssWidth, width] = await browser.evaluate(`[document.documentElement.scrollWidth,
      document.getElementById("${picture}").getBoundingClientRect().width, document.getElementById("${picture}").width]`);
    expect(pageWidth <= 400, `${page}: the page is ${pageWidth} px wide on a 400 px screen`);
    expect(Math.abs(cssWidth * 2 - width) < 0.5, `${page}: ${width} picture pixels shown ${cssWidth} CSS px wide at 2 device px each`);
  }
  console.log("narrow: both pages fit a 400 px screen, pictures at one pixel a device pixel");
};

function execToolTo(args, out) {
  const run = runTool([...args, "-o", out]);
  if (run.status !== 0) throw new Error("stereogram " + args.join(" ") + ": " + run.stderr);
}

(async () => {
  const server = await serve(site);
  const browser = await Browser.start();
  try {
    await browser.send("DOM.enable");
    await checks[check](browser, server.url);
  } catch (error) {
    console.error("FAIL: " + (error.stack || error));
    ++failures;
  } finally {
    await browser.stop();
    server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failures ? 1 : 0);
})();
