// Times the web page against the command line on one summary, side by side
// in one run: the tool writing its report to a temporary file, and the page
// from pressing Run to the report shown (the first frame drawn after it),
// in Chromium and in Firefox, each the best of RUNS. The page is the site
// (build/web/site/, from a server on 127.0.0.1) or, with --single, the
// single file opened from disk; the summary is chosen from disk as a person
// chooses it. More than one web build directory compares builds in the same
// run. A benchmark, not a test: it checks nothing.
//
//   node bench/page.mjs SUMMARY [--tool TARNQUILL] [--club NAME] [--runs N]
//        [--engines chromium,firefox] [--single] [WEB_BUILD_DIR...]
//
// Needs tests/web's packages (`(cd tests/web && npm ci)`), the tool
// (build/dev/tarnquill by default) and the page (build/web by default).
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "../tests/web/serve.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const options = { tool: path.join(root, "build/dev/tarnquill"), club: "Alpha Club", runs: "3",
                  engines: "chromium,firefox", single: false };
const positional = [];
for (let i = 2; i < process.argv.length; ++i) {
  const arg = process.argv[i];
  if (arg === "--single") options.single = true;
  else if (arg.startsWith("--")) options[arg.slice(2)] = process.argv[++i];
  else positional.push(arg);
}
if (positional.length === 0) {
  console.error("usage: node bench/page.mjs SUMMARY [--tool T] [--club NAME] [--runs N] " +
                "[--engines chromium,firefox] [--single] [WEB_BUILD_DIR...]");
  process.exit(2);
}
const summary = path.resolve(positional[0]);
const webs = (positional.length > 1 ? positional.slice(1) : [path.join(root, "build/web")])
  .map((dir) => path.resolve(dir));
const runs = Number(options.runs);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarnquill-page-bench-"));

// A page-cache daemon on shared machines writes out pages left untouched
// for minutes: the summary is read again before each series.
const warm = () => { fs.readFileSync(summary); };

function nativeBest() {
  warm();
  const report = path.join(work, "report.txt");
  let best = Infinity;
  for (let i = 0; i < runs; ++i) {
    const start = process.hrtime.bigint();
    const run = spawnSync(options.tool, [options.club, "-o", report, summary], { stdio: "ignore" });
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (run.status !== 0) throw new Error(`${options.tool} exited with ${run.status}`);
    best = Math.min(best, ms);
  }
  return best;
}

// Run to report shown, measured in the page: from the click on Run to the
// first task after the frame that follows the report's arrival, so that
// laying out and drawing the report count. Also the run in the worker.
async function pageBest(engine, url) {
  const page = await engine.newPage();
  await page.goto(url);
  await page.waitFor("body[data-state=ready]", 30000);
  await page.evaluate(() => { document.getElementById("club").value = ""; });
  await page.type("#club", options.club);
  await page.upload("#files", [summary]);
  warm();
  let best = { ms: Infinity, worker: 0 };
  for (let i = 0; i < runs; ++i) {
    const ms = await page.evaluate(() => new Promise((resolve) => {
      document.body.dataset.state = "waiting";
      let start = 0;
      const watch = new MutationObserver(() => {
        if (document.body.dataset.state !== "done") return;
        watch.disconnect();
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
      });
      watch.observe(document.body, { attributes: true, attributeFilter: ["data-state"] });
      start = performance.now();
      document.getElementById("run").click();
    }));
    const worker = Number(await page.evaluate(() => document.body.dataset.milliseconds));
    if (ms < best.ms) best = { ms, worker };
  }
  const search = await page.evaluate(() => document.body.dataset.search);
  await page.close();
  return { ...best, search };
}

const servers = [];
const rows = [];
const native = nativeBest();
for (const engineName of options.engines.split(",")) {
  const { launch } = await import(`../tests/web/engines/${engineName}.mjs`);
  const engine = await launch({ work });
  for (const web of webs) {
    let url;
    if (options.single) {
      url = "file://" + path.join(web, "tarnquill.html");
    } else {
      const server = await serve(path.join(web, "site"));
      servers.push(server);
      url = `http://127.0.0.1:${server.address().port}/index.html`;
    }
    rows.push({ engine: engineName, web, ...(await pageBest(engine, url)) });
  }
  await engine.close();
}
// The tool once more after the browsers, so a drift of the machine shows.
const nativeAfter = nativeBest();
for (const server of servers) server.close();
fs.rmSync(work, { recursive: true, force: true });

const size = fs.statSync(summary).size;
console.log(`${path.basename(summary)} (${(size / 1e6).toFixed(1)} MB), club "${options.club}", ` +
            `best of ${runs}, ${options.single ? "single file from disk" : "site from 127.0.0.1"}`);
console.log(`native ${path.relative(root, options.tool) || options.tool}: ` +
            `${native.toFixed(0)} ms (${nativeAfter.toFixed(0)} ms after the browsers)`);
console.log("");
console.log("| engine | web build | search | Run to report shown | run in the worker | page / native |");
console.log("|---|---|---|---|---|---|");
const reference = Math.min(native, nativeAfter);
for (const row of rows) {
  console.log(`| ${row.engine} | ${path.relative(process.cwd(), row.web) || "."} | ${row.search} | ` +
              `${row.ms.toFixed(0)} ms | ${row.worker} ms | ${(row.ms / reference).toFixed(1)} |`);
}
