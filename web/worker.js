// The Web Worker that runs Tarnquill's WebAssembly module for the page. It
// reads the chosen files as the module asks for them, so a summary of any
// size streams through without being held in memory; it gathers the report
// and standard error and hands them to the page. The run itself is the
// module's: the same code as the command line.
//
// Where the browser has WebAssembly's promise integration (JSPI), the fast
// build's reads wait for slices that a second worker reads ahead from the
// file's stream, on the other core while the module scans: the module is
// suspended only when the next slice has not come yet. Elsewhere, and
// always in the compat build, the module's reads are slices read here,
// synchronously, with FileReaderSync.
"use strict";

const SLICE = 8 * 1024 * 1024; // large slices read far faster than small ones
const promiseIntegration =
  typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";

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

// The reading worker: it reads a file from an offset with the file's
// stream, in slices of SLICE, and sends each slice on (moved, not copied),
// at most AHEAD slices before the module has taken them. It reads on the
// other core while the module scans.
const AHEAD = 3;
function readingWorker(SLICE) {
  let job = null;
  onmessage = (event) => {
    const message = event.data;
    if (message.type === "open") {
      if (job) {
        job.cancelled = true;
        if (job.wake) job.wake();
      }
      job = { file: message.file, offset: message.offset, generation: message.generation,
              credit: message.ahead, wake: null, cancelled: false };
      pump(job);
    } else if (message.type === "close" && job) {
      job.cancelled = true;
      if (job.wake) job.wake();
      job = null;
    } else if (message.type === "more" && job && job.generation === message.generation) {
      job.credit++;
      if (job.wake) job.wake();
    }
  };
  async function pump(job) {
    const reader = job.file.slice(job.offset).stream().getReader({ mode: "byob" });
    try {
      for (let ended = false; !ended;) {
        while (job.credit === 0 && !job.cancelled) await new Promise((wake) => { job.wake = wake; });
        if (job.cancelled) break;
        let buffer = new ArrayBuffer(SLICE);
        let filled = 0;
        while (filled < SLICE) {
          const next = await reader.read(new Uint8Array(buffer, filled));
          if (next.value) buffer = next.value.buffer;
          if (next.done) { ended = true; break; }
          filled += next.value.length;
        }
        job.credit--;
        postMessage({ generation: job.generation, bytes: new Uint8Array(buffer, 0, filled), ended: ended },
                    [buffer]);
      }
    } catch (error) {
      if (!job.cancelled) postMessage({ generation: job.generation, failed: true });
    }
    reader.cancel().catch(() => {});
  }
}

// What the module is reading through the reading worker: a file, where it
// stands in it, the slices come and not yet taken.
let reading = null; // { index, offset, generation, slices, ended, failed, wake }
let readingGenerations = 0;
let reader = null;

function startReader() {
  const source = "(" + readingWorker.toString() + ")(" + SLICE + ");";
  const worker = new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
  worker.onmessage = (event) => {
    const message = event.data;
    if (!reading || message.generation !== reading.generation) return;
    if (message.failed) reading.failed = true;
    else reading.slices.push({ bytes: message.bytes, ended: message.ended });
    if (reading.wake) reading.wake();
  };
  return worker;
}

function closeReading() {
  if (reading && reader) reader.postMessage({ type: "close" });
  reading = null;
}

// As readInto, waiting for the reading worker: it copies what has come into
// the module's memory, up to `size` bytes.
async function streamInto(module, index, offset, pointer, size) {
  if (!reading || reading.index !== index || reading.offset !== offset) {
    closeReading();
    if (!reader) reader = startReader();
    reading = { index: index, offset: offset, generation: ++readingGenerations, slices: [],
                bytes: new Uint8Array(0), ended: false, failed: false, wake: null };
    reader.postMessage({ type: "open", file: files[index], offset: offset,
                         generation: reading.generation, ahead: AHEAD });
  }
  const now = reading;
  let count = 0;
  while (count < size) {
    if (now.bytes.length === 0) {
      if (now.ended) break;
      while (now.slices.length === 0 && !now.failed) await new Promise((wake) => { now.wake = wake; });
      if (now.failed) {
        closeReading();
        return -1; // the browser could not read the file: "Can't read input file"
      }
      const slice = now.slices.shift();
      now.bytes = slice.bytes;
      now.ended = slice.ended;
      if (!slice.ended) reader.postMessage({ type: "more", generation: now.generation });
      progress.done += slice.bytes.length;
      if (progress.done - progress.posted >= 4 * SLICE || progress.done === progress.total) {
        progress.posted = progress.done;
        postMessage({ type: "progress", done: progress.done, total: progress.total });
      }
      continue;
    }
    const take = Math.min(size - count, now.bytes.length);
    module.HEAPU8.set(now.bytes.subarray(0, take), pointer + count);
    now.bytes = now.bytes.subarray(take);
    count += take;
  }
  now.offset += count;
  return count;
}

// The module's import that reads, made one that suspends the module until
// its promise settles; the glue hands its imports to one of these two.
function suspendReads() {
  const wrap = (imports) => {
    const env = imports && imports.env;
    if (env && env.tarnquill_read_input) {
      env.tarnquill_read_input = new WebAssembly.Suspending(
        (index, offset, pointer, size) => streamInto(currentModule, index, offset, pointer, size));
    }
    return imports;
  };
  const instantiate = WebAssembly.instantiate;
  const instantiateStreaming = WebAssembly.instantiateStreaming;
  WebAssembly.instantiate = (source, imports) => instantiate(source, wrap(imports));
  if (instantiateStreaming) {
    WebAssembly.instantiateStreaming = (source, imports) => instantiateStreaming(source, wrap(imports));
  }
  return () => {
    WebAssembly.instantiate = instantiate;
    WebAssembly.instantiateStreaming = instantiateStreaming;
  };
}

let currentModule = null;
let runModule = null; // the module's run, as a function that returns a promise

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
  const waiting = fast && promiseIntegration;
  const restore = waiting ? suspendReads() : () => {};
  modulePromise = create(settings).then((instance) => {
    restore();
    module = instance;
    currentModule = instance;
    runModule = waiting ? WebAssembly.promising(instance.asm.tarnquill_run)
                        : async () => instance._tarnquill_run();
    return instance;
  }, (error) => {
    restore();
    throw error;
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
    status = await runModule();
  } catch (error) {
    errors.push(new TextEncoder().encode(String(error) + "\n"));
  }
  cache = { index: -1, start: 0, bytes: new Uint8Array(0) };
  closeReading();
  postMessage({
    type: "done",
    status: status,
    report: new Blob(report),
    messages: join(errors),
    milliseconds: performance.now() - started,
  });
}
