// A first run of the page in WebKit, through the webkit.mjs adapter: the
// site served on 127.0.0.1, a club typed, the sample chosen, Run clicked,
// and the report shown against the one the command line writes; then what
// else the adapter can do (the saved report, the window at a phone's
// width, a screenshot, the requests refused), each said as it goes.
//
//   node webkit_smoke.mjs [TARNQUILL [WEB_BUILD_DIR]]
//
// Exits non-zero when the report differs or a step fails.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launch } from "./webkit.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../../..");
const tool = path.resolve(process.argv[2] || path.join(root, "build/dev/tarnquill"));
const web = path.resolve(process.argv[3] || path.join(root, "build/web"));
const sample = path.join(root, "examples/sample-summary.txt");
const club = "Alpha Club";
const reportName = `${club} report.txt`;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarnquill-webkit-"));

// The command line's report, from a folder holding a copy of the sample.
function commandLineReport() {
  const dir = fs.mkdtempSync(path.join(work, "cli-"));
  fs.copyFileSync(sample, path.join(dir, path.basename(sample)));
  const run = spawnSync(tool, [club, "-o", reportName, path.basename(sample)], { cwd: dir });
  if (run.status !== 0) throw new Error(`${tool}: exit ${run.status}\n${run.stderr}`);
  return fs.readFileSync(path.join(dir, reportName));
}

function serve(dir) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
                  ".wasm": "application/wasm" };
  const server = http.createServer((request, response) => {
    const file = path.join(dir, decodeURIComponent(new URL(request.url, "http://x").pathname));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

let failed = 0;
async function step(what, fn) {
  const start = Date.now();
  try {
    const said = await fn();
    console.log(`ok    ${what} (${Date.now() - start} ms)${said ? ": " + said : ""}`);
  } catch (error) {
    failed++;
    console.log(`FAIL  ${what}: ${error.message.split("\n")[0]}`);
  }
}
function expect(ok, what) {
  if (!ok) throw new Error(what);
}

const expected = commandLineReport();
const server = await serve(path.join(web, "site"));
const site = `http://127.0.0.1:${server.address().port}/index.html`;
const start = Date.now();
const engine = await launch({ work });
const launched = Date.now() - start;
const page = await engine.newPage();

await step("open the site", async () => {
  await page.goto(site);
  await page.waitFor("body[data-state=ready]", 30000);
  return `launch ${launched} ms, launch and page ready ${Date.now() - start} ms, ` +
         `WebAssembly build: ${await page.evaluate(() => document.body.dataset.search)}`;
});
await step("type the club, choose the sample, click Run", async () => {
  await page.type("#club", club);
  await page.upload("#files", [sample]);
  await page.evaluate(() => { document.body.dataset.state = "waiting"; });
  await page.click("#run");
  await page.waitFor("body[data-state=done]", 60000);
});
await step("the report is the command line's", async () => {
  const shown = await page.evaluate(() => document.getElementById("report").textContent);
  expect(shown === expected.toString("utf8"),
         `${shown.length} characters shown, the command line wrote ${expected.length} bytes`);
});
await step("a second file chosen after the first", async () => {
  await page.upload("#files", [path.join(root, "tests/e2e/fixtures/season2.txt")]);
  const names = await page.evaluate(
    () => [...document.querySelectorAll("#file-list li")].map((item) => item.textContent));
  expect(names.length === 2 && names[1].startsWith("season2.txt"), names.join(" | "));
});
await step("Tab from the club name, Enter on Run", async () => {
  await page.focus("#club");
  const order = [];
  for (let i = 0; i < 12 && order.at(-1) !== "run"; ++i) {
    await page.press("Tab");
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.className));
  }
  expect(order.at(-1) === "run", order.join(" "));
  await page.evaluate(() => { document.body.dataset.state = "waiting"; });
  await page.press("Enter");
  await page.waitFor("body[data-state=done]", 60000);
  return order.join(" ");
});
await step("save the report (a download)", async () => {
  const bytes = await page.download("#save", reportName);
  expect(bytes !== null, "nothing saved");
  // Two summaries now: the report is no longer the sample's alone.
  const shown = await page.evaluate(() => document.getElementById("report").textContent);
  expect(bytes.toString("utf8") === shown, `${bytes.length} bytes saved, not the report shown`);
});
await step("the window at a phone's width", async () => {
  await page.setViewport(380, 800);
  const size = await page.evaluate(() => [innerWidth, innerHeight]);
  expect(size[0] === 380 && size[1] === 800, size.join(" x "));
  await page.setViewport(1000, 900);
});
await step("a screenshot", async () => {
  const file = path.join(web, "page-webkit.png");
  await page.screenshot(file);
  return `${file}, ${fs.statSync(file).size} bytes`;
});
await step("requests refused after load", async () => {
  expect(await page.blockRequests(), "the engine cannot see them");
  await page.evaluate(async (url) => { await fetch(url).catch(() => {}); }, site + "?late");
  expect(page.requests.length === 1 && page.requests[0] === site + "?late", page.requests.join(", "));
});
await step("no page errors", async () => {
  expect(page.errors.length === 0, page.errors.join(" | "));
});
await page.close();

await step("the single file, from disk", async () => {
  const single = await engine.newPage();
  await single.goto("file://" + path.join(web, "tarnquill.html"));
  await single.waitFor("body[data-state=ready]", 30000);
  await single.type("#club", club);
  await single.upload("#files", [sample]);
  await single.evaluate(() => { document.body.dataset.state = "waiting"; });
  await single.click("#run");
  await single.waitFor("body[data-state=done]", 60000);
  const shown = await single.evaluate(() => document.getElementById("report").textContent);
  await single.close();
  expect(shown === expected.toString("utf8"), `${shown.length} characters shown`);
});

await engine.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(failed === 0 ? "webkit smoke: every step worked" : `webkit smoke: ${failed} steps failed`);
process.exit(failed === 0 ? 0 : 1);
