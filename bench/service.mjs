#!/usr/bin/env node
// The reference booking service under load, on loopback only: wrk against a
// server seeded with the demo railway. Seat query, trip search and booking
// (distinct seats, once each), each against the service's own floor, GET
// /api/health, measured in the same run. Every wrk run is bounded in time.
//
//   node bench/service.mjs --build BUILD_DIR [--duration 10] [--connections 16]
//        [--json FILE] [--smoke]
import { execFile } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs, promisify } from "node:util";
import { startSession, stopSession } from "./lib/processes.mjs";
import { table } from "./lib/stats.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const { values: options } = parseArgs({
  options: {
    build: { type: "string", default: "build" },
    duration: { type: "string", default: "10" },
    connections: { type: "string", default: "16" },
    threads: { type: "string", default: "2" },
    json: { type: "string" },
    smoke: { type: "boolean", default: false },
  },
});
const build = resolve(options.build);
const duration = options.smoke ? 1 : Number(options.duration);
const connections = Number(options.connections);
const threads = Number(options.threads);
const run = promisify(execFile);

const server = ["booking-server/booking-server", "ferrovo/booking-server/booking-server"]
  .map((p) => join(build, p))
  .find((p) => existsSync(p));
if (!server) throw new Error(`no booking-server under ${build}: build the booking-server target`);

// ---- a seeded server on a free loopback port

const work = mkdtempSync(join(tmpdir(), "ferrovo-service-bench-"));
const db = join(work, "bench.db");
const password = randomBytes(12).toString("base64url");
await run(server, ["seed-demo", "--db", db], {
  env: {
    ...process.env,
    FERROVO_DEMO_CUSTOMER_PASSWORD: password,
    FERROVO_DEMO_MANAGER_PASSWORD: randomBytes(12).toString("base64url"),
  },
});
const child = startSession(server, ["serve", "--db", db, "--listen", "127.0.0.1:0"], {
  stdio: ["ignore", "ignore", "pipe"],
});
const stopServer = async () => {
  await stopSession(child.pid);
  rmSync(work, { recursive: true, force: true });
};
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.once(signal, async () => {
    await stopServer();
    process.exit(130);
  });
}

try {
  const base = await new Promise((resolve, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error("the server did not start")), 15_000);
    child.stderr.on("data", (chunk) => {
      // Keep reading: the server logs every request here.
      if (seen === null) return;
      seen += chunk.toString();
      const match = /listening on (http:\/\/[^\s]+)\/api/.exec(seen);
      if (match) {
        clearTimeout(timer);
        seen = null;
        resolve(match[1]);
      }
    });
  });

  const api = async (method, path, { token, body } = {}) => {
    const answer = await fetch(`${base}/api${path}`, {
      method,
      headers: {
        ...(token ? { Authorization: `Bearer ${token}` } : {}),
        ...(body ? { "Content-Type": "application/json" } : {}),
      },
      body: body ? JSON.stringify(body) : undefined,
    });
    if (!answer.ok) throw new Error(`${method} ${path}: ${answer.status} ${await answer.text()}`);
    return answer.json();
  };

  const { accessToken: token } = await api("POST", "/auth/login", {
    body: { email: "customer@ferrovo.test", password },
  });

  // The longest route's first trip: its whole length for the seat query, and
  // its date for the trip search (the demo's timetable is UTC+07:00).
  const trips = (await api("GET", "/trips", { token })).filter((t) => t.stations?.length > 1);
  const longest = [...trips].sort((a, b) => b.stations.length - a.stations.length)[0];
  const ends = (trip) => [trip.stations[0].station.id, trip.stations.at(-1).station.id];
  const [from, to] = ends(longest);
  const localDate = new Date(Date.parse(longest.departureDate) + 7 * 3600_000)
    .toISOString()
    .slice(0, 10);

  // Seats for the booking run: every free seat of every trip, over the whole route.
  const lines = [];
  const later = trips.filter((t) => Date.parse(t.departureDate) > Date.now() + 3600_000);
  for (const trip of later) {
    const [a, b] = ends(trip);
    const { seats } = await api("GET", `/seats/available?tripId=${trip.id}&from=${a}&to=${b}`, {
      token,
    });
    for (const seat of seats) if (seat.available) lines.push(`${trip.id} ${seat.seatId} ${a} ${b}`);
  }
  const seatsFile = join(work, "seats.txt");
  writeFileSync(seatsFile, lines.join("\n") + "\n");

  const wrk = async (name, path, script, conns = connections) => {
    const { stdout } = await run(
      "wrk",
      [
        `-t${threads}`,
        `-c${conns}`,
        `-d${duration}s`,
        "--timeout",
        "5s",
        "-H",
        `Authorization: Bearer ${token}`,
        "-s",
        join(here, "wrk", script),
        `${base}${path}`,
      ],
      {
        env: {
          ...process.env,
          BENCH_WRK_DIR: join(here, "wrk"),
          BENCH_SEATS: seatsFile,
          BENCH_THREADS: String(threads),
        },
        timeout: (duration + 30) * 1000,
      },
    );
    const result = JSON.parse(stdout.trim().split("\n").at(-1));
    result.name = name;
    result.rps = result.requests / (result.durationUs / 1e6);
    console.error(`  ${name}: ${result.rps.toFixed(0)} requests/s`);
    return result;
  };

  console.error(
    `${base}: ${trips.length} trips, ${lines.length} free seats; wrk -t${threads} -c${connections} -d${duration}s`,
  );
  const results = [
    await wrk("health (floor)", "/api/health", "report.lua"),
    await wrk(
      "seat query",
      `/api/seats/available?tripId=${longest.id}&from=${from}&to=${to}`,
      "report.lua",
    ),
    await wrk("trip search", `/api/trips?from=${from}&to=${to}&date=${localDate}`, "report.lua"),
    await wrk("booking", "/api/tickets/book", "book.lua", Math.min(connections, 8)),
    await wrk("health (floor, after)", "/api/health", "report.lua"),
  ];

  const floor = (results[0].rps + results.at(-1).rps) / 2;
  const ms = (us) => (us / 1000).toFixed(1);
  console.log(`\nbooking-server under wrk on loopback (${duration} s per run)\n`);
  console.log(
    table(
      ["endpoint", "req/s", "× floor", "p50 ms", "p90 ms", "p99 ms", "failed"],
      results.map((r) => [
        r.name,
        r.rps.toFixed(0),
        (r.rps / floor).toFixed(3),
        ms(r.p50Us),
        ms(r.p90Us),
        ms(r.p99Us),
        r.extra ? `${r.extra.refused} refused` : `${r.non2xx + r.socketErrors}`,
      ]),
    ),
  );
  const booking = results.find((r) => r.name === "booking");
  console.log(
    `\nbooking: ${booking.extra.booked} distinct seats booked, ${booking.extra.refused} refused, of ${lines.length} offered`,
  );
  if (options.json) writeFileSync(options.json, JSON.stringify(results, null, 2));
} finally {
  await stopServer();
}
