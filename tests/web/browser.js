// Headless Chromium driven over --remote-debugging-pipe (requests and events
// as JSON, each ended by a NUL byte on descriptors 3 and 4), and a loopback
// HTTP server for the page. No packages beyond node's own.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

// Serves `dir` on 127.0.0.1 (python3's server); resolves to its base address.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", dir, "0"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const match = /port (\d+)/.exec(text);
      if (match) resolve({ url: "http://127.0.0.1:" + match[1] + "/", stop: () => server.kill() });
    });
    server.on("exit", () => reject(new Error("the HTTP server ended")));
  });
}

class Browser {
  static async start() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "chromium-"));
    const child = spawn(process.env.CHROMIUM || "chromium", [
      "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--user-data-dir=" + profile, "--remote-debugging-pipe", "--window-size=1280,1024", "about:blank",
    ], { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });
    const browser = new Browser(child, profile);
    const { targetInfos } = await browser.send("Target.getTargets");
    const page = targetInfos.find((t) => t.type === "page");
    const { sessionId } = await browser.send("Target.attachToTarget", { targetId: page.targetId, flatten: true });
    browser.session = sessionId;
    await browser.send("Page.enable", {}, sessionId);
    await browser.send("Runtime.enable", {}, sessionId);
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    this.console = [];
    let buffer = Buffer.alloc(0);
    child.stdio[4].on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString());
        buffer = buffer.subarray(end + 1);
        this.receive(message);
      }
    });
  }

  receive(message) {
    if (message.id && this.pending.has(message.id)) {
      const { resolve, reject } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
      return;
    }
    if (message.method === "Runtime.consoleAPICalled")
      this.console.push(message.params.args.map((a) => a.value).join(" "));
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = this.session) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  async evaluate(expression) {
    const result = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (result.exceptionDetails) throw new Error(expression + ": " + JSON.stringify(result.exceptionDetails));
    return result.result.value;
  }

  async open(url) {
    this.console = [];
    const loaded = new Promise((resolve) => {
      const listener = (m) => {
        if (m.method === "Page.loadEventFired") {
          this.listeners.splice(this.listeners.indexOf(listener), 1);
          resolve();
        }
      };
      this.listeners.push(listener);
    });
    await this.send("Page.navigate", { url });
    await loaded;
  }

  // Waits until `expression` is true in the page (polling every 10 ms). While
  // the page reloads, its elements may be missing for a moment: an expression
  // that throws then counts as not yet true.
  async until(expression, timeoutMs = 20000) {
    const start = Date.now();
    let lastError = null;
    for (;;) {
      try {
        if (await this.evaluate(expression)) return;
        lastError = null;
      } catch (error) {
        lastError = error;
      }
      if (Date.now() - start > timeoutMs)
        throw new Error("timed out waiting for " + expression + (lastError ? " (" + lastError.message + ")" : ""));
      await new Promise((r) => setTimeout(r, 10));
    }
  }

  frames() {
    return this.evaluate("Number(document.getElementById('screen').dataset.frames)");
  }

  // A key pressed and released: `key` as KEYS names it, modifiers as the
  // protocol counts them (Alt 1, Ctrl 2, Shift 8).
  async press(name, modifiers = 0) {
    const k = typeof name === "string" ? KEYS[name] : name;
    const down = { type: k.text && !(modifiers & 3) ? "keyDown" : "rawKeyDown", modifiers, key: k.key, code: k.code,
                   windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk, location: k.location || 0 };
    if (down.type === "keyDown") down.text = k.text;
    await this.send("Input.dispatchKeyEvent", down);
    await this.send("Input.dispatchKeyEvent", { ...down, type: "keyUp", text: undefined });
  }

  // The canvas as RGBA bytes.
  async canvas() {
    const base64 = await this.evaluate(`(() => {
      const c = document.getElementById("screen");
      const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      let s = "";
      for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return [c.width, c.height, btoa(s)];
    })()`);
    return { width: base64[0], height: base64[1], rgba: Buffer.from(base64[2], "base64") };
  }

  async stop() {
    const exited = new Promise((resolve) => this.child.on("exit", resolve));
    this.child.kill();
    await exited;
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 });
    } catch {
      // Chromium's helpers may still be writing: the folder stays in /tmp.
    }
  }
}

// Key events by name: the key, its code, its Windows virtual-key code, the text it types.
const KEYS = {
  a: { key: "a", code: "KeyA", vk: 65, text: "a" },
  A: { key: "A", code: "KeyA", vk: 65, text: "A" },
  d: { key: "d", code: "KeyD", vk: 68, text: "d" },
  w: { key: "w", code: "KeyW", vk: 87, text: "w" },
  x: { key: "x", code: "KeyX", vk: 88, text: "x" },
  b: { key: "b", code: "KeyB", vk: 66, text: "b" },
  1: { key: "1", code: "Digit1", vk: 49, text: "1" },
  Enter: { key: "Enter", code: "Enter", vk: 13, text: "\r" },
  Space: { key: " ", code: "Space", vk: 32, text: " " },
  Escape: { key: "Escape", code: "Escape", vk: 27 },
  Backspace: { key: "Backspace", code: "Backspace", vk: 8 },
  Tab: { key: "Tab", code: "Tab", vk: 9 },
  F1: { key: "F1", code: "F1", vk: 112 },
  F4: { key: "F4", code: "F4", vk: 115 },
  F12: { key: "F12", code: "F12", vk: 123 },
  ArrowUp: { key: "ArrowUp", code: "ArrowUp", vk: 38 },
  ArrowLeft: { key: "ArrowLeft", code: "ArrowLeft", vk: 37 },
  Home: { key: "Home", code: "Home", vk: 36 },
  PageDown: { key: "PageDown", code: "PageDown", vk: 34 },
  Delete: { key: "Delete", code: "Delete", vk: 46 },
  Insert: { key: "Insert", code: "Insert", vk: 45 },
  Numpad7: { key: "7", code: "Numpad7", vk: 103, text: "7", location: 3 },
  NumpadHome: { key: "Home", code: "Numpad7", vk: 36, location: 3 },
  NumpadMultiply: { key: "*", code: "NumpadMultiply", vk: 106, text: "*", location: 3 },
  Shift: { key: "Shift", code: "ShiftLeft", vk: 16, location: 1 },
};
// The key that sends each single code the saved frames use.
const KEY_OF_CODE = { 13: "Enter", 32: "Space", 97: "a", 65: "A", 98: "b" };

// A PNG's palette and pixel rows (8-bit, unfiltered or filtered: any filter).
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, colourType = 0, palette = null;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString("ascii", at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") [width, height, colourType] = [data.readUInt32BE(0), data.readUInt32BE(4), data[9]];
    if (type === "PLTE") palette = data;
    if (type === "IDAT") idat.push(data);
    at += 12 + length;
  }
  if (colourType !== 3) throw new Error("not an indexed PNG");
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const pixels = Buffer.alloc(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    if (filter !== 0) throw new Error("filtered rows are not read here");
    raw.copy(pixels, y * width, y * (width + 1) + 1, (y + 1) * (width + 1));
  }
  return { width, height, palette, pixels };
}

// Any 8-bit PNG without interlacing (grey, RGB, palette, grey and alpha,
// RGBA; every row filter) as RGBA bytes: for comparing the pixels of files
// that two encoders wrote.
function decodePngRgba(bytes) {
  let at = 8, width = 0, height = 0, depth = 0, colourType = 0, palette = null, alphas = null;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString("ascii", at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") [width, height, depth, colourType] = [data.readUInt32BE(0), data.readUInt32BE(4), data[8], data[9]];
    if (type === "PLTE") palette = data;
    if (type === "tRNS") alphas = data;
    if (type === "IDAT") idat.push(data);
    at += 12 + length;
  }
  if (depth !== 8) throw new Error("only 8-bit PNGs are read here");
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colourType];
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const here = y * stride + x;
      const a = x >= channels ? rows[here - channels] : 0;
      const b = y > 0 ? rows[here - stride] : 0;
      const c = x >= channels && y > 0 ? rows[here - stride - channels] : 0;
      let v = raw[y * (stride + 1) + 1 + x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[here] = v & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const s = rows.subarray(i * channels, (i + 1) * channels);
    let pixel;
    if (colourType === 0) pixel = [s[0], s[0], s[0], 255];
    else if (colourType === 2) pixel = [s[0], s[1], s[2], 255];
    else if (colourType === 3) pixel = [palette[3 * s[0]], palette[3 * s[0] + 1], palette[3 * s[0] + 2], alphas && s[0] < alphas.length ? alphas[s[0]] : 255];
    else if (colourType === 4) pixel = [s[0], s[0], s[0], s[1]];
    else pixel = [s[0], s[1], s[2], s[3]];
    rgba.set(pixel, 4 * i);
  }
  return { width, height, colourType, rgba };
}

// A PNG of 8-bit samples: grey (1), grey and alpha (2), RGB (3) or RGBA (4)
// channels, or 16-bit grey when `wide`.
function encodePng(width, height, channels, samples, wide = false) {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = wide ? 16 : 8;
  header[9] = { 1: 0, 2: 4, 3: 2, 4: 6 }[channels];
  const stride = width * channels * (wide ? 2 : 1);
  const raw = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; ++y) Buffer.from(samples.subarray(y * stride, (y + 1) * stride)).copy(raw, y * (stride + 1) + 1);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header),
                        chunk("IDAT", zlib.deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

module.exports = { serve, Browser, KEYS, KEY_OF_CODE, decodePng, decodePngRgba, encodePng };
