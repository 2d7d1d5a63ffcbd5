// Runs in the page before the game starts: the address's options become the command line,
// the settings folder is kept in the browser's own storage (IndexedDB), sound starts on
// the first touch, and the back key stays in the game.
var Module = typeof Module !== "undefined" ? Module : {};
(function () {
  var SETTINGS = "/home/web_user/.config/boomanor";
  var params = new URLSearchParams(typeof location !== "undefined" ? location.search : "");
  var args = [];
  // ?scene=NAME ?seed=S ?mute=1, as --scene, --seed and --mute. Anything else is left out
  // rather than handed to the program half-understood.
  var scene = params.get("scene");
  if (scene && /^[A-Za-z0-9 _-]{1,64}$/.test(scene)) args.push("--scene", scene);
  var seed = params.get("seed");
  if (seed && /^[0-9]{1,19}$/.test(seed)) args.push("--seed", seed);
  if (params.get("mute") === "1") args.push("--mute");
  Module.arguments = args;

  // Settings: the folder lives in IndexedDB. Read before the program starts (its first
  // look at the store must see the last visit's), written back after every save and when
  // the page is hidden or left. One write at a time; a save during one queues another.
  var syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn("boomanor: saving settings to the browser failed: " + err);
      if (again) { again = false; persist(); }
      else if (Module.bmOnPersisted) Module.bmOnPersisted();
    });
  }
  Module.bmPersist = persist;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree(SETTINGS);
    FS.mount(IDBFS, {}, SETTINGS);
    addRunDependency("settings");
    FS.syncfs(true, function (err) {
      if (err) console.warn("boomanor: the browser's stored settings cannot be read: " + err);
      removeRunDependency("settings");
    });
  });
  addEventListener("pagehide", persist);
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") persist();
  });

  // Browsers start sound only on a user activation, and a touch's start is not one: its
  // end is. SDL's AudioContext is resumed on every kind of release.
  function resumeAudio() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") sdl.audioContext.resume();
  }
  ["touchend", "pointerup", "mouseup", "keydown"].forEach(function (t) {
    addEventListener(t, resumeAudio, true);
  });

  // The browser's back (a phone's back key, a swipe) never leaves mid-play: it is the
  // game's back key, and the page stays. When the game itself ends, back works again.
  var trapped = false;
  Module.bmTrapBack = function () {
    if (trapped) return;
    trapped = true;
    history.pushState({ boomanor: 1 }, "");
    addEventListener("popstate", onPop);
  };
  function onPop() {
    if (!trapped) return;
    history.pushState({ boomanor: 1 }, "");
    if (Module._bm_web_back) Module._bm_web_back();
  }
  Module.bmQuit = function () {
    trapped = false;
    removeEventListener("popstate", onPop);
    if (Module.bmOnQuit) Module.bmOnQuit();
  };
})();
