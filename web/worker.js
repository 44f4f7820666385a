// The Web Worker that runs Tarnquill's WebAssembly module for the page. It
// reads the chosen files in slices, synchronously (FileReaderSync), as the
// module asks for them, so a summary of any size streams through without
// being held in memory; it gathers the report and standard error and hands
// them to the page. The run itself is the module's: the same code as the
// command line.
"use strict";

const SLICE = 8 * 1024 * 1024; // large slices read far faster than small ones

let files = [];
let identities = [];
let cache = { index: -1, start: 0, bytes: new Uint8Array(0) };
let report = [];
let errors = [];
let progress = { total: 0, done: 0, posted: 0 };
let modulePromise = null;

function readInto(module, index, offset, pointer, size) {
  const file = files[index];
  if (cache.index !== index || offset < cache.start ||
      offset >= cache.start + cache.bytes.length) {
    const end = Math.min(file.size, offset + Math.max(SLICE, size));
    try {
      cache = {
        index: index,
        start: offset,
        bytes: new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(offset, end))),
      };
    } catch (error) {
      return -1; // the browser could not read the file: "Can't read input file"
    }
    progress.done += cache.bytes.length;
    if (progress.done - progress.posted >= 4 * SLICE || progress.done === progress.total) {
      progress.posted = progress.done;
      postMessage({ type: "progress", done: progress.done, total: progress.total });
    }
  }
  const from = offset - cache.start;
  const count = Math.min(size, cache.bytes.length - from);
  module.HEAPU8.set(cache.bytes.subarray(from, from + count), pointer);
  return count;
}

function loadModule(fast) {
  if (modulePromise) return modulePromise;
  // The single-file page puts the module's script in front of this one.
  if (typeof self.createTarnquill === "undefined" && typeof self.createTarnquillCompat === "undefined") {
    importScripts(fast ? "tarnquill-core.js" : "tarnquill-core-compat.js");
  }
  const create = fast ? self.createTarnquill : self.createTarnquillCompat;
  const settings = {
    tarnquillInputSize: (index) => files[index].size,
    tarnquillInputIdentity: (index) => identities[index],
    tarnquillWrite: (stream, pointer, size) => {
      const bytes = module.HEAPU8.slice(pointer, pointer + size);
      if (stream === 3) report.push(bytes);
      else if (stream === 2) errors.push(bytes);
    },
  };
  let module = null;
  settings.tarnquillReadInput = (index, offset, pointer, size) =>
    readInto(module, index, offset, pointer, size);
  modulePromise = create(settings).then((instance) => {
    module = instance;
    return instance;
  });
  return modulePromise;
}

function join(chunks) {
  const size = chunks.reduce((sum, chunk) => sum + chunk.length, 0);
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

// A module that cannot be loaded or compiled rejects inside the handler,
// which the worker's error event never sees: the page is told instead.
onmessage = async (event) => {
  try {
    await handle(event.data);
  } catch (error) {
    postMessage({ type: "failed", message: String((error && error.message) || error) });
  }
};

async function handle(message) {
  if (message.type === "load") {
    const module = await loadModule(message.fast);
    postMessage({ type: "ready", search: module.UTF8ToString(module._tarnquill_search()) });
    return;
  }
  if (message.type !== "run") return;
  const module = await loadModule(message.fast);
  files = message.files;
  identities = message.identities;
  cache = { index: -1, start: 0, bytes: new Uint8Array(0) };
  report = [];
  errors = [];
  progress = { total: files.reduce((sum, file) => sum + file.size, 0), done: 0, posted: 0 };
  const started = performance.now();
  module._tarnquill_clear_arguments();
  for (const argument of message.args) {
    module.ccall("tarnquill_add_argument", null, ["string"], [argument]);
  }
  let status = 1;
  try {
    status = module._tarnquill_run();
  } catch (error) {
    errors.push(new TextEncoder().encode(String(error) + "\n"));
  }
  cache = { index: -1, start: 0, bytes: new Uint8Array(0) };
  postMessage({
    type: "done",
    status: status,
    report: new Blob(report),
    messages: join(errors),
    milliseconds: performance.now() - started,
  });
}
