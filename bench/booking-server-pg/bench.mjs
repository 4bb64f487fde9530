#!/usr/bin/env node
// Booking throughput of booking-server on PostgreSQL: one instance, then two instances over the
// same database, each loaded by wrk on loopback with bookings of distinct seats.
//
//   node bench/booking-server-pg/bench.mjs [--build DIR] [--seconds N] [--connections N] [--smoke]
//
// It starts its own PostgreSQL server (booking-server/tests/postgresql/cluster.sh), seeds the
// demo railway afresh for each run, and stops everything it started when it ends. The figures
// are bookings answered 201 per second, summed over the instances.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");

const options = { build: "build", seconds: 10, connections: 16, smoke: false };
for (let i = 2; i < process.argv.length; i++) {
  const arg = process.argv[i];
  if (arg === "--smoke") options.smoke = true;
  else if (arg === "--build") options.build = process.argv[++i];
  else if (arg === "--seconds") options.seconds = Number(process.argv[++i]);
  else if (arg === "--connections") options.connections = Number(process.argv[++i]);
  else {
    console.error(`unknown argument ${arg}`);
    process.exit(2);
  }
}
if (options.smoke) options.seconds = 2;

const binary = path.resolve(options.build, "booking-server/booking-server");
if (!fs.existsSync(binary)) {
  console.error(`${binary} not found: build the booking-server target first (--build DIR)`);
  process.exit(1);
}
const cluster = path.join(root, "booking-server/tests/postgresql/cluster.sh");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "booking-server-pg-bench-"));
const customerPassword = "bench-customer-password";
const started = []; // server processes, stopped by id on the way out

function run(command, args, env = {}) {
  const result = spawnSync(command, args, {
    env: { ...process.env, ...env },
    encoding: "utf8",
  });
  if (result.status !== 0) {
    throw new Error(`${command} ${args[0]} failed:\n${result.stdout}${result.stderr}`);
  }
  return result.stdout;
}

function psqlBinary() {
  const dirs = fs.readdirSync("/usr/lib/postgresql").sort((a, b) => Number(a) - Number(b));
  return `/usr/lib/postgresql/${dirs.at(-1)}/bin/psql`;
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Starts `booking-server serve` on a free port and resolves to that port.
async function startServer(uri, logPath) {
  const log = fs.openSync(logPath, "a");
  const child = spawn(
    binary,
    ["serve", "--db", uri, "--listen", "127.0.0.1:0", "--hash-cost", "test"],
    { stdio: ["ignore", "ignore", log] },
  );
  started.push(child);
  for (let waited = 0; waited < 15000; waited += 50) {
    const match = fs
      .readFileSync(logPath, "utf8")
      .match(/listening on http:\/\/127\.0\.0\.1:(\d+)\/api/);
    if (match) return Number(match[1]);
    if (child.exitCode !== null) break;
    await sleep(50);
  }
  throw new Error(`booking-server did not start; see ${logPath}`);
}

async function stopServers() {
  for (const child of started.splice(0)) {
    if (child.exitCode !== null) continue;
    child.kill("SIGTERM");
    await new Promise((resolve) => child.once("exit", resolve));
  }
}

async function api(port, method, route, body, token) {
  const headers = { "content-type": "application/json" };
  if (token) headers.authorization = `Bearer ${token}`;
  const response = await fetch(`http://127.0.0.1:${port}/api${route}`, {
    method,
    headers,
    body: body ? JSON.stringify(body) : undefined,
  });
  if (!response.ok) throw new Error(`${method} ${route}: ${response.status}`);
  return response.json();
}

// Every free seat of every trip yet to leave, over the trip's whole route: one booking each.
async function seatList(port, token) {
  const lines = [];
  const soon = Date.now() + 3600 * 1000; // a trip that has left cannot be booked
  for (const trip of await api(port, "GET", "/trips", null, token)) {
    if (Date.parse(trip.departureDate) < soon) continue;
    const from = trip.stations[0].station.id;
    const to = trip.stations.at(-1).station.id;
    const offer = await api(
      port,
      "GET",
      `/seats/available?tripId=${trip.id}&from=${from}&to=${to}`,
      null,
      token,
    );
    for (const seat of offer.seats) {
      if (seat.available) lines.push(`${trip.id} ${seat.seatId} ${from} ${to}`);
    }
  }
  return lines;
}

function runWrk(port, seatsFile, token, threads, connections) {
  return new Promise((resolve, reject) => {
    const child = spawn(
      "wrk",
      [
        `-t${threads}`,
        `-c${connections}`,
        `-d${options.seconds}s`,
        "--timeout",
        "10s",
        "-s",
        path.join(here, "book.lua"),
        `http://127.0.0.1:${port}/api/tickets/book`,
      ],
      {
        env: {
          ...process.env,
          BENCH_SEATS: seatsFile,
          BENCH_TOKEN: token,
          BENCH_THREADS: String(threads),
        },
      },
    );
    let output = "";
    child.stdout.on("data", (chunk) => (output += chunk));
    child.stderr.on("data", (chunk) => (output += chunk));
    child.on("exit", (status) => {
      const line = output.split("\n").find((l) => l.startsWith("BENCH "));
      if (status !== 0 || !line) reject(new Error(`wrk failed:\n${output}`));
      else resolve(JSON.parse(line.slice(6)));
    });
  });
}

async function measure(instances, admin, appUri) {
  const name = `bench_${instances}`;
  const psql = psqlBinary();
  run(psql, [admin, "-X", "-q", "-c", `DROP DATABASE IF EXISTS ${name} WITH (FORCE)`]);
  run(psql, [admin, "-X", "-q", "-c", `CREATE DATABASE ${name} OWNER ferrovo_app`]);
  const uri = `${appUri}/${name}`;
  run(binary, ["seed-demo", "--db", uri, "--hash-cost", "test"], {
    FERROVO_DEMO_MANAGER_PASSWORD: "bench-manager-password",
    FERROVO_DEMO_CUSTOMER_PASSWORD: customerPassword,
  });
  const ports = [];
  for (let i = 0; i < instances; i++) {
    ports.push(await startServer(uri, path.join(work, `${name}-${i}.log`)));
  }
  const { accessToken } = await api(ports[0], "POST", "/auth/login", {
    email: "customer@ferrovo.test",
    password: customerPassword,
  });
  const seats = await seatList(ports[0], accessToken);
  // The same load in both runs: as many connections and wrk threads in all, split evenly.
  const threads = 2;
  const results = await Promise.all(
    ports.map((port, i) => {
      const file = path.join(work, `${name}-seats-${i}.txt`);
      fs.writeFileSync(file, seats.filter((_, n) => n % instances === i).join("\n") + "\n");
      return runWrk(
        port,
        file,
        accessToken,
        Math.max(1, threads / instances),
        Math.max(1, options.connections / instances),
      );
    }),
  );
  await stopServers();
  run(psql, [admin, "-X", "-q", "-c", `DROP DATABASE ${name} WITH (FORCE)`]);
  const sum = (key) => results.reduce((total, r) => total + r[key], 0);
  const seconds = Math.max(...results.map((r) => r.seconds));
  return {
    instances,
    bookingsPerSecond: sum("created") / seconds,
    created: sum("created"),
    conflicts: sum("conflict"),
    failures: sum("other") + sum("errors"),
    p50: Math.max(...results.map((r) => r.p50_ms)),
    p99: Math.max(...results.map((r) => r.p99_ms)),
  };
}

let status = 0;
try {
  run(cluster, ["start", work]);
  const admin = fs.readFileSync(path.join(work, "admin-uri"), "utf8").trim();
  const appUri = fs.readFileSync(path.join(work, "app-uri"), "utf8").trim();
  const rows = [];
  for (const instances of [1, 2]) rows.push(await measure(instances, admin, appUri));
  console.log(
    `\nbooking-server on PostgreSQL, ${options.connections} connections, ${options.seconds} s, ` +
      `${os.cpus().length} CPUs (server, database and wrk share them)\n`,
  );
  console.log("instances  bookings/s  booked  409s  failures  p50 ms  p99 ms");
  for (const r of rows) {
    console.log(
      [
        String(r.instances).padStart(9),
        r.bookingsPerSecond.toFixed(0).padStart(11),
        String(r.created).padStart(7),
        String(r.conflicts).padStart(5),
        String(r.failures).padStart(9),
        r.p50.toFixed(1).padStart(7),
        r.p99.toFixed(1).padStart(7),
      ].join(" "),
    );
    if (r.failures > 0 || r.created === 0) status = 1;
  }
} catch (error) {
  console.error(error.message);
  status = 1;
} finally {
  await stopServers();
  spawnSync(cluster, ["stop", work], { stdio: "inherit" });
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(status);
