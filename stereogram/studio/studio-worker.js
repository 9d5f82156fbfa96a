// The studio's worker: runs the engine (stereogram-studio.js and .wasm, the
// tool's own C++) away from the page, so the page answers while a picture is
// made. Messages from the page:
//   {type: "file", name, bytes, inspect}
//                                      keep a file under its name; with
//                                      inspect, answer {type: "size", name,
//                                      width, height} when it is a picture
//   {type: "forget", name}             drop it
//   {type: "run", id, words}           run the tool's command line
// Files are taken in order; of the runs waiting, only the newest is made (a
// slider sends many). Answers: {type: "ready"}, then for each run made
// {type: "picture", id, width, height, rgba, note} (for an animation, after
// {type: "frame", id, index, count, fps, width, height, rgba} for each
// frame), followed by
// {type: "png", id, bytes} unless a newer run is waiting, or
// {type: "error", id, message}.
"use strict";

// The engine's script shares this global scope: the worker's own names stay
// within this function.
(function () {
let ready = false;
let scheduled = false;
const files = [];
let run = null;

self.Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized() {
    ready = true;
    postMessage({ type: "ready" });
    schedule();
  },
};
importScripts("stereogram-studio.js");

function heap() {
  return self.HEAPU8 || Module.HEAPU8;
}

function cString(text) {
  const size = lengthBytesUTF8(text) + 1;
  const pointer = Module._malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
}

function keep(file) {
  const name = cString(file.name);
  if (file.type === "forget") {
    Module._studio_forget_file(name);
  } else {
    const bytes = new Uint8Array(file.bytes);
    const pointer = Module._malloc(Math.max(1, bytes.length));
    heap().set(bytes, pointer);
    Module._studio_set_file(name, pointer, bytes.length);  // takes the bytes over
    if (file.inspect && Module._studio_inspect(name) === 0)
      postMessage({ type: "size", name: file.name, width: Module._studio_inspected_width(),
                    height: Module._studio_inspected_height() });
  }
  Module._free(name);
}

// Each frame of an animation, posted as it is made.
let making = 0;
self.studioFrameMade = (rgba, width, height, index, count, fps) => {
  postMessage({ type: "frame", id: making, rgba, width, height, index, count, fps }, [rgba.buffer]);
};

function make(request) {
  making = request.id;
  const line = cString(request.words.join("\n"));
  const status = Module._studio_run(line);
  Module._free(line);
  const message = UTF8ToString(Module._studio_message());
  if (status !== 0) {
    postMessage({ type: "error", id: request.id, message });
    return false;
  }
  const width = Module._studio_width(), height = Module._studio_height();
  const start = Module._studio_rgba();
  const rgba = heap().slice(start, start + width * height * 4);
  postMessage({ type: "picture", id: request.id, width, height, rgba, note: message }, [rgba.buffer]);
  return true;
}

function encode(id) {
  const size = Module._studio_encode_png();
  const start = Module._studio_png();
  const bytes = heap().slice(start, start + size);
  postMessage({ type: "png", id, bytes }, [bytes.buffer]);
}

// Takes every message that has arrived before working: a run made while
// newer ones wait would be thrown away.
function schedule() {
  if (scheduled) return;
  scheduled = true;
  setTimeout(work, 0);
}

let encodeNext = null;
function work() {
  scheduled = false;
  if (!ready) return;
  while (files.length) keep(files.shift());
  if (run) {
    const request = run;
    run = null;
    encodeNext = make(request) ? request.id : null;
    schedule();
  } else if (encodeNext !== null) {
    const id = encodeNext;
    encodeNext = null;
    encode(id);
  }
}

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === "run") {
    run = message;
    encodeNext = null;
  } else {
    files.push(message);
  }
  schedule();
};
})();
