// The page's side of the web build: hands Emscripten its canvas, shows a loading bar and errors, keeps the
// canvas's drawing buffer the size of the screen in device pixels (at most 2 per CSS pixel), measures the
// screen's safe area for the game's UI, and installs the service worker that lets the game start offline.
"use strict";

(function () {
  var canvas = document.getElementById("canvas");
  var loading = document.getElementById("loading");
  var fill = document.getElementById("fill");
  var status = document.getElementById("status");
  var safeArea = document.getElementById("safe-area");
  var failed = false;

  // A fatal error is shown on the page and logged once as "fatal: ..." (the browser check looks for it).
  function showStatus(text, isError) {
    if (failed) return;
    if (isError) console.error("fatal: " + text);
    if (isError) failed = true;
    status.textContent = text;
    loading.className = isError ? "error" : text ? "" : "hidden";
  }
  function showProgress(fraction) {
    fill.style.width = Math.max(0, Math.min(100, 100 * fraction)).toFixed(1) + "%";
  }

  // WebGL context loss cannot be recovered by the game: tell the player to reload.
  canvas.addEventListener("webglcontextlost", function (e) {
    e.preventDefault();
    showStatus("The graphics context was lost. Reload the page to play again.", true);
  }, false);

  // Pixel ratio is capped so that very dense phone screens keep a smooth frame rate.
  var maxPixelRatio = 2;
  var running = false;
  function fitCanvas() {
    if (!running || typeof Module.setCanvasSize !== "function") return;
    var ratio = Math.min(window.devicePixelRatio || 1, maxPixelRatio);
    var w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) Module.setCanvasSize(w, h);
  }
  function watchSize() {
    fitCanvas();
    measureSafeArea();
    window.requestAnimationFrame(watchSize);
  }

  // The safe area's insets in CSS pixels (top, right, bottom, left), read by the game every frame. Measured
  // every frame too: a turned phone's insets may settle after its resize event.
  function measureSafeArea() {
    var style = window.getComputedStyle(safeArea);
    Module.safeArea = ["paddingTop", "paddingRight", "paddingBottom", "paddingLeft"].map(function (side) {
      return parseFloat(style[side]) || 0;
    });
  }

  // A few of the game's options may be given in the address: ?seed=7&level=2&autoplay&no-ai. Only these, and
  // only in their plain forms, so that an address cannot make the game read or write files.
  function argumentsFromAddress() {
    var args = [];
    var query = new URLSearchParams(window.location.search);
    ["seed", "level"].forEach(function (name) {
      var value = query.get(name);
      if (value !== null && /^\d{1,18}$/.test(value)) args.push("--" + name, value);
    });
    ["autoplay", "no-ai"].forEach(function (name) {
      if (query.has(name)) args.push("--" + name);
    });
    return args;
  }

  function installServiceWorker() {
    if (!("serviceWorker" in navigator) || window.location.protocol === "file:") return;
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("offline play is not available: " + e);
    });
  }

  // When the page loaded, when the program was ready to run (compiled, its data in place) and when the game
  // printed its first state, in milliseconds from the navigation (the browser checks read them).
  var timing = (window.lassolandTiming = {});
  window.addEventListener("load", function () { timing.load = performance.now(); });

  window.Module = {
    canvas: canvas,
    arguments: argumentsFromAddress(),
    safeArea: [0, 0, 0, 0],
    showError: function (text) { showStatus(text, true); },
    print: function (text) {
      if (timing.firstState === undefined && /^state: /.test(text)) timing.firstState = performance.now();
      console.log(text);
    },
    printErr: function (text) { console.error(text); },
    setStatus: function (text) {
      // Emscripten reports "Downloading data... (done/total)": the bar shows it, the text stays short.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m && Number(m[2]) > 0) {
        showProgress(Number(m[1]) / Number(m[2]));
        text = "Loading…";
      } else if (text) {
        text = "Loading…";
      }
      showStatus(text);
    },
    monitorRunDependencies: function (left) {
      if (left > 0) showStatus("Loading…");
    },
    onRuntimeInitialized: function () {
      timing.runtime = performance.now();
      showProgress(1);
      showStatus("");
      measureSafeArea();
      running = true;
      window.requestAnimationFrame(watchSize);
      installServiceWorker();
    },
    onAbort: function (what) {
      showStatus("The game stopped: " + what, true);
    },
  };
  measureSafeArea();

  window.addEventListener("error", function (e) {
    showStatus("The game stopped: " + (e.message || "script error"), true);
  });

  if (!document.createElement("canvas").getContext("webgl2")) {
    showStatus("This browser has no WebGL 2, which the game needs.", true);
  }
})();
