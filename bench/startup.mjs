#!/usr/bin/env node
// Start-up to first paint of the sign-in card, and memory (PSS) at that card,
// for Ferrovo and its anchors, interleaved in one run. See bench/README.md.
//
//   node bench/startup.mjs --build BUILD_DIR [--runs 10] [--settle-ms 1000]
//        [--only ferrovo,bare-off,...] [--variant NAME=FERROVO_AUTOMATION_BINARY]
//        [--json FILE] [--smoke]
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { sessionPss, startDisplay, startSession, stopSession } from "./lib/processes.mjs";
import { pairedRatio, summary, table } from "./lib/stats.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const { values: options } = parseArgs({
  options: {
    build: { type: "string", default: "build" },
    runs: { type: "string", default: "10" },
    "settle-ms": { type: "string", default: "1000" },
    only: { type: "string" },
    variant: { type: "string", multiple: true, default: [] },
    chromium: { type: "string", default: "/usr/bin/chromium" },
    json: { type: "string" },
    smoke: { type: "boolean", default: false },
  },
});

const build = resolve(options.build);
const runs = options.smoke ? 1 : Number(options.runs);
const settleMs = options.smoke ? 200 : Number(options["settle-ms"]);
const firstPaintTimeoutMs = 30_000;

function findIn(dir, candidates, what) {
  const found = candidates.map((c) => join(dir, c)).find((p) => existsSync(p));
  if (!found) throw new Error(`no ${what} under ${dir} (looked for ${candidates.join(", ")})`);
  return found;
}

const dist = findIn(build, ["dist"], "interface build");
const bareWindow = findIn(build, ["bench/bench-bare-window"], "bench-bare-window");
const firstPaintScript = join(here, "first-paint.js");

// ---- the page for Chromium: the same files over loopback, with the report script inlined

const contentTypes = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
};
let awaitingPaint = null; // resolves the running Chromium's first paint

const pageServer = createServer((request, response) => {
  const path = new URL(request.url, "http://localhost").pathname;
  if (request.method === "POST" && path === "/__first-paint") {
    let body = "";
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () => {
      const [paint, navigation] = JSON.parse(body);
      awaitingPaint?.({ paint, navigation });
      response.writeHead(204).end();
    });
    return;
  }
  const file = path === "/" ? "/index.html" : path;
  const full = join(dist, file);
  if (file.includes("..") || !existsSync(full)) return void response.writeHead(404).end();
  let body = readFileSync(full);
  if (file === "/index.html") {
    const script = `<script>${readFileSync(firstPaintScript, "utf8")}</script>`;
    body = body.toString().replace("<head>", `<head>${script}`);
  }
  response.writeHead(200, { "Content-Type": contentTypes[extname(file)] ?? "text/plain" });
  response.end(body);
});

// ---- the programs under test

function webkitProgram(command, args, extraEnv = {}) {
  return (env) => {
    const child = startSession(command, args, {
      env: { ...env, ...extraEnv },
      stdio: ["ignore", "pipe", "pipe"],
    });
    const firstPaint = new Promise((resolve) => {
      let seen = "";
      const read = (chunk) => {
        seen += chunk.toString();
        const match = /first-paint ([\d.]+) navigation-start ([\d.]+)/.exec(seen);
        if (match) resolve({ paint: Number(match[1]), navigation: Number(match[2]) });
      };
      child.stdout.on("data", read);
      child.stderr.on("data", read);
    });
    return { child, firstPaint };
  };
}

function chromiumProgram(flags) {
  return (env, profile) => {
    const url = `http://127.0.0.1:${pageServer.address().port}/`;
    const args = [
      ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      `--user-data-dir=${join(profile, "chromium")}`,
      "--window-size=800,600",
      ...flags,
      `--app=${url}`,
    ];
    const firstPaint = new Promise((resolve) => (awaitingPaint = resolve));
    const child = startSession(options.chromium, args, { env, stdio: "ignore" });
    return { child, firstPaint };
  };
}

const ferrovoAutomation = findIn(
  build,
  ["host/ferrovo-automation", "ferrovo/host/ferrovo-automation"],
  "ferrovo-automation",
);
const variants = {
  ferrovo: {
    label: "Ferrovo, the automation build (the only one that reports its first paint)",
    start: webkitProgram(ferrovoAutomation, []),
  },
  "ferrovo-no-keyring": {
    label: "Ferrovo with no session bus: no Secret Service, no accessibility bus",
    start: webkitProgram(ferrovoAutomation, [], {
      DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent/bus",
    }),
  },
  "bare-off": {
    label: "bare WebKitGTK, compositing off",
    start: webkitProgram(bareWindow, [dist, firstPaintScript, "never"]),
  },
  "bare-on": {
    label: "bare WebKitGTK, compositing on",
    start: webkitProgram(bareWindow, [dist, firstPaintScript, "always"]),
  },
  chromium: { label: "Chromium app mode", start: chromiumProgram([]) },
  "chromium-no-gpu": {
    label: "Chromium app mode, --disable-gpu",
    start: chromiumProgram(["--disable-gpu"]),
  },
};
for (const spec of options.variant) {
  const [name, binary] = spec.split("=");
  variants[name] = { label: `${name} (${binary})`, start: webkitProgram(resolve(binary), []) };
}
const defaultSet = ["ferrovo", "bare-off", "bare-on", "chromium", "chromium-no-gpu"];
const chosen = [
  ...(options.only ? options.only.split(",") : defaultSet),
  ...options.variant.map((s) => s.split("=")[0]),
];
for (const name of chosen) if (!variants[name]) throw new Error(`unknown variant ${name}`);

// ---- one run: fresh profile, start, wait for the first paint, settle, measure, stop

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function runOnce(name, display) {
  const profile = mkdtempSync(join(tmpdir(), `ferrovo-bench-${name}-`));
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: profile,
    XDG_DATA_HOME: join(profile, "data"),
    XDG_CACHE_HOME: join(profile, "cache"),
    XDG_CONFIG_HOME: join(profile, "config"),
  };
  delete env.WAYLAND_DISPLAY;
  const startedAt = performance.timeOrigin + performance.now();
  const { child, firstPaint } = variants[name].start(env, profile);
  running = child.pid;
  let result = { firstPaintMs: NaN, navigationMs: NaN, pssMiB: NaN, ussMiB: NaN, byName: {} };
  try {
    const exited = new Promise((_, reject) =>
      child.once("exit", (code) => reject(new Error(`exited with ${code} before painting`))),
    );
    const timeout = sleep(firstPaintTimeoutMs).then(() => {
      throw new Error("no first paint in time");
    });
    const times = await Promise.race([firstPaint, exited, timeout]);
    result.firstPaintMs = times.paint - startedAt;
    result.navigationMs = times.navigation - startedAt;
    await sleep(settleMs);
    const pss = sessionPss(child.pid);
    result.pssMiB = pss.totalKiB / 1024;
    result.ussMiB = pss.ussKiB / 1024;
    result.byName = Object.fromEntries(
      Object.entries(pss.byName).map(([n, kib]) => [n, Math.round(kib / 1024)]),
    );
  } catch (error) {
    console.error(`  ${name}: ${error.message}`);
  } finally {
    awaitingPaint = null;
    await stopSession(child.pid);
    running = null;
    rmSync(profile, { recursive: true, force: true });
  }
  return result;
}

// ---- the whole run: one warm-up round, then rounds in rotating order

await new Promise((r) => pageServer.listen(0, "127.0.0.1", r));
const display = await startDisplay();
let running = null; // the session of the program under test, if any
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.once(signal, async () => {
    if (running) await stopSession(running);
    display.stop();
    process.exit(130);
  });
}
const results = Object.fromEntries(chosen.map((n) => [n, []]));
const breakdown = Object.fromEntries(chosen.map((n) => [n, []]));
try {
  console.error(`display ${display.name}; ${runs} rounds of ${chosen.join(", ")}`);
  for (const name of chosen) await runOnce(name, display.name); // warm the file cache
  for (let round = 0; round < runs; round++) {
    const order = chosen.map((_, i) => chosen[(i + round) % chosen.length]);
    for (const name of order) {
      const result = await runOnce(name, display.name);
      results[name].push(result);
      breakdown[name].push(result.byName);
      console.error(
        `  round ${round + 1} ${name}: ${result.firstPaintMs.toFixed(0)} ms, ${result.pssMiB.toFixed(0)} MiB`,
      );
      await sleep(200);
    }
  }
} finally {
  display.stop();
  pageServer.close();
}

// ---- report

const series = (name, key) => results[name].map((r) => r[key]);
const finite = (values) => values.filter(Number.isFinite);
const rows = chosen.map((name) => {
  const t = summary(finite(series(name, "firstPaintMs")));
  const m = summary(finite(series(name, "pssMiB")));
  const n = summary(finite(series(name, "navigationMs")));
  const u = summary(finite(series(name, "ussMiB")));
  return [
    name,
    `${t.n}`,
    t.median.toFixed(0),
    `${t.q1.toFixed(0)}–${t.q3.toFixed(0)}`,
    n.median.toFixed(0),
    m.median.toFixed(0),
    `${m.q1.toFixed(0)}–${m.q3.toFixed(0)}`,
    u.median.toFixed(0),
  ];
});
console.log(`\nStart-up to first paint and PSS at the sign-in card (${runs} interleaved rounds)`);
console.log("Absolute figures depend on the machine and its load: compare the ratios.\n");
if (options.smoke) console.log("A smoke run: it only shows that everything still runs.\n");
for (const name of chosen) console.log(`  ${name}: ${variants[name].label}`);
console.log("");
console.log(
  table(["variant", "runs", "paint ms", "IQR", "to navigation", "PSS MiB", "IQR", "USS MiB"], rows),
);

const goals = [
  ["bare-off", 1.05, 1.05],
  ["bare-on", 1.05, 1.05],
  ["chromium", 0.85, 0.9],
  ["chromium-no-gpu", 0.85, 0.9],
];
const ratioRows = [];
for (const subject of chosen.filter((n) => n.startsWith("ferrovo"))) {
  for (const [anchor, paintGoal, memoryGoal] of goals) {
    if (!chosen.includes(anchor)) continue;
    const paint = pairedRatio(series(subject, "firstPaintMs"), series(anchor, "firstPaintMs"));
    const memory = pairedRatio(series(subject, "pssMiB"), series(anchor, "pssMiB"));
    ratioRows.push([
      `${subject} / ${anchor}`,
      paint.toFixed(2),
      `≤ ${paintGoal}`,
      paint <= paintGoal ? "met" : "missed",
      memory.toFixed(2),
      `≤ ${memoryGoal}`,
      memory <= memoryGoal ? "met" : "missed",
    ]);
  }
}
if (ratioRows.length > 0) {
  console.log("\nRatios (median of the per-round ratios)\n");
  console.log(table(["pair", "paint", "goal", "", "memory", "goal", ""], ratioRows));
}

console.log("\nPSS by process (median MiB)\n");
for (const name of chosen) {
  const names = [...new Set(breakdown[name].flatMap((b) => Object.keys(b)))];
  const parts = names.map((n) => {
    const values = breakdown[name].map((b) => b[n] ?? 0);
    return `${n} ${summary(values).median.toFixed(0)}`;
  });
  console.log(`  ${name}: ${parts.join(", ")}`);
}

if (options.json) {
  writeFileSync(options.json, JSON.stringify({ runs, settleMs, results }, null, 2));
}
const failed = chosen.filter((n) => finite(series(n, "firstPaintMs")).length < runs);
if (failed.length > 0) {
  console.error(`\nsome runs did not paint: ${failed.join(", ")}`);
  process.exitCode = 1;
}
