#!/usr/bin/env node
// Payload of the compiled-in interface: served and stored bytes of each bundle
// file against the reference figures, the time serveAsset takes for each file
// (Google Benchmark, bench-assets), and which modules weigh most in the script.
//
//   node bench/payload.mjs --build BUILD_DIR [--json FILE] [--smoke]
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { brotliCompressSync, constants } from "node:zlib";
import { table } from "./lib/stats.mjs";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const { values: options } = parseArgs({
  options: {
    build: { type: "string", default: "build" },
    json: { type: "string" },
    smoke: { type: "boolean", default: false },
  },
});
const build = resolve(options.build);

// The reference program's figures: served (decompressed) and stored (Brotli) bytes.
const reference = {
  "/index.html": { served: 466, stored: 212 },
  "/favicon.svg": { served: 9522, stored: 1338 },
  "/icons.svg": { served: 5055, stored: 2070 },
  "/assets/index-*.css": { served: 7733, stored: 1892 },
  "/assets/index-*.js": { served: 213174, stored: 61395 },
};
const referenceStoredTotal = 66907;
const goals = { scriptServed: 50_000, bundleStored: 20_000 }; // bytes (KB = 1000 bytes)

const kindOf = (path) => path.replace(/index-[^/.]+\.(js|css)$/, "index-*.$1");

// ---- sizes and serve times, from the compiled bundle itself

const benchAssets = join(build, "bench/bench-assets");
if (!existsSync(benchAssets)) throw new Error(`no ${benchAssets}: build the bench-assets target`);
const benchArgs = options.smoke
  ? ["--benchmark_min_time=0.01"]
  : ["--benchmark_repetitions=7", "--benchmark_report_aggregates_only=true"];
const report = JSON.parse(
  execFileSync(benchAssets, [...benchArgs, "--benchmark_format=json"], { encoding: "utf8" }),
);
const files = {};
for (const run of report.benchmarks) {
  if (run.aggregate_name && run.aggregate_name !== "median") continue;
  const [, fn, path] = /^(\w+)(\/[^_]*?)(?:_median)?$/.exec(run.run_name ?? run.name);
  const file = (files[path] ??= { path });
  const microseconds = run.real_time / (run.time_unit === "ns" ? 1000 : 1);
  if (fn === "serveAsset") {
    file.served = run.served_bytes;
    file.stored = run.stored_bytes;
    file.serveUs = microseconds;
  } else {
    file.copyUs = microseconds;
  }
}

const rows = Object.values(files)
  .sort((a, b) => a.path.localeCompare(b.path))
  .map((f) => {
    const ref = reference[kindOf(f.path)];
    return [
      f.path,
      f.served,
      ref?.served ?? "",
      ref ? (f.served / ref.served).toFixed(2) : "",
      f.stored,
      ref?.stored ?? "",
      ref ? (f.stored / ref.stored).toFixed(2) : "",
      f.serveUs.toFixed(1),
      (f.serveUs / f.copyUs).toFixed(0),
    ];
  });
const storedTotal = Object.values(files).reduce((sum, f) => sum + f.stored, 0);
const servedTotal = Object.values(files).reduce((sum, f) => sum + f.served, 0);
rows.push([
  "total",
  servedTotal,
  "",
  "",
  storedTotal,
  referenceStoredTotal,
  (storedTotal / referenceStoredTotal).toFixed(2),
  "",
  "",
]);

console.log("Bundle files: bytes served and stored, against the reference program\n");
console.log(
  table(["file", "served", "ref", "ratio", "stored", "ref", "ratio", "serve µs", "× copy"], rows),
);
console.log(
  "\nserve µs: median of serveAsset (decompress + response); × copy: against copying the same bytes.",
);

const script = Object.values(files).find((f) => f.path.endsWith(".js"));
const verdict = (value, goal) =>
  value <= goal
    ? `met (${((1 - value / goal) * 100).toFixed(1)}% under)`
    : `missed by ${value - goal} bytes (${((value / goal - 1) * 100).toFixed(1)}%)`;
console.log(
  `\nGoal: script ≤ ${goals.scriptServed} bytes served: ${script.served}, ${verdict(script.served, goals.scriptServed)}`,
);
console.log(
  `Goal: bundle ≤ ${goals.bundleStored} bytes stored: ${storedTotal}, ${verdict(storedTotal, goals.bundleStored)}`,
);

// ---- module weights: a source-mapped build of the same interface, bytes per source

const base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
function decodeVlq(text) {
  const values = [];
  let value = 0;
  let shift = 0;
  for (const char of text) {
    const digit = base64.indexOf(char);
    value += (digit & 31) << shift;
    if (digit & 32) {
      shift += 5;
    } else {
      values.push(value & 1 ? -(value >>> 1) : value >>> 1);
      value = 0;
      shift = 0;
    }
  }
  return values;
}

/** Generated characters attributed to each source of a source map. */
function bytesBySource(map, code) {
  const lines = code.split("\n");
  const totals = {};
  let source = 0;
  map.mappings.split(";").forEach((line, lineIndex) => {
    const lineLength = lines[lineIndex]?.length ?? 0;
    let column = 0;
    const segments = line ? line.split(",").map(decodeVlq) : [];
    segments.forEach((segment, i) => {
      column += segment[0];
      if (segment.length > 1) source += segment[1];
      const next = i + 1 < segments.length ? column + segments[i + 1][0] : lineLength;
      const name = segment.length > 1 ? map.sources[source] : "(no source)";
      totals[name] = (totals[name] ?? 0) + (next - column);
    });
  });
  return totals;
}

function groupOf(clean) {
  const pkg = /node_modules\/((?:@[^/]+\/)?[^/]+)/.exec(clean);
  if (pkg) return pkg[1];
  return clean
    .split("/")
    .slice(0, clean.startsWith("ui/") ? 2 : 1)
    .join("/");
}

const brotliSize = (text) =>
  brotliCompressSync(Buffer.from(text), {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_LGWIN]: 22,
    },
  }).length;

if (!options.smoke) {
  const out = mkdtempSync(join(tmpdir(), "ferrovo-payload-"));
  try {
    execFileSync("npx", ["--no-install", "vite", "build", "--sourcemap", "--logLevel", "warn"], {
      cwd: repo,
      env: {
        ...process.env,
        FERROVO_DIST_DIR: out,
        FERROVO_SERVICE_URL: process.env.FERROVO_SERVICE_URL ?? "http://127.0.0.1:8787/api",
      },
      stdio: ["ignore", "ignore", "inherit"],
    });
    const name = readdirSync(join(out, "assets")).find((f) => f.endsWith(".js"));
    const code = readFileSync(join(out, "assets", name), "utf8");
    const map = JSON.parse(readFileSync(join(out, "assets", `${name}.map`), "utf8"));
    const bySource = {};
    for (const [source, bytes] of Object.entries(bytesBySource(map, code))) {
      const name = source.startsWith("(") ? source : relative(repo, resolve(out, "assets", source));
      bySource[name] = (bySource[name] ?? 0) + bytes;
    }
    const total = Object.values(bySource).reduce((a, b) => a + b, 0);

    const byGroup = {};
    for (const [source, bytes] of Object.entries(bySource)) {
      byGroup[groupOf(source)] = (byGroup[groupOf(source)] ?? 0) + bytes;
    }
    console.log(`\nScript by part (source-mapped build, ${total} bytes of code)\n`);
    console.log(
      table(
        ["part", "bytes", "share"],
        Object.entries(byGroup)
          .sort((a, b) => b[1] - a[1])
          .map(([group, bytes]) => [group, bytes, `${((bytes / total) * 100).toFixed(1)}%`]),
      ),
    );
    console.log("\nHeaviest modules\n");
    console.log(
      table(
        ["module", "bytes", "share"],
        Object.entries(bySource)
          .sort((a, b) => b[1] - a[1])
          .slice(0, 15)
          .map(([source, bytes]) => [source, bytes, `${((bytes / total) * 100).toFixed(1)}%`]),
      ),
    );
    console.log(
      `\n(The whole script compresses to ${brotliSize(code.replace(/\n\/\/# sourceMappingURL=.*\n?$/, ""))} bytes with Brotli 11/22 here.)`,
    );
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

if (options.json) writeFileSync(options.json, JSON.stringify({ files, storedTotal }, null, 2));
