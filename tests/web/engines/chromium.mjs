// Chromium (Debian's chromium), headless, over its DevTools protocol.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { puppeteerEngine } from "./puppeteer.mjs";

export async function launch({ work }) {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // Without the background-networking flags Chromium looks for Google's
    // hosts at every start.
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--allow-file-access-from-files"],
    userDataDir: fs.mkdtempSync(path.join(work, "chromium-profile-")),
  });
  // Chromium reserves a download's final name with an empty file before it
  // writes the bytes, so a save is known to be over by its event, not its
  // file.
  async function watchDownloads(page, dir) {
    const begun = []; // { guid, name }
    const over = new Set();
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior",
                       { behavior: "allow", downloadPath: dir, eventsEnabled: true });
    session.on("Browser.downloadWillBegin",
               (event) => begun.push({ guid: event.guid, name: event.suggestedFilename }));
    session.on("Browser.downloadProgress", (event) => {
      if (event.state === "completed") over.add(event.guid);
    });
    return {
      mark: async () => begun.length,
      saved(mark) {
        const last = begun.length > mark ? begun[begun.length - 1] : null;
        return last && over.has(last.guid) ? path.join(dir, last.name) : null;
      },
    };
  }
  return puppeteerEngine("chromium", browser, work, watchDownloads);
}
