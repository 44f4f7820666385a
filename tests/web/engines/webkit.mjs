// The page checks' engine in WebKit: Debian's WebKitGTK (webkit2gtk-driver,
// its WebKitWebDriver and the MiniBrowser it drives), through
// selenium-webdriver and WebDriver classic. See contract.mjs.
//
// WebKitGTK's MiniBrowser has no headless mode: it needs an X display. The
// adapter starts its own Xvfb (Debian's xvfb), whatever DISPLAY says, and
// ends it on close: no xvfb-run is needed around the runner, no window
// shows on a desktop, and the screen is tall enough for a whole page.
//
// What WebDriver classic in WebKitGTK 2.50 cannot give, and what stands in:
// - no WebDriver BiDi (a session asking for webSocketUrl is refused), so
//   the page's requests are seen through the adapter's own proxy, the
//   browser's only way out: http: URLs whole, https: ones as "https:"
//   alone, file: ones not at all (see startProxy);
// - no console or error events, so `errors` is filled by a hook put in the
//   page once it has loaded (see `hook`): an error thrown while the page
//   loads, before the hook, or inside a worker, is not seen; the list is
//   brought up to date by each of the page's calls;
// - no download folder among the driver's options: MiniBrowser saves to
//   the user's download folder, and the browser's HOME and XDG folders are
//   the adapter's, under `work`.
//
// Nothing here fetches a driver: the driver's path is given to selenium's
// DriverService builder and the session is made on that server, so
// selenium's own manager is never run (SE_OFFLINE, and SE_MANAGER_PATH
// pointing at nothing, should anything call it). The browser is asked to
// use the adapter's proxy for every http: and https: URL.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import path from "node:path";
import { Builder, By, Key } from "selenium-webdriver";
import remote from "selenium-webdriver/remote/index.js";

const driverPath = process.env.WEBKIT_WEBDRIVER || "/usr/bin/WebKitWebDriver";
const browserPath = process.env.WEBKIT_BROWSER ||
  "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

process.env.SE_OFFLINE = "true";
process.env.SE_MANAGER_PATH = "/nonexistent/selenium-manager";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Rejects with `what` when `promise` has not settled within `ms`: a browser
// that cannot start leaves WebKitWebDriver waiting for ever.
function within(ms, what, promise) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// An Xvfb of its own, on the first free display number it finds
// (-displayfd); listens on no TCP port.
async function startXvfb(work) {
  const log = fs.openSync(path.join(work, "xvfb.log"), "w");
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1600x8000x24"],
                     { stdio: ["ignore", log, log, "pipe"] });
  const display = await within(10000, "Xvfb", new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(`:${text.trim()}`);
    });
    xvfb.on("error", reject);
    xvfb.on("exit", (code) => reject(new Error(`Xvfb ended (${code}): see ${work}/xvfb.log`)));
  }));
  fs.closeSync(log);
  return { display, stop: () => xvfb.kill("SIGTERM") };
}

// The browser's only way out: a proxy on 127.0.0.1 that passes plain http
// requests to 127.0.0.1 on and refuses every other; once a page blocks
// (state.sink, its list of requests), it refuses all, and keeps their URLs
// in that list. It cannot tell one window's requests from another's. WebKit speaks TLS to the proxy itself
// for an https URL (the URL, even the host, is inside the TLS), so such a
// request is kept as "https:" alone, and always refused. file: requests
// never reach the proxy.
async function startProxy() {
  const state = { sink: null };
  const refuse = (url) => { if (state.sink) state.sink.push(url); };
  const local = (host) => host === "127.0.0.1" || host === "localhost" || host === "[::1]";
  const server = http.createServer((request, response) => {
    let target;
    try {
      target = new URL(request.url);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (state.sink || !local(target.hostname) || target.protocol !== "http:") {
      refuse(request.url);
      response.writeHead(403).end();
      request.resume();
      return;
    }
    const upstream = http.request({
      host: target.hostname, port: target.port || 80, method: request.method,
      path: target.pathname + target.search, headers: request.headers,
    }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    upstream.on("error", () => response.writeHead(502).end());
    request.pipe(upstream);
  });
  server.on("connect", (request, socket) => {
    refuse(`https://${request.url}/`);
    socket.end("HTTP/1.1 403 Forbidden\r\n\r\n");
  });
  // Each connection's first bytes tell TLS (a handshake record, 0x16) from
  // plain http, which goes on to the http server.
  const front = net.createServer((socket) => {
    socket.on("error", () => {});
    socket.once("data", (first) => {
      if (first[0] === 0x16) {
        refuse("https:");
        socket.destroy();
        return;
      }
      socket.pause();
      socket.unshift(first);
      server.emit("connection", socket);
      socket.resume();
    });
  });
  await new Promise((resolve) => front.listen(0, "127.0.0.1", resolve));
  return { state, port: front.address().port, close: () => { front.close(); server.close(); } };
}

// Collects uncaught errors and console errors, as text, from the moment it
// is put in the page; adapter calls take them with `drain`.
const hook = `
  if (!window.__engineErrors) {
    const kept = window.__engineErrors = [];
    const text = (v) => (v instanceof Error ? v.message : String(v));
    addEventListener("error", (e) => kept.push(e.error ? text(e.error) : e.message));
    addEventListener("unhandledrejection", (e) => kept.push(text(e.reason)));
    const consoleError = console.error;
    console.error = function (...args) {
      kept.push(args.map(text).join(" "));
      return consoleError.apply(this, args);
    };
  }`;
const drain = `const e = window.__engineErrors; return e ? e.splice(0) : [];`;

// `fileAccess`: whether a file: page may read files, as Chromium's checks
// run it (--allow-file-access-from-files). Without it, as WebKit comes, a
// worker of a file: page cannot read the files chosen in it
// (NotReadableError), so the single-file page reports "Can't read input
// file": false shows that.
export async function launch({ work, fileAccess = true }) {
  const home = fs.mkdtempSync(path.join(work, "webkit-home-"));
  const xvfb = await startXvfb(work);
  const proxy = await startProxy();
  // The browser is the driver's child and has its environment: its
  // settings, caches and any download stay under `work`.
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, "config"),
    XDG_CACHE_HOME: path.join(home, "cache"),
    XDG_DATA_HOME: path.join(home, "data"),
    DISPLAY: xvfb.display,
    WAYLAND_DISPLAY: "",
  };
  // Downloads go to the user's download folder, here one of the adapter's.
  const downloads = path.join(home, "downloads");
  fs.mkdirSync(downloads);
  fs.mkdirSync(path.join(home, "config/gtk-3.0"), { recursive: true });
  fs.writeFileSync(path.join(home, "config/user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  // MiniBrowser's toolbar keeps its window at least 447 pixels wide; with
  // its widgets shrunk the window, and so the page, can be a phone's width.
  // (WebKit draws the page's own controls itself: GTK's style leaves them be.)
  fs.writeFileSync(path.join(home, "config/gtk-3.0/gtk.css"),
                   "* { min-width: 0; min-height: 0; padding: 0; margin: 0; border-width: 0; font-size: 1px; }\n");
  const log = fs.openSync(path.join(work, "webkit.log"), "w");
  const service = new remote.DriverService.Builder(driverPath)
    .setHostname("127.0.0.1")
    .setEnvironment(env)
    .setStdio(["ignore", log, log])
    .build();
  let driver;
  try {
    const url = await service.start(10000);
    driver = await within(30000, "WebKitWebDriver's new session",
      new Builder().disableEnvironmentOverrides().usingServer(url).withCapabilities({
        browserName: "MiniBrowser",
        "webkitgtk:browserOptions": {
          binary: browserPath,
          args: ["--automation", ...(fileAccess ? ["--allow-file-access-from-file-urls=true"] : [])],
        },
        proxy: { proxyType: "manual", httpProxy: `127.0.0.1:${proxy.port}`,
                 sslProxy: `127.0.0.1:${proxy.port}` },
      }).build());
  } catch (error) {
    await service.kill();
    proxy.close();
    xvfb.stop();
    throw error;
  }

  // WebDriver has one window at a time: each page switches to its own.
  let current = await driver.getWindowHandle();
  let firstFree = true; // the session's first window, not yet a page's
  async function use(handle) {
    if (current !== handle) {
      await driver.switchTo().window(handle);
      current = handle;
    }
  }

  async function newPage() {
    let handle;
    if (firstFree) {
      firstFree = false;
      handle = current;
    } else {
      await driver.switchTo().newWindow("tab");
      handle = current = await driver.getWindowHandle();
    }
    const errors = [];
    const requests = [];
    const find = async (selector) => {
      await use(handle);
      return driver.findElement(By.css(selector));
    };
    // The errors the hook has seen so far.
    const collect = async () => {
      errors.push(...await driver.executeScript(drain).catch(() => []));
    };
    const keys = { Tab: Key.TAB, Enter: Key.ENTER };

    const page = {
      requests,
      errors,
      async goto(url) {
        await use(handle);
        await driver.get(url);
        await driver.executeScript(hook);
      },
      async evaluate(fn, ...args) {
        await use(handle);
        // A script's text (a library to load) runs as it is.
        if (typeof fn === "string") {
          await driver.executeScript(`${fn}\n;return null;`);
          await collect();
          return undefined;
        }
        const result = await driver.executeScript(
          `return JSON.stringify(await (${fn.toString()})(...arguments));`, ...args);
        await collect();
        return result === undefined ? undefined : JSON.parse(result);
      },
      async waitFor(selector, timeoutMs) {
        await use(handle);
        const end = Date.now() + timeoutMs;
        for (;;) {
          const found = await driver.executeScript("return !!document.querySelector(arguments[0])",
                                                   selector);
          await collect();
          if (found) return;
          if (Date.now() > end) throw new Error(`waitFor ${selector}: not there within ${timeoutMs} ms`);
          await sleep(50);
        }
      },
      async type(selector, text) {
        await (await find(selector)).sendKeys(text);
        await collect();
      },
      async click(selector) {
        await (await find(selector)).click();
        await collect();
      },
      async focus(selector) {
        await driver.executeScript("arguments[0].focus()", await find(selector));
      },
      async press(key) {
        await use(handle);
        if (!(key in keys)) throw new Error(`press: no key ${key}`);
        await driver.actions().sendKeys(keys[key]).perform();
        await collect();
      },
      async upload(selector, paths) {
        // As a person chooses them: all at once in the one dialog.
        await (await find(selector)).sendKeys(paths.map((p) => path.resolve(p)).join("\n"));
        await collect();
      },
      // The window is sized so that its page area is width x height.
      async setViewport(width, height) {
        await use(handle);
        const window = driver.manage().window();
        for (let i = 0; i < 3; ++i) {
          const inner = await driver.executeScript("return [innerWidth, innerHeight]");
          if (inner[0] === width && inner[1] === height) return;
          const rect = await window.getRect();
          await window.setRect({ width: rect.width + width - inner[0],
                                 height: rect.height + height - inner[1] });
        }
        const inner = await driver.executeScript("return [innerWidth, innerHeight]");
        if (inner[0] !== width || inner[1] !== height) {
          throw new Error(`setViewport ${width} x ${height}: the page has ${inner.join(" x ")}`);
        }
      },
      // The whole page, not only the part in the window: WebDriver's
      // screenshot is of the window, so the window is made as tall as the
      // page for it. WebKit's screenshot is of the last frame it drew, so
      // two frames are let by first.
      async screenshot(file) {
        await use(handle);
        const [width, height, full] = await driver.executeScript(
          "return [innerWidth, innerHeight, document.documentElement.scrollHeight]");
        if (full > height) await this.setViewport(width, full);
        await driver.executeAsyncScript(
          "requestAnimationFrame(() => requestAnimationFrame(arguments[0]))");
        fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), "base64"));
        if (full > height) await this.setViewport(width, height);
      },
      async download(selector, name) {
        // WebKit writes NAME.wkdownload and renames it NAME when done; it
        // would not write over a NAME already there. A large download has
        // been seen as NAME while still growing: it is taken once its size
        // has held for a few polls.
        const file = path.join(downloads, name);
        fs.rmSync(file, { force: true });
        await this.click(selector);
        let size = -1;
        let held = 0;
        for (let i = 0; i < 400; ++i) {
          await sleep(50);
          if (!fs.existsSync(file) || fs.existsSync(`${file}.wkdownload`)) {
            held = 0;
            continue;
          }
          const now = fs.statSync(file).size;
          held = now === size ? held + 1 : 0;
          size = now;
          if (held >= 4) return fs.readFileSync(file);
        }
        return null;
      },
      async blockRequests() {
        proxy.state.sink = requests;
        return true;
      },
      async close() {
        await use(handle);
        const handles = await driver.getAllWindowHandles();
        if (handles.length > 1) {
          await driver.close();
          current = handles.find((h) => h !== handle);
          await driver.switchTo().window(current);
        } else {
          // WebDriver ends the session with its last window: keep it, blank.
          await driver.get("about:blank");
          firstFree = true;
        }
        if (proxy.state.sink === requests) proxy.state.sink = null;
      },
    };
    await page.setViewport(1000, 900);
    return page;
  }

  return {
    name: "webkit",
    newPage,
    async close() {
      await driver.quit().catch(() => {});
      await service.kill();
      proxy.close();
      xvfb.stop();
      fs.closeSync(log);
    },
  };
}
