// The page's side of the web build: hands Emscripten its canvas, shows loading progress and errors, and keeps
// the canvas's drawing buffer the size of the screen in device pixels.
"use strict";

(function () {
  var canvas = document.getElementById("canvas");
  var status = document.getElementById("status");
  var failed = false;

  // A fatal error is shown on the page and logged once as "fatal: ..." (the browser check looks for it).
  function showStatus(text, isError) {
    if (failed) return;
    if (isError) console.error("fatal: " + text);
    if (isError) failed = true;
    status.textContent = text;
    status.className = text ? (isError ? "error" : "") : "hidden";
  }

  // WebGL context loss cannot be recovered by the game: tell the player to reload.
  canvas.addEventListener("webglcontextlost", function (e) {
    e.preventDefault();
    showStatus("The graphics context was lost. Reload the page to play again.", true);
  }, false);

  // Pixel ratio is capped so that very dense phone screens keep a smooth frame rate.
  var maxPixelRatio = 2;
  function fitCanvas() {
    if (typeof Module.setCanvasSize !== "function" || typeof GLFW === "undefined" || !GLFW.active) return;
    var ratio = Math.min(window.devicePixelRatio || 1, maxPixelRatio);
    var w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) Module.setCanvasSize(w, h);
  }
  function watchSize() {
    fitCanvas();
    window.requestAnimationFrame(watchSize);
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

  window.Module = {
    canvas: canvas,
    arguments: argumentsFromAddress(),
    showError: function (text) { showStatus(text, true); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    setStatus: function (text) {
      // Emscripten reports "Downloading data... (done/total)"; show it as a percentage.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m && Number(m[2]) > 0) text = "Loading… " + Math.floor((100 * Number(m[1])) / Number(m[2])) + "%";
      showStatus(text);
    },
    monitorRunDependencies: function (left) {
      if (left > 0) showStatus("Loading…");
    },
    onRuntimeInitialized: function () {
      showStatus("");
      window.requestAnimationFrame(watchSize);
    },
    onAbort: function (what) {
      showStatus("The game stopped: " + what, true);
    },
  };

  window.addEventListener("error", function (e) {
    showStatus("The game stopped: " + (e.message || "script error"), true);
  });

  if (!document.createElement("canvas").getContext("webgl2")) {
    showStatus("This browser has no WebGL 2, which the game needs.", true);
  }
})();
