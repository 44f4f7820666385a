// Firefox (Debian's firefox-esr), headless, over WebDriver BiDi. Its
// settings server is pointed at nothing and non-local connections are
// refused: without those, Firefox looks for its settings tens of times a
// run.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { puppeteerEngine } from "./puppeteer.mjs";

export async function launch({ work }) {
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(work, "firefox-profile-")),
    extraPrefsFirefox: { "services.settings.server": "data:,#remote-settings-dummy/v1" },
    env: { ...process.env, MOZ_DISABLE_NONLOCAL_CONNECTIONS: "1" },
  });
  // Over BiDi, downloads are the browser's: where they go is set for all
  // tabs, so each save points it at its own tab's folder first.
  const connection = browser.connection;
  const ended = []; // the downloadEnd events, in order
  connection.on("browsingContext.downloadEnd", (event) => ended.push(event));
  await connection.send("session.subscribe", { events: ["browsingContext.downloadEnd"] });
  async function watchDownloads(page, dir) {
    return {
      async mark() {
        await connection.send("browser.setDownloadBehavior",
                              { downloadBehavior: { type: "allowed", destinationFolder: dir } });
        return ended.length;
      },
      saved(mark) {
        const last = ended.length > mark ? ended[ended.length - 1] : null;
        return last && last.status === "complete" ? last.filepath : null;
      },
    };
  }
  return puppeteerEngine("firefox", browser, work, watchDownloads);
}
