// The studio page: make a stereogram of a depth map, or reveal the depth map
// hidden in a stereogram, with the stereogram tool's own engine running in a
// worker (studio-worker.js). The page turns its controls into the tool's
// command line, shows the result at one picture pixel per device pixel, and
// offers the tool's PNG for download. Options from the address use the
// command line's names: method=ray, far=N, near=N, seed=N, size=WxH,
// cross-eyed, invert, guides.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const flag = (name) => params.has(name) && !/^(0|false)$/.test(params.get(name));
  const result = $("result"), status = $("studio-status"), download = $("download");

  // What to make: the controls' state, in the command line's terms. far and
  // near stay null (the tool's defaults) until set in the address or moved.
  const state = {
    mode: null,        // "make" or "reveal"
    depth: null,       // the depth map's name among the worker's files
    texture: null,
    stereogram: null,
    own: null,         // the depth map's own size, {width, height}
    frames: null,      // the names of an animation's maps, in order
    far: params.get("far"),
    near: params.get("near"),
  };
  $("method").value = params.get("method") === "ray" ? "ray" : params.get("method") || "strip";
  if ($("method").value === "") {  // a method the list lacks: the tool names it
    const option = new Option(params.get("method"), params.get("method"));
    $("method").add(option);
    $("method").value = option.value;
  }
  $(flag("cross-eyed") ? "cross-eyed" : "wall-eyed").checked = true;
  $("reveal-cross-eyed").checked = flag("cross-eyed");
  $("reveal-method").value = params.get("method") === "ray" ? "ray" : "strip";
  $("invert").checked = flag("invert");
  $("guides").checked = flag("guides");
  $("seed").value = params.get("seed") ?? String(crypto.getRandomValues(new Uint32Array(1))[0]);
  const size = /^(\d+)x(\d+)$/.exec(params.get("size") || "");
  let sizeText = params.get("size");  // as given, until the boxes change it
  if (size) [$("width").value, $("height").value] = [size[1], size[2]];

  // The tool's defaults, as it works them out: rounding to nearest, ties to even.
  function roundEven(x) {
    const floor = Math.floor(x);
    return x - floor === 0.5 ? floor + (floor % 2) : Math.round(x);
  }
  const defaultFar = (width) => Math.max(3, roundEven(width / 8));
  const defaultNear = (far) => Math.max(1, roundEven((far * 2) / 3));
  const whole = (text) => (/^\d+$/.test(text || "") ? Number(text) : null);

  // The width the picture will have: the size asked for, or the map's own.
  function madeWidth() {
    const asked = /^(\d+)x\d+$/.exec(sizeText || "");
    if (asked) return Number(asked[1]);
    return state.own ? state.own.width : 0;
  }

  // A distance in picture pixels, and in millimetres as shown here: one picture
  // pixel a device pixel, 96 CSS pixels an inch.
  function distanceText(pixels) {
    const mm = (pixels / (window.devicePixelRatio || 1)) * (25.4 / 96);
    return pixels + " px · " + mm.toFixed(1) + " mm";
  }

  function showSliders() {
    const width = madeWidth();
    const far = whole(state.far) ?? defaultFar(width || 640);
    const near = whole(state.near) ?? defaultNear(far);
    $("far").max = Math.max(far, 4, Math.floor(Math.max(width - 1, 8) / 2));
    $("near").max = Math.max(near, $("far").max - 1);
    $("far").value = far;
    $("near").value = near;
    $("far-shown").textContent = distanceText(far) + (state.far === null ? " (default)" : "");
    $("near-shown").textContent = distanceText(near) + (state.near === null ? " (default)" : "");
  }

  function crossEyed() {
    return state.mode === "reveal" ? $("reveal-cross-eyed").checked : $("cross-eyed").checked;
  }

  function howToSee() {
    if (state.mode !== "make") {
      $("how-to-see").textContent = state.mode === "reveal"
        ? "The hidden depth map: white near, black far; transparent where no repeat was found."
        : "";
      return;
    }
    $("how-to-see").textContent = crossEyed()
      ? "To see it cross-eyed: hold a fingertip halfway between your eyes and the picture, look at it, " +
        "and move it until the pattern behind doubles and locks in place; then look at the picture " +
        "without moving your eyes. The guide discs help: cross until they are three, hold the middle one."
      : "To see it wall-eyed: sit square to the screen and look through the picture, as at something " +
        "as far behind it as you are in front, until the repeating pattern locks and the relief comes " +
        "up. The guide discs help: relax the eyes until they are three, hold the middle one.";
  }

  // The command line for the worker (the tool's own words).
  function words() {
    if (state.mode === "reveal") {
      const w = ["reveal", state.stereogram, "-o", "depth.png"];
      if ($("reveal-cross-eyed").checked) w.push("--cross-eyed");
      if ($("reveal-method").value !== "strip") w.push("--method", $("reveal-method").value);
      return w;
    }
    const w = ["make", ...(state.frames || [state.depth]), "-o", "stereogram.png"];
    if ($("method").value !== "strip") w.push("--method", $("method").value);
    if (state.far !== null) w.push("--far", state.far);
    if (state.near !== null) w.push("--near", state.near);
    if ($("cross-eyed").checked) w.push("--cross-eyed");
    if ($("invert").checked) w.push("--invert");
    if ($("guides").checked) w.push("--guides");
    if (sizeText !== null) w.push("--size", sizeText);
    if ($("use-texture").checked && state.texture) w.push("--texture", state.texture);
    else w.push("--seed", $("seed").value);
    return w;
  }

  // performance.now() when each result was shown, and when each run was asked
  // for, for benchmarks.
  window.shownTimes = [];
  window.askedTimes = [];

  // The worker, and the runs asked of it: only the newest one's answers count.
  const worker = new Worker("studio-worker.js");
  let ready = false, asked = 0, shown = 0, done = 0, pngUrl = null, pending = null;

  function go() {
    if (!state.mode) return;
    stopAnimation();
    howToSee();
    const w = words();
    $("command").textContent = "Command line: stereogram " + w.map((x) => (/^[\w.\/=-]+$/.test(x) ? x : JSON.stringify(x))).join(" ");
    if (!ready) {
      pending = w;
      return;
    }
    pending = null;
    ++asked;
    window.askedTimes.push(performance.now());
    status.textContent = state.mode === "make" ? "Making…" : "Revealing…";
    worker.postMessage({ type: "run", id: asked, words: w });
  }

  // An animation: its frames kept as they come, then played at its pace;
  // Pause stops and goes on, Step shows the next frame.
  const animation = { id: 0, count: 0, fps: 12, frames: [], at: 0, timer: null };
  function startAnimation(count, fps) {
    stopAnimation();
    Object.assign(animation, { id: asked, count, fps, frames: [], at: 0 });
    $("player").hidden = false;
    $("pause").textContent = "Pause";
  }
  function stopAnimation() {
    if (animation.timer) clearInterval(animation.timer);
    animation.timer = null;
    animation.count = 0;
    $("player").hidden = true;
  }
  function showFrame(index) {
    const frame = animation.frames[index];
    if (!frame) return;
    animation.at = index;
    const ratio = window.devicePixelRatio || 1;
    if (result.width !== frame.width || result.height !== frame.height) {
      result.width = frame.width;
      result.height = frame.height;
    }
    result.style.width = frame.width / ratio + "px";
    result.style.height = frame.height / ratio + "px";
    result.getContext("2d").putImageData(frame, 0, 0);
    result.dataset.frame = String(index);
    $("frame-shown").textContent = `frame ${index + 1} of ${animation.count}`;
  }
  function play() {
    if (animation.timer || animation.count < 2) return;
    animation.timer = setInterval(() => showFrame((animation.at + 1) % animation.count), 1000 / animation.fps);
    $("pause").textContent = "Pause";
  }
  $("pause").addEventListener("click", () => {
    if (animation.timer) {
      clearInterval(animation.timer);
      animation.timer = null;
      $("pause").textContent = "Play";
    } else {
      play();
    }
  });
  $("step").addEventListener("click", () => {
    if (animation.timer) {
      clearInterval(animation.timer);
      animation.timer = null;
      $("pause").textContent = "Play";
    }
    showFrame((animation.at + 1) % Math.max(1, animation.count));
  });

  function finish(error) {
    result.dataset.error = error;
    result.dataset.done = String(++done);
  }

  worker.onmessage = (event) => {
    const m = event.data;
    if (m.type === "ready") {
      ready = true;
      document.body.dataset.ready = "1";
      status.textContent = "";
      if (pending) go();
      return;
    }
    if (m.type === "size") {
      if (m.name === state.depth) {
        state.own = { width: m.width, height: m.height };
        $("width").placeholder = m.width;
        $("height").placeholder = m.height;
        showSliders();
      }
      return;
    }
    if (m.id !== asked) return;  // a newer run was asked for
    if (m.type === "error") {
      stopAnimation();
      status.textContent = "⚠ " + m.message;
      status.classList.add("error");
      finish(m.message);
      return;
    }
    if (m.type === "frame") {
      if (m.index === 0) startAnimation(m.count, m.fps);
      animation.frames[m.index] = new ImageData(new Uint8ClampedArray(m.rgba.buffer), m.width, m.height);
      if (!animation.timer) showFrame(m.index);
      return;
    }
    if (m.type === "picture") {
      if (animation.count > 1 && animation.id === m.id) {
        shown = m.id;
        status.classList.remove("error");
        status.textContent = (m.note ? "⚠ " + m.note + " · " : "") + `${animation.count} frames of ${m.width} × ${m.height} pixels`;
        play();
        return;
      }
      stopAnimation();
      const ratio = window.devicePixelRatio || 1;
      result.width = m.width;
      result.height = m.height;
      result.style.width = m.width / ratio + "px";
      result.style.height = m.height / ratio + "px";
      result.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(m.rgba.buffer), m.width, m.height), 0, 0);
      shown = m.id;
      window.shownTimes.push(performance.now());
      status.classList.remove("error");
      status.textContent = (m.note ? "⚠ " + m.note + " · " : "") + m.width + " × " + m.height + " pixels";
      download.removeAttribute("href");
      download.setAttribute("aria-disabled", "true");
      return;
    }
    if (m.type === "png" && shown === m.id) {
      if (pngUrl) URL.revokeObjectURL(pngUrl);
      pngUrl = URL.createObjectURL(new Blob([m.bytes], { type: "image/png" }));
      download.href = pngUrl;
      download.removeAttribute("aria-disabled");
      const base = (state.mode === "make" ? state.depth : state.stereogram).replace(/\.[^.]*$/, "");
      download.download = base + (state.mode === "make" ? "-stereogram.png" : "-depth.png");
      finish(result.dataset.error && status.classList.contains("error") ? result.dataset.error : "");
    }
  };
  worker.onerror = (event) => {
    status.textContent = "⚠ the studio's engine stopped: " + (event.message || "cannot load it");
    status.classList.add("error");
  };

  // Files: each one handed to the worker under a name of its own.
  const names = new Map();  // role -> name
  function nameFor(role, fileName) {
    const taken = new Set([...names.entries()].filter(([r]) => r !== role).map(([, n]) => n));
    let name = (fileName || role).replace(/[\n\/\\]/g, "_");
    if (name === "-" || name.startsWith("-")) name = "_" + name;
    for (let i = 2; taken.has(name); ++i) name = name.replace(/( \(\d+\))?(\.[^.]*)?$/, ` (${i})$2`);
    if (names.has(role) && names.get(role) !== name) worker.postMessage({ type: "forget", name: names.get(role) });
    names.set(role, name);
    return name;
  }

  async function useFrames(chosen) {
    for (const role of [...names.keys()].filter((r) => r.startsWith("frame "))) {
      worker.postMessage({ type: "forget", name: names.get(role) });
      names.delete(role);
    }
    const frameNames = [];
    for (const [i, file] of chosen.entries()) {
      const bytes = await file.arrayBuffer();
      const name = nameFor("frame " + i, file.name);
      worker.postMessage({ type: "file", name, bytes, inspect: i === 0 }, [bytes]);
      frameNames.push(name);
    }
    state.depth = frameNames[0];
    state.frames = frameNames;
    state.own = null;
    state.mode = "make";
    go();
  }

  async function useFile(role, file, fileName) {
    const bytes = file instanceof ArrayBuffer ? file : await file.arrayBuffer();
    const name = nameFor(role, fileName ?? file.name);
    worker.postMessage({ type: "file", name, bytes, inspect: role === "depth" }, [bytes]);
    if (role === "depth") {
      state.depth = name;
      state.frames = null;
      state.own = null;
      state.mode = "make";
    } else if (role === "texture") {
      state.texture = name;
      $("use-texture").disabled = false;
      $("use-texture").checked = true;
      if (!state.depth) return;
      state.mode = "make";
    } else {
      state.stereogram = name;
      state.mode = "reveal";
    }
    go();
  }

  // Several maps at once are an animation's frames, in the order of their names.
  $("depth-map").addEventListener("change", (e) => {
    const chosen = [...e.target.files].sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true }));
    if (chosen.length > 1) useFrames(chosen);
    else if (chosen.length === 1) useFile("depth", chosen[0]);
  });
  $("texture").addEventListener("change", (e) => e.target.files[0] && useFile("texture", e.target.files[0]));
  $("stereogram").addEventListener("change", (e) => e.target.files[0] && useFile("stereogram", e.target.files[0]));

  // Dropping a file: on the stereogram's field it is revealed, anywhere else
  // it is made into one.
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    const file = e.dataTransfer.files[0];
    if (file) useFile(e.target.closest("#reveal-from") ? "stereogram" : "depth", file);
  });

  for (const button of document.querySelectorAll("#built-in [data-map]")) {
    button.addEventListener("click", async () => {
      const response = await fetch("depth-maps/" + button.dataset.map);
      useFile("depth", await response.arrayBuffer(), button.dataset.map);
    });
  }

  // A word drawn as a depth map: white bold letters on black, as large as fit.
  $("text-form").addEventListener("submit", (e) => {
    e.preventDefault();
    const text = $("text").value.trim() || $("text").placeholder;
    const canvas = document.createElement("canvas");
    canvas.width = 960;
    canvas.height = 540;
    const c = canvas.getContext("2d");
    c.fillStyle = "#000";
    c.fillRect(0, 0, canvas.width, canvas.height);
    let px = 300;
    c.font = `bold ${px}px sans-serif`;
    const fits = (0.86 * canvas.width) / Math.max(1, c.measureText(text).width);
    px = Math.max(8, Math.floor(Math.min(px, px * fits)));
    c.font = `bold ${px}px sans-serif`;
    c.fillStyle = "#fff";
    c.textAlign = "center";
    c.textBaseline = "middle";
    c.fillText(text, canvas.width / 2, canvas.height / 2);
    canvas.toBlob(async (blob) => useFile("depth", await blob.arrayBuffer(), "text.png"), "image/png");
  });

  // The options: each change makes the picture again.
  function changed() {
    if (state.depth) state.mode = "make";
    showSliders();
    go();
  }
  $("far").addEventListener("input", () => {
    state.far = $("far").value;
    if (whole(state.near) !== null && Number(state.near) >= Number(state.far)) state.near = String(Math.max(1, Number(state.far) - 1));
    changed();
  });
  $("near").addEventListener("input", () => {
    state.near = $("near").value;
    if (Number(state.near) >= Number($("far").value)) {
      state.far = String(Number(state.near) + 1);
    }
    changed();
  });
  for (const id of ["method", "wall-eyed", "cross-eyed", "invert", "guides", "dots", "use-texture", "seed"])
    $(id).addEventListener("change", changed);
  for (const id of ["width", "height"]) {
    $(id).addEventListener("change", () => {
      const w = $("width").value, h = $("height").value;
      sizeText = w || h ? (w || (state.own ? state.own.width : "")) + "x" + (h || (state.own ? state.own.height : "")) : null;
      changed();
    });
  }
  $("own-size").addEventListener("click", () => {
    $("width").value = $("height").value = "";
    sizeText = null;
    changed();
  });
  $("new-dots").addEventListener("click", () => {
    $("seed").value = String(crypto.getRandomValues(new Uint32Array(1))[0]);
    $("dots").checked = true;
    changed();
  });
  for (const id of ["reveal-cross-eyed", "reveal-method"]) {
    $(id).addEventListener("change", () => {
      if (state.stereogram) {
        state.mode = "reveal";
        go();
      }
    });
  }
  $("full-screen").addEventListener("click", () => {
    const frame = $("result-frame");
    if (document.fullscreenElement) document.exitFullscreen();
    else if (frame.requestFullscreen) frame.requestFullscreen();
  });
  // One picture pixel a device pixel, whatever the zoom.
  window.addEventListener("resize", () => {
    const ratio = window.devicePixelRatio || 1;
    result.style.width = result.width / ratio + "px";
    result.style.height = result.height / ratio + "px";
    showSliders();
  });

  // To begin with: the ring and dome.
  showSliders();
  fetch("depth-maps/ring-and-dome.png")
    .then((response) => response.arrayBuffer())
    .then((bytes) => { if (!state.mode) useFile("depth", bytes, "ring-and-dome.png"); });
})();
