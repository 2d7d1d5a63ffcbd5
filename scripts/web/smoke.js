// The page in a real browser, as a child on a phone meets it: node smoke.js BUILD_DIR
// Serves BUILD_DIR, starts headless Chromium (found on PATH, or $CHROMIUM) at a phone's size
// with touch, and over its DevTools protocol (a pipe: no extra packages):
//   1. the page shows its first frame (the title),
//   2. sound held before any touch runs after the first tap (touch events only),
//   3. taps on the title where its buttons are drawn lead the game on to the next scene,
//      then through every room by its arrows, each with its package fetched and its sound
//      on; one room's package fails at first, and the page's Back keeps the child where
//      they were,
//   4. after a reload the settings the first visit saved are still there (IndexedDB),
//   5. the back key keeps the page,
//   6. ?scene= and ?mute=1 work as --scene and --mute,
//   7. with the server gone, the page starts again (the service worker's copy).
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const buildDir = path.resolve(process.argv[2] || "build-web");
const SETTINGS = "/home/web_user/.config/boomanor/settings.txt";
const deadline = Date.now() + Number(process.env.WEB_SMOKE_SECONDS || 240) * 1000;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}

function fail(msg) {
  console.error("web smoke: FAILED: " + msg);
  cleanup();
  process.exit(1);
}
let server, browser, profile;
function cleanup() {
  if (browser) browser.kill("SIGKILL");
  if (server) server.kill();
  if (profile) {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    } catch {}  // Chromium may still be writing into it as it goes
  }
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  // The server, on a free port.
  server = spawn(process.execPath, [path.join(__dirname, "serve.js"), buildDir, "0"], { stdio: ["ignore", "inherit", "inherit", "ipc"] });
  const port = await new Promise((resolve, reject) => {
    server.on("message", (m) => resolve(m.port));
    server.on("exit", () => reject(new Error("the server stopped")));
  });

  profile = fs.mkdtempSync(path.join(os.tmpdir(), "boomanor-chromium-"));
  const flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-quic", `--user-data-dir=${profile}`,
                 "--remote-debugging-pipe", "--autoplay-policy=user-gesture-required",
                 "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "about:blank"];
  if (process.getuid && process.getuid() === 0) flags.unshift("--no-sandbox");  // Chromium refuses root otherwise
  browser = spawn(findChromium(), flags, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
  let log = "";
  browser.stderr.on("data", (d) => { log = (log + d).slice(-4000); });
  browser.on("exit", (code) => { if (!done) fail(`chromium stopped (${code}):\n${log}`); });
  const toBrowser = browser.stdio[3], fromBrowser = browser.stdio[4];

  let nextId = 1, pending = new Map(), buffered = "", done = false;
  const consoleLines = [];
  fromBrowser.on("data", (chunk) => {
    buffered += chunk.toString("utf8");
    let end;
    while ((end = buffered.indexOf("\0")) >= 0) {
      const msg = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      if (msg.id && pending.has(msg.id)) {
        const { resolve, reject } = pending.get(msg.id);
        pending.delete(msg.id);
        msg.error ? reject(new Error(JSON.stringify(msg.error))) : resolve(msg.result);
      } else if (msg.method === "Runtime.consoleAPICalled") {
        consoleLines.push(msg.params.args.map((a) => a.value).join(" "));
      } else if (msg.method === "Runtime.exceptionThrown") {
        consoleLines.push("exception: " + JSON.stringify(msg.params.exceptionDetails.exception?.description));
      }
    }
  });
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + "\0");
  });

  const { targetId } = await send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  const page = (method, params) => send(method, params, sessionId);
  const evaluate = async (expression) => {
    const r = await page("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  };
  const until = async (what, expression, seconds = 60) => {
    const end = Math.min(deadline, Date.now() + seconds * 1000);
    for (;;) {
      const v = await evaluate(expression).catch(() => undefined);
      if (v) return v;
      if (Date.now() > end) {
        const state = await evaluate(`JSON.stringify({ bar: document.getElementById("fill").style.width,
          run: typeof Module === "object" && Module.calledRun, trouble: document.getElementById("trouble").textContent,
          scene: Module._bm_web_scene ? Module.UTF8ToString(Module._bm_web_scene()) : "-",
          canvas: Module.canvas.width + "x" + Module.canvas.height })`).catch((e) => String(e));
        if (process.env.WEB_SMOKE_SHOT) {  // what the page showed then
          const { data } = await page("Page.captureScreenshot", { format: "png" }).catch(() => ({ data: "" }));
          if (data) fs.writeFileSync(process.env.WEB_SMOKE_SHOT.replace(/\.png$/, "-failed.png"), Buffer.from(data, "base64"));
        }
        fail(`${what}: not seen in ${seconds} s (${state}) console ${consoleLines.length}\n${consoleLines.slice(-20).join("\n")}`);
      }
      await sleep(100);
    }
  };
  // A phone held sideways: 844 x 390 CSS pixels at three device pixels each, touch only.
  await page("Runtime.enable");
  await page("Page.enable");
  // (WEB_SMOKE_SCALE=1: a phone of one device pixel per CSS pixel, which takes the 1x pictures.)
  const scale = Number(process.env.WEB_SMOKE_SCALE || 3);
  await page("Emulation.setDeviceMetricsOverride", { width: 844, height: 390, deviceScaleFactor: scale, mobile: true,
                                                      screenOrientation: { type: "landscapePrimary", angle: 90 } });
  await page("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  const tap = async (x, y) => {
    await page("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    await sleep(80);
    await page("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await sleep(80);
  };
  const scene = () => evaluate("Module.UTF8ToString(Module._bm_web_scene())");
  const whereText = (p) => `(() => { const s = Module.allocateUTF8(${JSON.stringify(p)});
    const w = Module.UTF8ToString(Module._bm_web_where(s)); Module._free(s); return w; })()`;
  const tapOn = async (p, seconds = 10) => {
    const w = await until(`${p} on screen`, whereText(p), seconds);
    const [x, y] = w.split(" ").map(Number);
    await tap(x, y);
  };

  // The page as a slow phone line would see it: one room's package fails until let through.
  await page("Page.addScriptToEvaluateOnNewDocument", { source: `
    window.bmBlockPackage = sessionStorage.getItem("bmBlocked") ? null : "DinningScene";
    sessionStorage.setItem("bmBlocked", "1");
    const realFetch = window.fetch;
    window.fetch = function (u, o) {
      if (window.bmBlockPackage && String(u).includes("packages/" + window.bmBlockPackage))
        return Promise.reject(new TypeError("no network"));
      return realFetch.call(this, u, o);
    };` });
  const url = `http://127.0.0.1:${port}/`;
  // WEB_SMOKE_MBIT=20: the first visit over a line that slow (and 40 ms away), to time it.
  const mbit = Number(process.env.WEB_SMOKE_MBIT || 0);
  if (mbit) {
    await page("Network.enable");
    await page("Network.setBypassServiceWorker", { bypass: true });  // its fetches would not be slowed
    await page("Network.emulateNetworkConditions", { offline: false, latency: 40, downloadThroughput: (mbit * 1e6) / 8,
                                                     uploadThroughput: (mbit * 1e6) / 8 });
  }
  const started = Date.now();
  await page("Page.navigate", { url });
  await until("the first frame", "window.bmFirstFrameAt", 120);
  const line = mbit ? `at ${mbit} Mbit/s` : "local server";
  console.log(`   first frame after ${((Date.now() - started) / 1000).toFixed(1)} s (${line})`);
  if (mbit) {
    const first = `packages/OutDoorScene${(await evaluate("Module.bmHires")) ? "-2x" : "-1x"}.data`;
    await until("the first room's package", `Module.bmPackages.fetched().includes(${JSON.stringify(first)})`, 60);
    console.log(`   the first room's package in after ${((Date.now() - started) / 1000).toFixed(1)} s (${line})`);
    await page("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page("Network.setBypassServiceWorker", { bypass: false });
  }
  if (process.env.WEB_SMOKE_SHOT) {  // a picture of the page as the phone shows it
    await sleep(1500);
    const { data } = await page("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(process.env.WEB_SMOKE_SHOT, Buffer.from(data, "base64"));
  }
  if ((await scene()) !== "Title") fail(`the page starts in "${await scene()}", not the title`);
  const before = await evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
  if (before === "none") fail("the game opened no sound");
  // Headless Chromium lets sound start without a touch whatever its autoplay flag says:
  // the sound is stopped here as a phone's browser holds it until the first touch.
  if (before === "running") await evaluate("Module.SDL2.audioContext.suspend().then(() => true)");
  if ((await evaluate("Module.SDL2.audioContext.state")) === "running") fail("sound cannot be held before the first touch");

  // A fresh visit: where a consent panel asks a grown-up first, "No"; then the Play button.
  await sleep(1500);  // the Play button slides in
  const asked = !!(await evaluate(whereText("ConsentAndPolicy/ConsentPanel")));
  await tapOn(asked ? "ConsentAndPolicy/ConsentPanel/Panel/No" : "Canvas/Safe/Play");
  await until("sound running after the first tap", "Module.SDL2.audioContext.state === 'running'", 5);
  console.log("   sound runs after the first tap");
  if (asked) {
    await sleep(1500);
    await tapOn("Canvas/Safe/Play");
  }
  await until("the next scene after Play", "Module.UTF8ToString(Module._bm_web_scene()) !== 'Title'", 15);
  console.log(`   the title's Play leads to ${await scene()}`);

  // Every room by touch, as a child goes round the house: the arrows where they are drawn.
  // Each room must come in with its own package fetched (a tall phone: its 2x pictures),
  // and its sound on. The dining room's package cannot be fetched at first: the page says
  // so, Back keeps the child in the hall, and once the network is back it comes in.
  await until("the menu", "Module.UTF8ToString(Module._bm_web_scene()) === 'MainMenu'", 15);
  await sleep(800);
  const tour = [["Canvas/Safe/Play", "OutDoorScene"], ["ToHall", "HallScene"], ["ToDining", "DinningScene"],
                ["ToHall", "HallScene"], ["ToYard", "OutDoorScene"], ["ToShadowPuzzle", "MiniGame1"],
                ["LeaveGame", "OutDoorScene"], ["ToBedroom", "BedRoomScene"], ["ToWashroom", "WashRoomScene"],
                ["ToWordGame", "HangManScene"]];
  const buttonOf = (b) => (b.includes("/") ? b : b + "/Safe/Button");
  const isIn = (room) => `Module.UTF8ToString(Module._bm_web_scene()) === ${JSON.stringify(room)}`;
  const packageOf = (room) => `packages/${room}${hires ? "-2x" : ""}.data`;
  const hires = await evaluate("Module.bmHires");
  for (const [button, room] of tour) {
    // After a few rooms a grown-up is asked to rate the game: "never", as they may answer.
    if (await evaluate(whereText("RoomKit/RatePrompt/Panel/Fit/Window/Never"))) {
      await tapOn("RoomKit/RatePrompt/Panel/Fit/Window/Never");
      await sleep(700);
    }
    if (room === "DinningScene") {
      await tapOn(buttonOf(button), 15);
      await until("the page saying the dining room cannot come", "document.getElementById('choices').style.display === 'flex'", 30);
      if ((await scene()) === room) fail("a room came in without its package");
      const back = await evaluate(`(() => { const r = document.getElementById("back").getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
      await tap(back[0], back[1]);
      await until("the hall again after Back", isIn("HallScene"), 15);
      await until("the loading look gone", "document.getElementById('loading').classList.contains('done')", 5);
      console.log("   a room whose package cannot be fetched: the page says so, Back stays in the hall");
      await evaluate("window.bmBlockPackage = null, true");
      await sleep(800);
    }
    await tapOn(buttonOf(button), 15);
    await until(`${room} after ${button}`, isIn(room), 40);
    const fetched = await evaluate("Module.bmPackages.fetched()");
    if (!fetched.includes(packageOf(room))) fail(`${room} came in without ${packageOf(room)} (${fetched.join(", ")})`);
    if ((await evaluate("Module.SDL2.audioContext.state")) !== "running") fail(`no sound in ${room}`);
    console.log(`   ${button.split("/").pop()} -> ${room}`);
    // Nothing the room wanted was missing from its packages: no picture or sound unread.
    const missing = consoleLines.filter((l) => /cannot be read|cannot open|was not loaded|\[error\]/.test(l));
    if (missing.length) fail(`${room} misses files of its package:\n${missing.slice(0, 10).join("\n")}`);
    await sleep(600);  // the room's buttons come in
  }

  // The settings the visit saved reach the browser's storage, and come back after a reload.
  const saved = await until("settings saved", `(() => { try { return Module.FS.readFile(${JSON.stringify(SETTINGS)}, { encoding: "utf8" }); } catch (e) { return ""; } })()`, 10);
  await evaluate("new Promise((ok) => Module.FS.syncfs(false, () => ok(true)))");
  await page("Page.reload", {});
  await sleep(300);
  await until("the first frame after a reload", "window.bmFirstFrameAt", 120);
  const kept = await evaluate(`(() => { try { return Module.FS.readFile(${JSON.stringify(SETTINGS)}, { encoding: "utf8" }); } catch (e) { return ""; } })()`);
  if (kept !== saved) fail(`the settings were not kept over a reload:\nbefore:\n${saved}\nafter:\n${kept}`);
  await sleep(500);
  if (asked && await evaluate(whereText("ConsentAndPolicy/ConsentPanel")))
    fail("after a reload the consent panel asks again: the first visit was forgotten");
  console.log("   settings kept over a reload" + (asked ? " (the consent is not asked again)" : ""));

  // The back key mid-play stays on the page.
  const href = await evaluate("location.href");
  await evaluate("history.back(), true");
  await sleep(500);
  if ((await evaluate("location.href")) !== href || !(await evaluate("typeof Module === 'object' && !!Module._bm_web_scene")))
    fail("the back key left the page");
  console.log("   the back key stays in the game");

  // The address's options, as the command line's: a room straight away, and no sound.
  await page("Page.navigate", { url: url + "?scene=HallScene&seed=5&mute=1" });
  await sleep(300);
  await until("the first frame of ?scene=HallScene", "window.bmFirstFrameAt", 120);
  if ((await scene()) !== "HallScene") fail(`?scene=HallScene starts in "${await scene()}"`);
  if (await evaluate("!!(Module.SDL2 && Module.SDL2.audioContext)")) fail("?mute=1 still opened the sound");
  console.log("   ?scene=HallScene&mute=1 starts in the hall without sound");
  // The mouse works too: an arrow clicked, then on a fresh page the title's Play.
  await page("Emulation.setTouchEmulationEnabled", { enabled: false });
  const click = async (p) => {
    const [x, y] = (await until(`${p} on screen`, whereText(p), 15)).split(" ").map(Number);
    await page("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
    await page("Input.dispatchMouseEvent", { type: "mousePressed", x, y, button: "left", buttons: 1, clickCount: 1 });
    await sleep(80);
    await page("Input.dispatchMouseEvent", { type: "mouseReleased", x, y, button: "left", buttons: 0, clickCount: 1 });
  };
  await sleep(900);
  await click("ToYard/Safe/Button");
  await until("the yard after a click on its arrow", "Module.UTF8ToString(Module._bm_web_scene()) === 'OutDoorScene'", 40);
  // An address naming no room starts at the title and says so.
  await page("Page.navigate", { url: url + "?scene=Attic" });
  await sleep(300);
  await until("the first frame of ?scene=Attic", "window.bmFirstFrameAt", 120);
  if ((await scene()) !== "Title") fail(`?scene=Attic starts in "${await scene()}", not the title`);
  if (!(await evaluate("document.getElementById('note').style.display === 'block'"))) fail("?scene=Attic says nothing");
  await sleep(1500);
  await click("Canvas/Safe/Play");
  await until("the next scene after a click on Play", "Module.UTF8ToString(Module._bm_web_scene()) !== 'Title'", 15);
  console.log("   the mouse: an arrow and the title's Play; ?scene=Attic starts at the title, saying so");
  await page("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });

  // Offline after one visit: the server gone, the game still starts (its service worker).
  await page("Page.navigate", { url });
  await sleep(300);
  await until("the first frame", "window.bmFirstFrameAt", 120);
  await until("the game kept for offline play", "window.bmKeptOffline", 30);
  server.kill();
  await new Promise((r) => server.once("exit", r));
  server = null;
  await page("Page.reload", {});
  await sleep(300);
  await until("the first frame offline", "window.bmFirstFrameAt", 60);
  if ((await scene()) !== "Title") fail(`offline the page starts in "${await scene()}"`);
  // And a room never visited on this page comes in from what the worker kept.
  await page("Page.navigate", { url: url + "?scene=HangManScene&mute=1" });
  await sleep(300);
  await until("the first frame of a room offline", "window.bmFirstFrameAt", 60);
  if ((await scene()) !== "HangManScene") fail(`offline ?scene=HangManScene starts in "${await scene()}"`);
  console.log("   offline (no server) the game still starts, and a room comes in from the kept packages");
  done = true;
  cleanup();
  console.log("web smoke: ok");
  process.exit(0);  // not waiting on the browser's last pipes to close
}

main().catch((e) => fail(e.stack || String(e)));
