// The page around a program: the chooser, the canvas at a whole scale, the
// buttons, the end of a run (Escape or a fault) and starting again. The
// program itself (PROGRAM.js and .wasm) calls Module.page (canvas_window.cpp).
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const programs = document.body.dataset.programs.split(/\s+/);
  const program = params.get("program");
  if (!programs.includes(program)) {
    document.getElementById("chooser").hidden = false;
    return;
  }
  document.getElementById("program").hidden = false;
  document.title = program + ": random-dot stereogram";

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const status = document.getElementById("status");
  let ended = false;
  let lastError = "";
  // performance.now() at each finished frame, for benchmarks.
  window.frameTimes = [];

  // ?scale in device pixels, 1 to 8 (1 by default); the largest whole scale
  // that fits the view when it cannot hold that, and at least 1.
  function requestedScale() {
    const text = params.get("scale");
    if (text === null) return 1;
    const scale = /^[0-9]+$/.test(text) ? Number(text) : NaN;
    if (!(scale >= 1 && scale <= 8)) {
      lastError = 'scale: "' + text + '" is not a whole number from 1 to 8';
      return 1;
    }
    return scale;
  }
  const scaleAsked = requestedScale();

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const room = {
      width: Math.floor(document.documentElement.clientWidth * ratio),
      height: Math.floor(window.innerHeight * ratio),
    };
    const fits = Math.floor(Math.min(room.width / canvas.width, room.height / canvas.height));
    const scale = Math.max(1, Math.min(scaleAsked, fits));
    canvas.style.width = (canvas.width * scale) / ratio + "px";
    canvas.style.height = (canvas.height * scale) / ratio + "px";
    canvas.dataset.scale = scale;
  }
  window.addEventListener("resize", fitCanvas);

  function end(text, report) {
    if (ended) return;
    ended = true;
    if (typeof JSEvents !== "undefined") JSEvents.removeAllEventListeners();
    document.getElementById("ended-text").textContent = text;
    document.getElementById("fault-report").textContent = report || "";
    document.getElementById("ended").hidden = false;
    document.getElementById("buttons").hidden = true;
    status.textContent = "";
    canvas.dataset.ended = report ? "fault" : "escape";
  }

  // A trap of the program's WebAssembly, as the desktop's fault report words
  // it: the error number, the code offset of the fault and of each caller.
  function fault(error) {
    const message = String((error && error.message) || error);
    const stack = String((error && error.stack) || "");
    let number = 0;
    if (/divide by zero|remainder by zero|divide result unrepresentable|integer overflow/i.test(message)) number = 200;
    else if (/unrepresentable in integer range|float unrepresentable/i.test(message)) number = 207;
    if (!number) {
      end(program + " stopped: " + message);
      return;
    }
    const hex = (n) => "$" + n.toString(16).toUpperCase().padStart(8, "0");
    const frames = [];
    for (const match of stack.matchAll(/wasm-function\[\d+\]:0x([0-9a-f]+)/g)) frames.push(parseInt(match[1], 16));
    const address = frames.length ? frames[0] : 0;
    let report = "Runtime error " + number + " at " + hex(address) + "\r\n  " + hex(address) + "\r\n";
    for (const caller of frames.slice(1, 258)) report += "  " + hex(caller) + "\r\n";
    report += "\r\n";
    console.log(report);
    end(program + " ended with a fault (exit code " + number + "):", report);
  }
  // A fault's report follows the whole chain of calls.
  Error.stackTraceLimit = 300;
  window.addEventListener("error", (event) => {
    if (!ended) fault(event.error || event.message);
  });
  window.addEventListener("unhandledrejection", (event) => {
    if (!ended) fault(event.reason);
  });

  document.getElementById("restart").addEventListener("click", () => location.reload());
  for (const button of document.querySelectorAll("#buttons [data-key]")) {
    button.addEventListener("click", () => {
      if (!ended) Module._web_press_key(Number(button.dataset.key));
    });
  }
  document.getElementById("save").addEventListener("click", () => {
    if (!ended) Module._web_save_picture();
  });

  window.Module = {
    arguments: params.getAll("arg"),
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      lastError = text;
    },
    onAbort: (what) => {
      if (!ended) fault(what);
    },
    onExit: (code) => {
      if (code === 0) end(program + " has ended (Escape).");
      else end(program + " ended with code " + code + (lastError ? ": " + lastError : "."));
    },
    page: {
      opened(width, height, title) {
        canvas.width = width;
        canvas.height = height;
        canvas.title = title;
        fitCanvas();
        status.textContent = lastError || "";
      },
      paint(rgba, width, height) {
        context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      },
      frameFinished(frames) {
        window.frameTimes.push(performance.now());
        canvas.dataset.frames = frames;
      },
      closed() {},
      download(bytes, name) {
        const link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        status.textContent = "saved " + name;
      },
    },
  };
  const script = document.createElement("script");
  script.src = program + ".js";
  script.onerror = () => end("cannot load " + program + ".js");
  document.body.appendChild(script);
})();
