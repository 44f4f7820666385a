// The web page in real browsers (Chromium, Firefox and WebKit, each as
// Debian packages it, headless), against the command line: the same report
// to the byte, the same messages, the total, reordering, unreadable and
// binary inputs, the whole-club-field option, the build for browsers
// without WebAssembly vectors, the single file opened from disk, the
// keyboard alone, and no request leaving the page once it has loaded. One
// table of checks runs in every engine: what differs between engines
// (starting one, letting a download through) is in engines/*.mjs. Each
// section sets up the page it needs (the club name the page remembers is
// typed again). Screenshots are left in build/web/.
//
//   node browser_test.mjs TARNQUILL WEB_BUILD_DIR [ENGINE,...]
//
// ENGINE is chromium, firefox or webkit; all three by default.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const tool = path.resolve(process.argv[2] || path.join(root, "build/dev/tarnquill"));
const web = path.resolve(process.argv[3] || path.join(root, "build/web"));
const engineNames = (process.argv[4] || "chromium,firefox,webkit").split(",");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarnquill-web-"));
const sample = path.join(root, "examples/sample-summary.txt");
const second = path.join(root, "tests/e2e/fixtures/season2.txt");
const binary = path.join(root, "tests/e2e/fixtures/random.bin");
// Its operators section lists the club's stations, just past the 4 KiB the
// run looks at first.
const laterOperators = path.join(root, "tests/e2e/fixtures/later_operators.txt");
const club = "Alpha Club";
// The page names the saved report after the club.
const reportName = (runClub = club) => `${runClub} report.txt`;

let failures = 0;
let passes = 0;
let engineName = "";
function check(what, ok, detail = "") {
  if (ok) {
    passes++;
  } else {
    failures++;
    console.log(`FAILED (${engineName}): ${what}${detail ? "\n  " + detail : ""}`);
  }
}

// What the command line writes for `tarnquill CLUB -o REPORT INPUT...`, run
// in `work` on copies named as the page names them.
function commandLine(inputs, runClub = club, options = []) {
  const dir = fs.mkdtempSync(path.join(work, "cli-"));
  const names = inputs.map((input) => {
    fs.copyFileSync(input, path.join(dir, path.basename(input)));
    return path.basename(input);
  });
  const run = spawnSync(tool, [...options, runClub, "-o", reportName(runClub), ...names], { cwd: dir });
  const status = run.status;
  const stderr = run.stderr.toString("utf8");
  const reportPath = path.join(dir, reportName(runClub));
  return {
    status,
    report: fs.existsSync(reportPath) ? fs.readFileSync(reportPath) : Buffer.alloc(0),
    // Where the report file went is the command line's own last line: the
    // page's report is a download.
    messages: afterBanner(stderr).replace(/tarnquill: The report is [^\n]*\n$/, ""),
  };
}

// Standard error after the banner, whose build stamp differs between builds.
function afterBanner(text) {
  return text.replace(/^\nPrint Club Scores[^\n]*\nQuennick - [^\n]*\n\n/, "");
}

// The page's text and state, read in the page.
const text = (page, selector) => page.evaluate((s) => document.querySelector(s).textContent, selector);
const value = (page, selector) => page.evaluate((s) => document.querySelector(s).value, selector);
const hidden = (page, selector) => page.evaluate((s) => document.querySelector(s).hidden, selector);
const bodyData = (page, key) => page.evaluate((k) => document.body.dataset[k], key);
const fileNames = (page) =>
  page.evaluate(() => [...document.querySelectorAll("#file-list li")].map((i) => i.textContent));

// The focused control: its id, or a file list button's class and the
// number of its file in the list ("down 1").
const focusedControl = (page) => page.evaluate(() => {
  const e = document.activeElement;
  const item = e.closest("#file-list li");
  if (item) return `${e.className} ${[...item.parentNode.children].indexOf(item) + 1}`;
  return e.id || e.tagName.toLowerCase();
});

let engine = null;

// Opens the page and waits until its module is ready; from then on every
// request the page makes is counted (and refused) where the engine lets it
// be seen.
async function openPage(url) {
  const page = await engine.newPage();
  await page.goto(url);
  try {
    await page.waitFor("body[data-state=ready]", 30000);
  } catch (error) {
    const state = await page.evaluate(() => [document.body && document.body.dataset.state, document.title, document.body && document.body.innerText.slice(0, 200),
                                             location.href]);
    throw new Error(`${error.message}: the page at ${JSON.stringify(state)}; errors: ${page.errors.join(" | ")}`);
  }
  page.watched = await page.blockRequests();
  return page;
}

function noRequests(what, page) {
  if (page.watched) check(`${what}: no request after load`, page.requests.length === 0, page.requests.join(", "));
  check(`${what}: no page error`, page.errors.length === 0, page.errors.join("\n  "));
}

// Puts `name` in the club name field as a person types it (the page keeps it
// for the next visit), whatever the field held before.
async function setClub(page, name) {
  await page.evaluate(() => { document.getElementById("club").value = ""; });
  await page.focus("#club");
  await page.type("#club", name);
}

const choose = (page, files) => page.upload("#files", files);

// Starts a run with `start` (a click on Run by default) and waits for its end.
async function runAndWait(page, start = () => page.click("#run")) {
  await page.evaluate(() => { document.body.dataset.state = "waiting"; });
  await start();
  await page.waitFor("body[data-state=done]", 120000);
}

// One run on the page against the command line's.
async function compare(what, page, inputs, runClub = club, start = undefined, options = []) {
  const expected = commandLine(inputs, runClub, options);
  await runAndWait(page, start);
  const bytes = await page.download("#save", reportName(runClub));
  check(`${what}: saved report is the command line's, byte for byte`,
        bytes !== null && Buffer.compare(bytes, expected.report) === 0,
        bytes === null ? "nothing saved" : `${bytes.length} bytes, expected ${expected.report.length}`);
  const shown = await text(page, "#report");
  check(`${what}: report pane`, shown === expected.report.toString("utf8"));
  const messages = await text(page, "#messages");
  check(`${what}: messages are the command line's standard error`,
        afterBanner(messages) === expected.messages,
        JSON.stringify(afterBanner(messages)) + "\n  expected " + JSON.stringify(expected.messages));
  const total = await text(page, "#total");
  const line = expected.report.toString("utf8").trim().split("\r\n").pop();
  check(`${what}: total shown`, total === line, `${total} / ${line}`);
  return expected;
}

const server = await serve(path.join(web, "site"));
const siteUrl = `http://127.0.0.1:${server.address().port}/index.html`;

// Each section opens the pages it needs and closes them.
// TARNQUILL_SECTIONS=site,keyboard runs only those.
const sections = [site, compat, singleFile, keyboard, operatorsSections, cannotLoad, untrustedText,
                  accessible, overOneSlice, seasonTable]
  .filter((section) => !process.env.TARNQUILL_SECTIONS ||
                       process.env.TARNQUILL_SECTIONS.split(",").includes(section.name));

// The site, as a static host serves it.
async function site() {
  const page = await openPage(siteUrl);
  check("site: fast build has WebAssembly vectors",
        (await bodyData(page, "search")) === "simd128");
  await setClub(page, club);
  await choose(page, [sample, second]);
  const names = await fileNames(page);
  check("site: files listed in order", names.length === 2 && names[0].startsWith("sample-summary.txt"));
  await compare("site", page, [sample, second]);

  // Moving the second summary up makes it the first: its title leads.
  await page.click('#file-list li:nth-child(2) button.up');
  const first = await compare("site, reordered", page, [second, sample]);
  check("site, reordered: the report changed as on the command line",
        first.report.toString().startsWith("2010 Sample Contest, SSB"));

  // A binary file: read like any other, with its warnings.
  await page.click('#file-list li:nth-child(2) button.remove');
  await choose(page, [binary]);
  await compare("site, binary input", page, [second, binary]);

  // A file gone from the disk after it was chosen cannot be read.
  const gone = path.join(work, "gone.txt");
  fs.copyFileSync(sample, gone);
  await page.click('#file-list li:nth-child(2) button.remove');
  await choose(page, [gone]);
  fs.rmSync(gone);
  await runAndWait(page);
  const messages = await text(page, "#messages");
  check("site, unreadable input: Can't read input file",
        /Can't (read|open) input file gone\.txt/.test(messages), messages);
  check("site, unreadable input: no total",
        (await text(page, "#total")).startsWith("No total"));

  // The whole-club-field checkbox is -w: "Alpha Club North" is another
  // club. Unchecked again, the name counts anywhere, as before.
  const prefix = path.join(root, "tests/e2e/fixtures/prefix.txt");
  await page.click('#file-list li:nth-child(2) button.remove');
  await page.click('#file-list li:nth-child(1) button.remove');
  await choose(page, [prefix]);
  await page.click("#whole-field");
  const whole = await compare("site, whole club field", page, [prefix], club, undefined, ["-w"]);
  check("site, whole club field: only the club's own entries",
        whole.report.toString().includes("club score is 3,520,000"));
  await page.click("#whole-field");
  await compare("site, name anywhere", page, [prefix]);

  // Warnings are said beside the total, and a "did you mean" name is a
  // button that puts it in the club field.
  await page.click('#file-list li:nth-child(1) button.remove');
  await choose(page, [prefix]);
  await setClub(page, "Alpha Clb");
  await runAndWait(page);
  check("site, a mistyped name: done, with its warning",
        (await text(page, "#status")) === "Done, with 1 warning.",
        await text(page, "#status"));
  check("site, a mistyped name: the warning line beside the total",
        (await page.evaluate(() => { const e = document.getElementById("warnings"); return !e.hidden && e.textContent; })) === "1 warning: see it below.");
  await page.click("#use-suggestion");
  check("site, a mistyped name: the suggestion fills in the club field",
        (await value(page, "#club")) === "Alpha Club");
  await runAndWait(page);
  // (prefix.txt: three fields hold the name inside a longer one.)
  check("site, the name suggested: counted, the suggestion gone",
        (await text(page, "#total")) === "Total Alpha Club club score is 8,500,000" &&
        (await text(page, "#status")) === "Done, with 3 warnings." &&
        (await hidden(page, "#suggestion")));
  await page.setViewport(380, 800);
  await setClub(page, "Alpha Club North Club");
  await runAndWait(page);
  check("site, phone width: every warning wrapped, none cut off",
        await page.evaluate(() => { const e = document.getElementById("messages"); return e.scrollWidth <= e.clientWidth + 1; }));
  await page.setViewport(1000, 900);
  await setClub(page, club);

  // The same file chosen twice is named, as on the command line.
  await page.click('#file-list li:nth-child(1) button.remove');
  await choose(page, [sample]);
  await choose(page, [sample]);
  await runAndWait(page);
  const twice = await text(page, "#messages");
  check("site, a file chosen twice: named as the same file",
        twice.includes("sample-summary.txt (2): Same file as sample-summary.txt, read and counted again"), twice);

  // Names in any script: a club named in Cyrillic, in a summary named in
  // Cyrillic and in one saved in Windows-1251, as on the command line.
  const cyrillic = path.join(root, "tests/e2e/fixtures/Сводка 2026.txt");
  const ansi = path.join(root, "tests/e2e/fixtures/ansi1251.txt");
  await page.click('#file-list li:nth-child(1) button.remove');
  await page.click('#file-list li:nth-child(1) button.remove');
  await choose(page, [cyrillic, ansi]);
  await setClub(page, "Клуб Нортфилд");
  await compare("site, names in Cyrillic", page, [cyrillic, ansi], "Клуб Нортфилд");
  await setClub(page, club);
  await runAndWait(page);

  // Remembered for the next visit.
  check("site: club name remembered",
        (await page.evaluate(() => localStorage.getItem("tarnquill.club"))) === club);
  await page.screenshot(path.join(web, `page-${engine.name}.png`));
  await page.setViewport(380, 800);
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth + 1);
  check("site: readable at phone width (no sideways scrolling)", !overflow);
  await page.screenshot(path.join(web, `page-phone-${engine.name}.png`));
  noRequests("site", page);
  await page.close();
  // (One page at a time: WebKit's requests are watched for the whole browser.)
  const next = await openPage(siteUrl);
  const shown = await value(next, "#club");
  check("site: club name filled in on the next visit", shown === club, shown);
  await next.close();
}

// The build for browsers without WebAssembly vectors or exceptions.
async function compat() {
  const page = await openPage(siteUrl + "?build=compat");
  check("compat: the build without vectors", (await bodyData(page, "search")) === "scalar");
  await setClub(page, club);
  await choose(page, [sample, second]);
  await compare("compat", page, [sample, second]);
  noRequests("compat", page);
  await page.close();
}

// The single file, double-clicked from disk.
async function singleFile() {
  const single = path.join(web, "tarnquill.html");
  // Both builds of the module, base64 inside one page: a budget that new
  // code must earn (the warnings about likely miscounts took it past 200 KB,
  // the club name in older code pages and the command line's hints past
  // 240 KB, the season table past 260 KB, the scan's files and the link of
  // the build for today's browsers at -O3 instead of -Oz, a quarter faster
  // on large summaries, past 310 KB: each KB of code is nearly three in the
  // page).
  check("single file: below 330 KB", fs.statSync(single).size < 330 * 1024, `${fs.statSync(single).size} bytes`);
  const page = await openPage("file://" + single);
  await setClub(page, club);
  await choose(page, [sample, second]);
  await compare("single file", page, [sample, second]);
  noRequests("single file", page);
  await page.close();
}

// Keyboard alone: the controls are reachable with Tab, in the order they
// are read, and work with Enter.
async function keyboard() {
  const page = await openPage(siteUrl);
  await setClub(page, club);
  await choose(page, [sample, second]);
  const focused = () => focusedControl(page);
  // Presses Tab until `selector` has the focus, at most 30 times: the
  // controls passed on the way, the last being the one wanted (or not).
  async function tabTo(selector) {
    const order = [];
    for (let i = 0; i < 30; ++i) {
      await page.press("Tab");
      order.push(await focused());
      if (await page.evaluate((s) => document.activeElement.matches(s), selector)) break;
    }
    return order;
  }
  const inOrder = (order, wanted) => {
    const seen = order.filter((name) => wanted.includes(name));
    return seen.length === wanted.length && seen.every((name, i) => name === wanted[i]);
  };

  await page.focus("#club");
  const order = await tabTo("#run");
  check("keyboard: files, list buttons and Run are reachable",
        order.includes("files") && order.includes("down 1") && order.at(-1) === "run", order.join(" "));
  // The first file has no "up", the last no "down": those are disabled.
  check("keyboard: the controls in the order they are read",
        inOrder(order, ["files", "down 1", "remove 1", "up 2", "remove 2", "run"]), order.join(" "));

  // Enter on the first file's "down" moves it; the focus stays on that
  // file, now second, on its one button that still moves it.
  await page.focus("#club");
  const toDown = await tabTo("#file-list li:nth-child(1) button.down");
  check("keyboard: the first file's down button is reachable", toDown.at(-1) === "down 1",
        toDown.join(" "));
  await page.press("Enter");
  const names = await fileNames(page);
  check("keyboard: Enter on down moves the file down",
        names.length === 2 && names[0].startsWith("season2.txt") &&
        names[1].startsWith("sample-summary.txt"), names.join(" | "));
  const afterMove = await focused();
  check("keyboard: the focus stays on the moved file", afterMove === "up 2", afterMove);

  // Enter on Run runs the report, in the new order.
  const toRun = await tabTo("#run");
  check("keyboard: Run is reachable after the move", toRun.at(-1) === "run", toRun.join(" "));
  await compare("keyboard, Enter on Run", page, [second, sample], club,
                () => page.press("Enter"));

  // Enter in the club name field runs it too, as in any form.
  await page.evaluate(() => { document.getElementById("total").textContent = ""; });
  await page.focus("#club");
  await runAndWait(page, () => page.press("Enter"));
  check("keyboard: Enter in the club name runs the report",
        (await text(page, "#total")).startsWith("Total Alpha Club club score is"));
  await page.close();
}

// Summaries with operators sections one after another: the page reads on
// one thread, the command line on two, and both write the same report.
async function operatorsSections() {
  const page = await openPage(siteUrl);
  const northfield = "Northfield Contest Club";
  await setClub(page, northfield);
  await choose(page, [sample, laterOperators]);
  const expected = await compare("operators sections", page, [sample, laterOperators],
                                 northfield);
  check("operators sections: the second summary's operator lines are there",
        expected.report.toString("latin1").includes("Q0NB   Q0NB"));
  await page.close();
}

// A module that does not load is said on the page, not left at
// "Loading..." for ever.
async function cannotLoad() {
  const broken = fs.mkdtempSync(path.join(work, "broken-site-"));
  fs.cpSync(path.join(web, "site"), broken, { recursive: true });
  for (const name of ["tarnquill-core.wasm", "tarnquill-core-compat.wasm"])
    fs.writeFileSync(path.join(broken, name), "not WebAssembly");
  const brokenServer = await serve(broken);
  const page = await engine.newPage();
  await page.goto(`http://127.0.0.1:${brokenServer.address().port}/index.html`);
  let failed = true;
  try {
    await page.waitFor("body[data-state=failed]", 30000);
  } catch {
    failed = false;
  }
  const status = await text(page, "#status");
  check("a broken module: the page says it could not start", failed &&
        status.startsWith("This browser could not start the report: "), status);
  check("a broken module: Run stays off", await page.evaluate(() => document.getElementById("run").disabled));
  await page.close();
  brokenServer.close();
}

// A summary is text from anywhere: HTML and script in it, in its name and
// in the club name show as text in every pane, and none of it runs.
async function untrustedText() {
  const hostile = '<img src=x onerror="window.ran=1">';
  const dir = fs.mkdtempSync(path.join(work, "untrusted-"));
  const file = path.join(dir, "<img src=z onerror=window.ran=5>.txt");
  fs.writeFileSync(file, "2026 Test Contest - Claimed Scores\n</pre><script>window.ran=2</script>\n\n" +
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n" +
    "Call          Score   QSOs  Mults  Club\n" +
    "Single Op <script>window.ran=3</script>\n" +
    `Q1AA        100,000    200     50  ${hostile}\n` +
    `Q1AB         20,000    100     20  ${hostile} <img src=y onerror="window.ran=4">\n`);
  // The report is named after the club: what no file name may hold becomes "_".
  const runClub = hostile;
  for (const [what, url] of [["site", siteUrl], ["single file", "file://" + path.join(web, "tarnquill.html")]]) {
    const page = await openPage(url);
    await setClub(page, runClub);
    await choose(page, [file]);
    const name = reportName(runClub.replace(/[\u0000-\u001f\u007f\\/:*?"<>|]+/g, "_").trim());
    const expected = commandLine([file], runClub);
    await runAndWait(page);
    const shown = await text(page, "#report");
    check(`untrusted text, ${what}: the report pane shows the text as it is`,
          shown === expected.report.toString("utf8") && shown.includes("</pre><script>window.ran=2</script>"));
    const bytes = await page.download("#save", name);
    check(`untrusted text, ${what}: the saved report is the command line's`,
          bytes !== null && Buffer.compare(bytes, expected.report) === 0);
    const state = await page.evaluate(() => ({
      ran: window.ran === undefined ? null : window.ran,
      elements: document.querySelectorAll("#report *, #messages *, #total *, #file-list li :not(button)").length,
      listed: document.querySelector("#file-list li").textContent,
    }));
    check(`untrusted text, ${what}: nothing in it ran`, state.ran === null, String(state.ran));
    check(`untrusted text, ${what}: no element made of it`, state.elements === 0, String(state.elements));
    check(`untrusted text, ${what}: the file listed by its name as text`,
          state.listed.startsWith("<img src=z onerror=window.ran=5>.txt"), state.listed);
    // The page's policy refuses every connection, even to where it came from.
    const connected = await page.evaluate((u) => fetch(u).then(() => "connected", () => "refused"), siteUrl);
    check(`untrusted text, ${what}: the page may not connect anywhere`, connected === "refused", connected);
    await page.close();
  }
}

// What axe-core's accessibility rules find wrong in the page as it stands.
const axe = fs.readFileSync(path.join(here, "node_modules/axe-core/axe.min.js"), "utf8");
async function axeViolations(page) {
  await page.evaluate(axe + "\n;0");
  return page.evaluate(() => window.axe.run(document).then((result) =>
    result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target).join(" ")}`)));
}

// axe-core's rules, run in the page before and after a run, find nothing;
// and changes are announced through one live region alone.
async function accessible() {
  const page = await openPage(siteUrl);
  const violations = () => axeViolations(page);
  const before = await violations();
  check("accessible: no axe-core violation before a run", before.length === 0, before.join("\n  "));
  await setClub(page, club);
  await choose(page, [sample, second]);
  await runAndWait(page);
  const after = await violations();
  check("accessible: no axe-core violation after a run", after.length === 0, after.join("\n  "));
  const live = await page.evaluate(() => [...document.querySelectorAll(
    "[aria-live]:not([aria-live=off]), [role=status], [role=alert], [role=log], output")].map((e) => e.id));
  check("accessible: one live region", live.length === 1 && live[0] === "announce", live.join(" "));
  const said = await text(page, "#announce");
  check("accessible: the run's end said once, with the total",
        said === `Done. ${await text(page, "#total")}`, said);

  // Remove keeps the keyboard in the list: on the next file's Remove, then
  // on the file chooser when the list is empty.
  await page.focus("#file-list li:nth-child(1) button.remove");
  await page.press("Enter");
  const focused = () => focusedControl(page);
  const afterFirst = await focused();
  check("keyboard: Remove moves the focus to the next file's Remove", afterFirst === "remove 1", afterFirst);
  await page.press("Enter");
  const afterLast = await focused();
  check("keyboard: the last Remove moves the focus to the file chooser", afterLast === "files", afterLast);
  await page.close();
}

// A summary over one 8 MiB slice of the worker's reads and past the size
// the progress bar shows from: read whole, the bar shown while it is read,
// and the report pane cut where the saved report is whole. Its name is the
// report's: in the browser the report is a download, so nothing is written
// over and the run goes on.
async function overOneSlice() {
  const dir = fs.mkdtempSync(path.join(work, "large-"));
  const large = path.join(dir, reportName());
  const made = spawnSync(path.join(path.dirname(tool), "make_summaries"), [String(20 * 1024 * 1024), "7", large]);
  check("a large summary: made", made.status === 0, String(made.stderr));
  const copy = path.join(dir, "large.txt");
  fs.copyFileSync(large, copy);
  const expected = commandLine([copy]);
  const page = await openPage(siteUrl);
  await setClub(page, club);
  await choose(page, [large]);
  await page.evaluate(() => {
    window.progressSeen = [];
    const bar = document.getElementById("progress");
    new MutationObserver(() => { if (!bar.hidden) window.progressSeen.push(bar.value); })
      .observe(bar, { attributes: true });
  });
  await runAndWait(page);
  const seen = await page.evaluate(() => window.progressSeen);
  check("a large summary: the progress bar shown and moving", seen.length >= 2 && seen.at(-1) > 0, JSON.stringify(seen));
  const bytes = await page.download("#save", reportName());
  check("a large summary named as the report: the saved report is the command line's on it",
        bytes !== null && Buffer.compare(bytes, expected.report) === 0,
        bytes === null ? "nothing saved" : `${bytes.length} bytes, expected ${expected.report.length}`);
  const shown = await text(page, "#report");
  const whole = expected.report.toString("utf8");
  const cut = shown.lastIndexOf("\n[");
  check("a large summary: the pane shows the report's start and says where the rest is",
        whole.length > shown.length && cut > 0 && whole.startsWith(shown.slice(0, cut)) &&
        /the rest of the .* report is in the saved file\]$/.test(shown),
        `${shown.length} characters shown of ${whole.length}: ${JSON.stringify(shown.slice(-80))}`);
  check("a large summary: its total", (await text(page, "#total")) === whole.trim().split("\r\n").pop());
  await page.close();
}

// The season table: its two tables and chart on the page, and the CSV it
// saves, against `tarnquill --season --csv`.
async function seasonTable() {
  const fixtures = path.join(root, "tests/e2e/fixtures");
  const inputs = ["season_jan.txt", "season_feb.txt", "season_none.txt", "season_untitled.txt"]
    .map((name) => path.join(fixtures, name));
  const dir = fs.mkdtempSync(path.join(work, "season-"));
  for (const input of inputs) fs.copyFileSync(input, path.join(dir, path.basename(input)));
  const csvName = `${club} season.csv`;
  const run = spawnSync(tool, ["--season", "--csv", club, "-o", csvName, ...inputs.map((i) => path.basename(i))],
                        { cwd: dir });
  const expected = fs.readFileSync(path.join(dir, csvName));
  // The CSV's records, as a spreadsheet reads them.
  const records = [];
  for (const line of expected.toString("utf8").replace(/^\ufeff/, "").split("\r\n").slice(0, -1)) {
    const fields = [];
    for (const m of line.matchAll(/(?:^|,)("(?:[^"]|"")*"|[^,]*)/g))
      fields.push(m[1].startsWith('"') ? m[1].slice(1, -1).replace(/""/g, '"') : m[1]);
    records.push(line === "" ? [] : fields);
  }
  const gap = records.findIndex((r) => r.length === 0);
  // The page writes scores as the command line's text table does.
  const grouped = (d) => d.length > 6 ? `${d.slice(0, -6)},${d.slice(-6, -3)},${d.slice(-3)}`
    : d.length > 3 ? `${d.slice(0, -3)},${d.slice(-3)}` : d;
  const asShown = (rows) => rows.map((row, i) => i === 0 ? row : row.map((f, c) => c >= 2 ? grouped(f) : f));

  const page = await openPage(siteUrl);
  await setClub(page, club);
  await choose(page, inputs);
  await runAndWait(page, () => page.click("#season-run"));
  const bytes = await page.download("#save", csvName);
  check("season table: the saved CSV is the command line's, byte for byte",
        bytes !== null && Buffer.compare(bytes, expected) === 0,
        bytes === null ? "nothing saved" : JSON.stringify(bytes.toString("utf8")));
  const messages = await text(page, "#messages");
  check("season table: messages are the command line's", afterBanner(messages) ===
        afterBanner(run.stderr.toString("utf8")).replace(/tarnquill: The report is [^\n]*\n$/, ""), messages);
  const shown = await page.evaluate(() => ["#season-summaries", "#season-stations"].map((table) =>
    [...document.querySelectorAll(`${table} tr`)].map((tr) => [...tr.cells].map((c) => c.textContent))));
  check("season table: the summaries' table is the CSV's, field by field",
        JSON.stringify(shown[0]) === JSON.stringify(asShown(records.slice(0, gap))), JSON.stringify(shown[0]));
  check("season table: the stations' table is the CSV's, field by field",
        JSON.stringify(shown[1]) === JSON.stringify(asShown(records.slice(gap + 1))), JSON.stringify(shown[1]));
  const bars = await page.evaluate(() =>
    [...document.querySelectorAll("#season-chart rect")].map((r) => [r.dataset.score, Number(r.getAttribute("width"))]));
  const scores = records.slice(1, gap - 1).map((r) => r[2]);
  check("season table: a bar for each summary, as long as its score",
        JSON.stringify(bars.map((b) => b[0])) === JSON.stringify(scores) &&
        bars.every(([score, width]) => Math.abs(width / bars[0][1] - Number(score) / Number(scores[0])) < 1e-6),
        JSON.stringify(bars));
  check("season table: Save says CSV", (await text(page, "#save")) === "Save as CSV");
  const found = await axeViolations(page);
  check("season table: no axe-core violation", found.length === 0, found.join("\n  "));
  // A longer season: the chart shows its first 60 summaries and says so,
  // the table all of them and the season's total.
  const many = [];
  for (let i = 1; i <= 65; ++i) {
    const file = path.join(dir, `m${String(i).padStart(2, "0")}.txt`);
    spawnSync(path.join(path.dirname(tool), "make_summaries"), ["20000", String(i), file]);
    many.push(file);
  }
  for (let i = 0; i < 4; ++i) await page.click("#file-list li:nth-child(1) button.remove");
  await choose(page, many);
  await runAndWait(page, () => page.click("#season-run"));
  const long = await page.evaluate(() => ({
    bars: document.querySelectorAll("#season-chart rect").length,
    note: document.querySelector("#season-chart p")?.textContent,
    rows: document.querySelectorAll("#season-summaries tr").length,
    last: document.querySelector("#season-summaries tr:last-child td").textContent,
  }));
  check("season table, 65 summaries: 60 bars, said; every row and the total in the table",
        long.bars === 60 && long.note === "The first 60 of 65 summaries; all are in the table." &&
        long.rows === 67 && long.last === "Season total", JSON.stringify(long));

  // Run again: the report, and the season table gone.
  await runAndWait(page);
  check("season table: a plain run hides it again",
        (await hidden(page, "#season")) && (await text(page, "#save")) === "Save report");
  noRequests("season table", page);
  await page.close();
}

for (engineName of engineNames) {
  const { launch } = await import(`./engines/${engineName}.mjs`);
  engine = await launch({ work });
  for (const section of sections) {
    try {
      await section();
    } catch (error) {
      check(`${section.name}: ran to its end`, false, error.stack);
      // Its pages may still be open: the next section starts afresh.
      await engine.close();
      engine = await launch({ work });
    }
  }
  await engine.close();
}
server.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(`browser tests (${engineNames.join(", ")}): ${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
