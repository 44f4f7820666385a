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
  const seasonButton = $("season-run");
  const seasonSection = $("season");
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
  // takes the browser longer than the run, and 512 KiB still a fifth of it.
  const SHOWN_BYTES = 256 * 1024;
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
    seasonButton.disabled = runButton.disabled;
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

  // The saved file's name: "CLUB report.txt", or "CLUB season.csv" for the
  // season table.
  function reportName(season) {
    // The club's name in any script; only what no file name may hold (on
    // any system) becomes "_".
    const safe = club.value.replace(/[\u0000-\u001f\u007f\\/:*?"<>|]+/g, "_").trim() || "club";
    return safe + (season ? " season.csv" : " report.txt");
  }

  // Run: the report. Season table: the same inputs read once more for the
  // season table, as `tarnquill --season --csv`, shown as two tables and a
  // chart, and saved as that CSV.
  let seasonRun = false;
  function run(season) {
    if (runButton.disabled) return;
    running = true;
    seasonRun = season;
    refresh();
    setState("running");
    lastReportName = reportName(season);
    const size = entries.reduce((sum, entry) => sum + entry.file.size, 0);
    progress.hidden = size < PROGRESS_FROM;
    progress.value = 0;
    status.textContent = "Reading...";
    announce("Reading...");
    worker.postMessage({
      type: "run",
      fast: fast,
      args: (wholeField.checked ? ["-w"] : []).concat(season ? ["--season", "--csv"] : [])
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
    saveButton.textContent = seasonRun ? "Save as CSV" : "Save report";
    copyButton.textContent = seasonRun ? "Copy CSV" : "Copy report";
    $("report-heading").textContent = seasonRun ? "Season table, as saved (CSV)" : "Report";
    seasonSection.hidden = true;
    const seasonCsv = seasonRun && message.status === 0 ? message.report.text() : Promise.resolve(null);
    total.textContent = message.status === 0 && totals
      ? totals[totals.length - 1].replace(/\r$/, "") : "No total: see the messages";
    const shown = message.report.slice(0, SHOWN_BYTES);
    Promise.all([shown.arrayBuffer(), seasonCsv]).then(([bytes, csv]) => {
      if (csv !== null) showSeason(csv);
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

  // The records of comma-separated values (RFC 4180): fields in quotes may
  // hold commas, quotes (doubled) and line ends.
  function parseCsv(text) {
    if (text.startsWith("\ufeff")) text = text.slice(1); // the byte-order mark
    const records = [];
    let record = [];
    let field = "";
    let quoted = false;
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (quoted) {
        if (c === '"' && text[i + 1] === '"') { field += '"'; ++i; }
        else if (c === '"') quoted = false;
        else field += c;
      } else if (c === '"') {
        quoted = true;
      } else if (c === ",") {
        record.push(field);
        field = "";
      } else if (c === "\r" || c === "\n") {
        if (c === "\r" && text[i + 1] === "\n") ++i;
        record.push(field);
        records.push(record.length === 1 && record[0] === "" ? [] : record);
        record = [];
        field = "";
      } else {
        field += c;
      }
    }
    if (field !== "" || record.length) records.push(record.concat([field]));
    return records;
  }

  // The season's CSV: its first table (summaries) up to the empty record,
  // then its second (stations); each starts with its header row.
  function showSeason(text) {
    const records = parseCsv(text);
    const gap = records.findIndex((r) => r.length === 0);
    const summaries = records.slice(0, gap);
    const stations = records.slice(gap + 1);
    fillTable($("season-summaries"), summaries, "summaries", true);
    fillTable($("season-stations"), stations, "stations", false);
    drawChart(summaries.slice(1, -1));
    seasonSection.hidden = false;
  }

  // A table of at most SHOWN_ROWS rows: a season of many summaries lists
  // many thousands of stations, which the saved CSV holds whole.
  // Scores are written as the command line writes them: commas between
  // the millions, thousands and units. The digits are grouped as text, so
  // a score past what a JavaScript number holds exactly stays exact.
  function grouped(digits) {
    if (!/^[0-9]+$/.test(digits)) return digits;
    if (digits.length > 6) return digits.slice(0, -6) + "," + digits.slice(-6, -3) + "," + digits.slice(-3);
    if (digits.length > 3) return digits.slice(0, -3) + "," + digits.slice(-3);
    return digits;
  }

  // The header row, then at most SHOWN_ROWS rows (and, with `lastRow`, the
  // table's last row, its total, whatever its length).
  const SHOWN_ROWS = 1000;
  function fillTable(table, rows, what, lastRow) {
    table.replaceChildren();
    const body = rows.slice(1, lastRow ? -1 : undefined);
    const left = body.length - SHOWN_ROWS;
    if (left > 0) {
      const caption = table.createCaption();
      caption.textContent = "The first " + SHOWN_ROWS + " " + what + "; " + left + " more in the saved CSV";
    }
    const shown = [rows[0]].concat(body.slice(0, SHOWN_ROWS), lastRow ? rows.slice(-1) : []);
    shown.forEach((row, index) => {
      const tr = document.createElement("tr");
      row.forEach((value, column) => {
        const cell = document.createElement(index === 0 ? "th" : "td");
        if (index === 0) cell.scope = "col";
        if (column > 0) cell.className = "number";
        cell.textContent = index > 0 && column >= 2 ? grouped(value) : value;
        tr.append(cell);
      });
      (index === 0 ? table.createTHead() : table.tBodies[0] || table.createTBody()).append(tr);
    });
  }

  // A bar for each summary's club score, drawn here: nothing is fetched.
  // At most SHOWN_BARS: a season of hundreds of summaries is read in the
  // table.
  const SHOWN_BARS = 60;
  function drawChart(all) {
    const box = $("season-chart");
    box.replaceChildren();
    const rows = all.slice(0, SHOWN_BARS);
    if (all.length > rows.length) {
      const note = document.createElement("p");
      note.className = "hint";
      note.textContent = "The first " + rows.length + " of " + all.length + " summaries; all are in the table.";
      box.append(note);
    }
    const svgNs = "http://www.w3.org/2000/svg";
    const element = (name, attributes) => {
      const e = document.createElementNS(svgNs, name);
      for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, String(value));
      return e;
    };
    const barHeight = 22;
    const width = 600;
    const labelWidth = 220;
    const scores = rows.map((row) => Number(row[2]));
    const most = Math.max(1, ...scores);
    const svg = element("svg", { viewBox: `0 0 ${width} ${rows.length * barHeight + 4}`, role: "img",
                                 "aria-labelledby": "season-chart-title" });
    const title = element("title", { id: "season-chart-title" });
    title.textContent = "The club's score in each summary";
    svg.append(title);
    rows.forEach((row, i) => {
      const y = i * barHeight + 2;
      const name = element("text", { x: 0, y: y + 15 });
      name.textContent = row[0].length > 32 ? row[0].slice(0, 31) + "\u2026" : row[0];
      const bar = element("rect", { x: labelWidth, y: y + 3, height: barHeight - 6,
                                    width: Math.max(0, (width - labelWidth - 90) * scores[i] / most) });
      bar.dataset.score = row[2];
      const tip = element("title", {});
      tip.textContent = row[0] + ": " + row[2];
      bar.append(tip);
      const value = element("text", { x: labelWidth + Number(bar.getAttribute("width")) + 4, y: y + 15 });
      value.textContent = grouped(row[2]);
      svg.append(name, bar, value);
    });
    box.append(svg);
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
    run(false);
  });
  seasonButton.addEventListener("click", () => run(true));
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
