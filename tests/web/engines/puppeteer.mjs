// The contract (contract.mjs) over puppeteer-core, for the engines it
// drives: Chromium over its DevTools protocol, Firefox over WebDriver BiDi.
// Only how a download is let through and seen to end differs between them:
// each engine's adapter hands that in as `watchDownloads`.
import fs from "node:fs";
import path from "node:path";

// `watchDownloads(page, dir)` lets the page's downloads into `dir` and
// returns { async mark(), saved(mark) }: a mark taken before a click, and
// the path of the file a download begun since saved, once it has ended
// (null before).
export function puppeteerEngine(name, browser, work, watchDownloads) {
  return {
    name,
    async newPage() {
      const page = await browser.newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      page.on("console", (message) => {
        if (message.type() === "error") errors.push(message.text());
      });
      await page.setViewport({ width: 1000, height: 900 });
      const downloadDir = fs.mkdtempSync(path.join(work, `${name}-downloads-`));
      const downloads = await watchDownloads(page, downloadDir);
      const requests = [];
      return {
        requests,
        errors,
        goto: (url) => page.goto(url),
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        waitFor: (selector, timeout) => page.waitForSelector(selector, { timeout }),
        type: (selector, text) => page.type(selector, text),
        click: (selector) => page.click(selector),
        focus: (selector) => page.focus(selector),
        press: (key) => page.keyboard.press(key),
        async upload(selector, paths) {
          await (await page.$(selector)).uploadFile(...paths);
        },
        setViewport: (width, height) => page.setViewport({ width, height }),
        screenshot: (file) => page.screenshot({ path: file, fullPage: true }),
        async download(selector, fileName) {
          fs.rmSync(path.join(downloadDir, fileName), { force: true });
          const mark = await downloads.mark();
          await page.click(selector);
          let file = null;
          for (let i = 0; i < 200 && !(file = downloads.saved(mark)); ++i) await new Promise((r) => setTimeout(r, 50));
          return file && path.basename(file) === fileName && fs.existsSync(file) ? fs.readFileSync(file) : null;
        },
        async blockRequests() {
          await page.setRequestInterception(true);
          page.on("request", (request) => {
            const scheme = new URL(request.url()).protocol;
            if (scheme === "blob:" || scheme === "data:") return request.continue();
            requests.push(request.url());
            return request.abort();
          });
          return true;
        },
        close: () => page.close(),
      };
    },
    close: () => browser.close(),
  };
}
