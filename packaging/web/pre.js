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
  else scene = null;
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

  // Each room's pictures and sounds come in packages of their own (packages.json, made by
  // packaging/web/split.js): what the room alone uses, its 1x pictures and its 2x ones. A
  // room waits for its own and the ones it shares with rooms before it; a tall screen
  // (Module.bmHires) waits for the 2x pictures and gets the 1x ones last (they are drawn
  // only should the window become small). After the title
  // the rooms are fetched one by one in the background, in the order the house is visited.
  var index = null, parts = {}, queue = [], quiet = null;
  // The game draws the 2x pictures while its drawing area is over 1080 pixels high (and the
  // page has them); a tall screen in a small window draws the 1x ones.
  function drawsHires() {
    if (!Module.bmHires) return false;
    var box = Module.canvas && Module.canvas.getBoundingClientRect ? Module.canvas.getBoundingClientRect() : null;
    return !box || !box.height || box.height * (window.devicePixelRatio || 1) > 1080;
  }
  function partsOf(room, all) {
    var list = [];
    ((index && index.scenes[room]) || []).forEach(function (r) {
      var p = index.packages[r] || {};
      var kinds = all && Module.bmHires ? ["data", "hires", "lo"] : ["data", drawsHires() ? "hires" : "lo"];
      kinds.forEach(function (k) {
        if (p[k]) list.push(part(p[k]));
      });
    });
    return list;
  }
  function part(entry) {
    return parts[entry.url] || (parts[entry.url] = { entry: entry, state: "idle", loaded: 0 });
  }
  function fetchPart(p) {
    if (p.state === "in" || p.state === "fetching") return p.done;
    p.state = "fetching";
    p.loaded = 0;
    p.done = fetch(p.entry.url).then(function (res) {
      if (!res.ok) throw new Error(res.status + " " + res.statusText);
      if (!res.body || !res.body.getReader) return res.arrayBuffer();
      var reader = res.body.getReader(), chunks = [];
      function more() {
        return reader.read().then(function (r) {
          if (r.done) return;
          chunks.push(r.value);
          p.loaded += r.value.length;
          if (Module.bmOnPackageProgress) Module.bmOnPackageProgress();
          return more();
        });
      }
      return more().then(function () {
        var all = new Uint8Array(p.loaded), at = 0;
        chunks.forEach(function (c) { all.set(c, at); at += c.length; });
        return all.buffer;
      });
    }).then(function (buf) {
      if (buf.byteLength !== p.entry.size) throw new Error("got " + buf.byteLength + " of " + p.entry.size + " bytes");
      p.entry.files.forEach(function (f) {
        FS.mkdirTree(f[0].slice(0, f[0].lastIndexOf("/")));
        FS.writeFile(f[0], new Uint8Array(buf, f[1], f[2] - f[1]));
      });
      p.state = "in";
      p.loaded = p.entry.size;
      if (!quiet) fetchQuietly();  // the last one in may finish the set
      if (Module.bmOnPackageProgress) Module.bmOnPackageProgress();
    }, function (err) {
      console.warn("boomanor: " + p.entry.url + " could not be fetched: " + err);
      p.state = "failed";
      if (Module.bmOnPackageProgress) Module.bmOnPackageProgress();
    });
    return p.done;
  }
  // The next room in the background, one at a time (a wanted room is fetched at once).
  // One that fails there is fetched again when its room is wanted.
  var restDone = null;
  function fetchQuietly() {
    if (quiet) return;
    if (!queue.length) {
      var all = Object.keys(parts).map(function (u) { return parts[u]; });
      if (restDone && all.every(function (p) { return p.state === "in"; })) { restDone(); restDone = null; }
      return;
    }
    var p = queue.shift();
    if (p.state !== "idle") return fetchQuietly();
    quiet = fetchPart(p).then(function () {
      if (p.state === "failed" && !(Module.bmWaitingFor && partsOf(Module.bmWaitingFor, false).indexOf(p) >= 0)) p.state = "idle";
      quiet = null;
      fetchQuietly();
    });
  }
  Module.bmPackages = {
    // 0: in, 1: being fetched, 2: failed (try again).
    want: function (scene) {
      var list = partsOf(scene, false);
      // A new ask (not the one waiting on a failure, which waits for Try again) fetches anew.
      if (Module.bmWaitingFor !== scene) list.forEach(function (p) { if (p.state === "failed") p.state = "idle"; });
      if (list.some(function (p) { return p.state === "failed"; })) return 2;
      list.forEach(function (p) { if (p.state === "idle") fetchPart(p); });
      return list.every(function (p) { return p.state === "in"; }) ? 0 : 1;
    },
    waiting: function (scene, on) {
      Module.bmWaitingFor = on ? scene : null;
      if (Module.bmOnWaiting) Module.bmOnWaiting(scene, on);
    },
    retry: function (scene) {
      partsOf(scene, false).forEach(function (p) { if (p.state === "failed") { p.state = "idle"; fetchPart(p); } });
    },
    // Bytes in and wanted, for the scene being waited for.
    progress: function (scene) {
      var list = partsOf(scene, false), got = 0, all = 0;
      list.forEach(function (p) { got += p.loaded; all += p.entry.size; });
      return { got: got, all: all, failed: list.some(function (p) { return p.state === "failed"; }) };
    },
    // Every room, quietly, from the first on (the page calls this once the title is up).
    fetchTheRest: function (then) {
      if (!index) return;
      index.order.forEach(function (r) { partsOf(r, false).forEach(function (p) { queue.push(p); }); });
      index.order.forEach(function (r) { partsOf(r, true).forEach(function (p) { queue.push(p); }); });
      restDone = then || null;
      fetchQuietly();
    },
    fetched: function () { return Object.keys(parts).filter(function (u) { return parts[u].state === "in"; }); },
    urls: function () {
      if (!index) return [];
      var list = [];
      Object.keys(index.packages).forEach(function (r) {
        ["data", "lo", "hires"].forEach(function (k) { if (index.packages[r][k]) list.push(index.packages[r][k].url); });
      });
      return list;
    },
  };
  addEventListener("online", function () {
    if (Module.bmWaitingFor && Module._bm_web_package_try_again) Module._bm_web_package_try_again();
  });
  Module.preRun.push(function () {
    addRunDependency("packages");
    fetch("packages.json").then(function (res) {
      if (!res.ok) throw new Error(res.status + " " + res.statusText);
      return res.json();
    }).then(function (list) {
      index = list;
      // An address naming no scene of the game starts at the title, and says so.
      if (scene && (index.catalogue || []).indexOf(scene) < 0) {
        var at = args.indexOf("--scene");
        args.splice(at, 2);
        if (Module.bmOnUnknownScene) Module.bmOnUnknownScene(scene);
        scene = null;
      }
      // A room asked for by the address comes in before the game starts there; otherwise
      // the first room starts coming now, while the title gets ready.
      var first = scene ? partsOf(scene, false) : [];
      if (!scene && index.order.length) partsOf(index.order[0], false).forEach(function (p) { queue.push(p); });
      fetchQuietly();
      return Promise.all(first.map(fetchPart)).then(function () {
        if (first.some(function (p) { return p.state !== "in"; })) throw new Error("the room " + scene + " could not be fetched");
      });
    }).then(function () {
      removeRunDependency("packages");
    }, function (err) {
      console.error("boomanor: " + err);
      if (Module.onAbort) Module.onAbort(String(err));
    });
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
