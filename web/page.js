// The page around Tarnquill's WebAssembly module: the club name, the list of
// summaries, the run in a Web Worker, and the report, the messages and the
// total it gives back. The report's bytes are exactly those of
// `tarnquill [-w] CLUB -o FILE INPUT...`.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  const club = $("club");
  const wholeField = $("whole-field");
  const fileInput = $("files");
  const fileList = $("file-list");
  const runButton = $("run");
  const progress = $("progress");
  const status = $("status");
  const total = $("total");
  const reportPane = $("report");
  const messagesPane = $("messages");
  const warningsLine = $("warnings");
  const suggestion = $("suggestion");
  const saveButton = $("save");
  const copyButton = $("copy");

  // More than this is saved, not shown: laying out a few megabytes of text
  // takes the browser longer than the run.
  const SHOWN_BYTES = 512 * 1024;
  const PROGRESS_FROM = 16 * 1024 * 1024;

  // WebAssembly vectors and exceptions, each tested on a tiny module; a
  // browser without both gets the build without them. "?build=compat"
  // chooses that build anyway.
  const simd = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
    10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
  const exceptions = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0,
    10, 8, 1, 6, 0, 6, 64, 25, 11, 11]);
  const fast = !/[?&]build=compat\b/.test(location.search) &&
    WebAssembly.validate(simd) && WebAssembly.validate(exceptions);

  function startWorker() {
    const source = document.getElementById("worker-source");
    if (!source) return new Worker("worker.js");
    // The single-file page: the module's script (with its WebAssembly
    // inside) and the worker's script, from the page itself.
    const module = $(fast ? "module-fast" : "module-compat").textContent;
    const url = URL.createObjectURL(new Blob([module, "\n", source.textContent],
                                             { type: "text/javascript" }));
    return new Worker(url);
  }

  const worker = startWorker();
  let ready = false;
  let running = false;
  let entries = []; // { file, name, identity }
  let identities = new Map();
  let lastReport = null;
  let lastReportName = "";

  // Screen readers are told of changes through one live region alone, so
  // that two never speak at once.
  function announce(text) {
    $("announce").textContent = text;
  }

  function setState(state) {
    document.body.dataset.state = state;
  }

  function refresh() {
    runButton.disabled = !ready || running || entries.length === 0 || club.value === "";
  }

  function sizeText(bytes) {
    if (bytes >= 1024 * 1024) return (bytes / 1024 / 1024).toFixed(1) + " MB";
    if (bytes >= 1024) return (bytes / 1024).toFixed(1) + " KB";
    return bytes + " bytes";
  }

  function move(index, by) {
    const to = index + by;
    if (to < 0 || to >= entries.length) return;
    [entries[index], entries[to]] = [entries[to], entries[index]];
    showFiles(to, by < 0 ? "up" : "down");
  }

  function button(text, label, action) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = text;
    b.setAttribute("aria-label", label);
    b.addEventListener("click", action);
    return b;
  }

  // Lists the files; keeps the keyboard on the file just moved.
  function showFiles(focusIndex, focusWhich) {
    fileList.textContent = "";
    entries.forEach((entry, index) => {
      const item = document.createElement("li");
      item.append(entry.name + " (" + sizeText(entry.file.size) + ")");
      const up = button("\u2191", "Move " + entry.name + " up", () => move(index, -1));
      const down = button("\u2193", "Move " + entry.name + " down", () => move(index, 1));
      // The keyboard stays in the list: on the next file's Remove, the
      // last one's when this was last, the file chooser when none is left.
      const remove = button("Remove", "Remove " + entry.name, () => {
        entries.splice(index, 1);
        showFiles(Math.min(index, entries.length - 1), "remove");
        if (entries.length === 0) fileInput.focus();
      });
      up.disabled = index === 0;
      down.disabled = index === entries.length - 1;
      up.className = "up";
      down.className = "down";
      remove.className = "remove";
      item.append(up, down, remove);
      fileList.append(item);
      if (index === focusIndex) {
        const target = focusWhich === "remove" ? remove
          : focusWhich === "up" && !up.disabled ? up : !down.disabled ? down : up;
        target.focus();
      }
    });
    refresh();
  }

  // Names are what the messages call the files: two files of one name get
  // " (2)" and so on, so each name means one file. A file chosen twice (the
  // same name, size and time of change) is one file, which the run names
  // ("Same file as"), as the command line does for a file given twice.
  function addFiles(list) {
    for (const file of list) {
      let name = file.name;
      for (let n = 2; entries.some((entry) => entry.name === name); ++n) name = file.name + " (" + n + ")";
      const key = file.name + "\u0000" + file.size + "\u0000" + file.lastModified;
      if (!identities.has(key)) identities.set(key, identities.size + 1);
      entries.push({ file: file, name: name, identity: identities.get(key) });
    }
    showFiles();
  }

  function reportName() {
    // The club's name in any script; only what no file name may hold (on
    // any system) becomes "_".
    const safe = club.value.replace(/[\u0000-\u001f\u007f\\/:*?"<>|]+/g, "_").trim() || "club";
    return safe + " report.txt";
  }

  function run() {
    if (runButton.disabled) return;
    running = true;
    refresh();
    setState("running");
    lastReportName = reportName();
    const size = entries.reduce((sum, entry) => sum + entry.file.size, 0);
    progress.hidden = size < PROGRESS_FROM;
    progress.value = 0;
    status.textContent = "Reading...";
    announce("Reading...");
    worker.postMessage({
      type: "run",
      fast: fast,
      args: (wholeField.checked ? ["-w"] : [])
        .concat([club.value, "-o", lastReportName], entries.map((entry) => entry.name)),
      files: entries.map((entry) => entry.file),
      identities: entries.map((entry) => entry.identity),
    });
  }

  // The run's warnings among its messages: a file's, a line's or the
  // command line's ("NAME: ...", "NAME:LINE: ...", "tarnquill: ..."), and
  // the fixed "Duplicat call" lines; not the banner, the total or the
  // closing line.
  function warningCount(text) {
    return text.split("\n").filter((line) =>
      /^(Duplicat call: |[^\r]*?: )/.test(line) && !/^(Total |\r?Wrote |Print Club Scores)/.test(line)).length;
  }

  // "did you mean "NAME"?" as a button that puts NAME in the club field.
  function offerSuggestion(text) {
    suggestion.replaceChildren();
    suggestion.hidden = true;
    const found = text.match(/did you mean "((?:[^"\\]|\\.)*)"\?/);
    if (!found) return;
    const name = found[1].replace(/\\(.)/g, (all, c) => (c === "t" ? "\t" : c));
    const use = document.createElement("button");
    use.type = "button";
    use.id = "use-suggestion";
    use.textContent = "Use \u201c" + name + "\u201d as the club name";
    use.addEventListener("click", () => {
      club.value = name;
      club.dispatchEvent(new Event("input"));
      runButton.focus();
    });
    suggestion.append(use);
    suggestion.hidden = false;
  }

  function finished(message) {
    running = false;
    progress.hidden = true;
    lastReport = message.report;
    const text = new TextDecoder().decode(message.messages);
    messagesPane.textContent = text;
    const warnings = warningCount(text);
    warningsLine.textContent = warnings === 1 ? "1 warning: see it below."
      : warnings + " warnings: see them below.";
    warningsLine.hidden = warnings === 0;
    offerSuggestion(text);
    const totals = text.match(/^Total .* club score is ([0-9,]+)\r?$/gm);
    total.textContent = message.status === 0 && totals
      ? totals[totals.length - 1].replace(/\r$/, "") : "No total: see the messages";
    const shown = message.report.slice(0, SHOWN_BYTES);
    shown.arrayBuffer().then((bytes) => {
      // A character cut at the pane's end is left out, not shown as "?".
      let report = new TextDecoder().decode(bytes, { stream: message.report.size > SHOWN_BYTES });
      if (message.report.size > SHOWN_BYTES) {
        report += "\n[... the rest of the " + sizeText(message.report.size) +
          " report is in the saved file]";
      }
      reportPane.textContent = report;
      saveButton.disabled = false;
      copyButton.disabled = false;
      status.textContent = message.status !== 0 ? "Stopped: see the messages."
        : warnings === 0 ? "Done." : "Done, with " + warnings + (warnings === 1 ? " warning." : " warnings.");
      // One announcement for the run's end, in the one live region: the
      // status, then the total.
      announce(status.textContent + " " + total.textContent);
      document.body.dataset.milliseconds = String(Math.round(message.milliseconds));
      setState("done");
      refresh();
    });
  }

  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === "ready") {
      ready = true;
      document.body.dataset.search = message.search;
      status.textContent = "Ready.";
      announce("Ready.");
      setState("ready");
      refresh();
    } else if (message.type === "progress") {
      progress.value = message.total ? message.done / message.total : 1;
    } else if (message.type === "done") {
      finished(message);
    } else if (message.type === "failed") {
      cannotStart(message.message);
    }
  };
  function cannotStart(reason) {
    running = false;
    ready = false;
    progress.hidden = true;
    status.textContent = "This browser could not start the report: " + reason;
    announce(status.textContent);
    setState("failed");
    refresh();
  }
  worker.onerror = (event) => {
    event.preventDefault();
    cannotStart(event.message || "its worker did not start");
  };
  worker.postMessage({ type: "load", fast: fast });

  club.value = localStorage.getItem("tarnquill.club") || "";
  wholeField.checked = localStorage.getItem("tarnquill.whole-field") === "yes";
  wholeField.addEventListener("change", () => {
    localStorage.setItem("tarnquill.whole-field", wholeField.checked ? "yes" : "no");
  });
  club.addEventListener("input", () => {
    localStorage.setItem("tarnquill.club", club.value);
    refresh();
  });
  fileInput.addEventListener("change", () => {
    addFiles(fileInput.files);
    fileInput.value = "";
  });
  $("form").addEventListener("submit", (event) => {
    event.preventDefault();
    run();
  });
  saveButton.addEventListener("click", () => {
    if (!lastReport) return;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(lastReport);
    link.download = lastReportName;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
  copyButton.addEventListener("click", () => {
    if (!lastReport) return;
    lastReport.text().then((text) => navigator.clipboard.writeText(text)).then(
      () => { status.textContent = "Report copied."; },
      () => { status.textContent = "This browser did not allow copying: use Save report."; });
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    if (event.dataTransfer && event.dataTransfer.files.length) addFiles(event.dataTransfer.files);
  });
  setState("loading");
})();
