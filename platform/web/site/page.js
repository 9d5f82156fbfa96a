// The page around a program: the chooser, the canvas at a whole scale, the
// buttons, the options, the end of a run (Escape or a fault) and starting
// again. The program itself (PROGRAM.js and .wasm) calls Module.page
// (canvas_window.cpp).
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const programs = document.body.dataset.programs.split(/\s+/);
  const program = params.get("program");

  // Each program's buttons: what the key does, and the key.
  const KNOWN = {
    velumira: {
      about: "A fixed scene (a grid of bars, a disc and a heart at four depths), ray-cast from both eyes " +
             "over a texture of random coloured lines.",
      buttons: [[97, "Depth view", "a"], [13, "Redraw", "Enter"], [120, "New texture", "any key"], [27, "Quit", "Esc"]],
    },
    korvelan: {
      about: "Seven mathematical surfaces by the strip-shift method: Enter steps through them.",
      buttons: [[13, "Next surface", "Enter"], [32, "Shift colours", "Space"], [97, "Guide discs", "a"],
                [120, "New strip", "any key"], [27, "Quit", "Esc"]],
    },
  };
  // Programs without a table of their own (the tests') get the keys themselves.
  const PLAIN = { buttons: [[97, "a", "a"], [13, "Enter", "Enter"], [32, "Space", "Space"], [27, "Escape", "Esc"], [120, "x", "x"]] };

  if (!programs.includes(program)) {
    document.getElementById("chooser").hidden = false;
    if (program !== null) {
      const message = document.getElementById("chooser-message");
      message.textContent = 'There is no program "' + program + '" here: choose one below.';
      message.hidden = false;
    }
    return;
  }
  const known = KNOWN[program] || PLAIN;
  document.getElementById("program").hidden = false;
  document.title = program + ": random-dot stereogram";
  document.getElementById("program-name").textContent = program;
  document.getElementById("program-about").textContent = known.about || "";
  // Only this program's keys are listed.
  for (const name of Object.keys(KNOWN)) {
    if (name === program) continue;
    for (const cell of document.querySelectorAll("#keys ." + name)) {
      if (cell.classList.length === 1) cell.remove();
      else cell.colSpan = 1;
    }
  }
  if (!KNOWN[program]) document.getElementById("help").hidden = true;

  const buttons = document.getElementById("buttons");
  for (const [code, label, key] of known.buttons) {
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.key = code;
    button.disabled = true;
    button.innerHTML = "<span></span> <kbd></kbd>";
    button.firstChild.textContent = label;
    button.lastChild.textContent = key;
    buttons.appendChild(button);
  }
  const save = document.createElement("button");
  save.type = "button";
  save.id = "save";
  save.disabled = true;
  save.innerHTML = "Save picture <kbd>Print Screen</kbd>";
  buttons.appendChild(save);

  // The options, as the address carries them; starting again takes the form's.
  const seedBox = document.getElementById("option-seed");
  const scaleBox = document.getElementById("option-scale");
  const crossBox = document.getElementById("option-cross-eyed");
  seedBox.value = params.get("seed") || "";
  scaleBox.value = /^[1-8]$/.test(params.get("scale") || "") ? params.get("scale") : "1";
  crossBox.checked = params.has("cross-eyed") && !/^(0|false)$/.test(params.get("cross-eyed"));
  document.getElementById("options").addEventListener("submit", (event) => {
    event.preventDefault();
    const next = new URLSearchParams();
    next.set("program", program);
    if (seedBox.value !== "") next.set("seed", seedBox.value);
    if (scaleBox.value !== "1") next.set("scale", scaleBox.value);
    for (const arg of params.getAll("arg")) next.append("arg", arg);
    let query = next.toString();
    if (crossBox.checked) query += "&cross-eyed";
    location.search = "?" + query;
  });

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
  // The buttons wait for the program: they are enabled once its window opens.
  let running = false;
  for (const button of document.querySelectorAll("#buttons [data-key]")) {
    button.addEventListener("click", () => {
      if (running && !ended) Module._web_press_key(Number(button.dataset.key));
    });
  }
  save.addEventListener("click", () => {
    if (running && !ended) Module._web_save_picture();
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
        running = true;
        canvas.dataset.running = "1";
        for (const button of buttons.querySelectorAll("button")) button.disabled = false;
      },
      paint(rgba, width, height) {
        // A view of the program's memory, not a copy: used at once.
        context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height), 0, 0);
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
