// Times the web page on a summary: from pressing Run to the report shown,
// in headless chromium, from a local server. A benchmark, not a test.
//
//   node time_page.mjs SUMMARY [CLUB] [RUNS]
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(here, "../../build/web/site");
const summary = path.resolve(process.argv[2]);
const club = process.argv[3] || "Alpha Club";
const runs = Number(process.argv[4] || 5);

const server = http.createServer((request, response) => {
  const file = path.join(site, new URL(request.url, "http://x").pathname);
  const type = file.endsWith(".wasm") ? "application/wasm" : file.endsWith(".js") ? "text/javascript" : "text/html";
  response.writeHead(200, { "Content-Type": type });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const browser = await puppeteer.launch({
  executablePath: "/usr/bin/chromium", headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking"],
  userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "tarnquill-time-")),
});
const page = await browser.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
await page.waitForSelector("body[data-state=ready]");
await page.type("#club", club);
await (await page.$("#files")).uploadFile(summary);
const times = [];
for (let i = 0; i < runs; ++i) {
  await page.evaluate(() => { document.body.dataset.state = "waiting"; });
  const start = Date.now();
  await page.click("#run");
  await page.waitForSelector("body[data-state=done]", { timeout: 120000 });
  times.push({ page: Date.now() - start,
               worker: Number(await page.$eval("body", (e) => e.dataset.milliseconds)) });
}
times.sort((a, b) => a.page - b.page);
const median = times[Math.floor(times.length / 2)];
console.log(`${path.basename(summary)}: Run to report ${median.page} ms (median of ${runs}), ` +
            `the run in the worker ${median.worker} ms, search ${await page.$eval("body", (e) => e.dataset.search)}`);
await browser.close();
server.close();
