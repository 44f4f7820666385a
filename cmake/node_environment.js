// Under node, the WebAssembly command line and its tests see the process's
// environment, as a native executable does: TARNQUILL_SEARCH chooses the
// search version there too. (By default the runtime offers a fixed, empty
// one, so such a variable would be ignored in silence.)
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  Object.assign(ENV, process.env);
});
