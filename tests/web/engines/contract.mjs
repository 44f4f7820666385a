// What the page checks ask of a browser engine. Each engine's adapter
// (chromium.mjs, firefox.mjs, webkit.mjs) exports
//
//   async function launch({ work })  ->  engine
//
// where `work` is a scratch directory of the test's (profiles, downloads go
// under it). No adapter ever downloads a browser, a driver or a profile,
// and nothing it starts may reach past 127.0.0.1.
//
// engine = {
//   name,                      // "chromium", "firefox", "webkit"
//   async newPage(),           // -> page, below: a fresh tab, 1000 x 900
//   async close(),
// }
//
// page = {
//   async goto(url),
//   async evaluate(fn, ...args),   // fn runs in the page; args and result are JSON
//   async waitFor(selector, timeoutMs),
//   async type(selector, text),    // keystrokes into the focused element
//   async click(selector),
//   async focus(selector),
//   async press(key),              // "Tab" or "Enter", to the focused element
//   async upload(selector, paths), // files chosen in an <input type=file>, as a person does
//   async setViewport(width, height),
//   async screenshot(path),
//   // Clicks `selector` and waits for the download it starts; the file's
//   // bytes (a Buffer), or null when none came within 10 s.
//   async download(selector, name),
//   // From now on every request the page makes, other than blob: and data:,
//   // is refused and its URL kept; false when the engine cannot see them.
//   async blockRequests(),
//   requests,                      // the URLs refused so far
//   errors,                        // uncaught page errors and console errors, as text
//   async close(),
// }
export {};
