// Processes the benchmarks start: each program runs in a session of its own, so
// that every process it spawns (web processes, zygotes, a daemonised crash
// handler) can be found, measured and stopped by id, and nothing else is touched.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { readdirSync, readFileSync } from "node:fs";

/** Starts `command` as the leader of a new session. */
export function startSession(command, args, options = {}) {
  return spawn(command, args, { ...options, detached: true });
}

function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  // The command name may hold spaces and parentheses: fields start after the last ")".
  return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
}

/** Ids of the live processes in the session that `leader` leads. */
export function sessionPids(leader) {
  const pids = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const fields = statFields(entry);
      if (Number(fields[3]) === leader && fields[0] !== "Z") pids.push(Number(entry));
    } catch {
      // gone while we looked
    }
  }
  return pids;
}

function processName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
}

/**
 * Memory of the session's processes in KiB: proportional set size (shared pages
 * split among the processes that map them) by process name and in total, and
 * unique set size (pages no other process maps) in total.
 */
export function sessionPss(leader) {
  const byName = {};
  let totalKiB = 0;
  let ussKiB = 0;
  for (const pid of sessionPids(leader)) {
    let rollup;
    try {
      rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    } catch {
      continue;
    }
    const field = (name) =>
      Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(rollup)?.[1] ?? 0);
    const kib = field("Pss");
    const name = processName(pid);
    byName[name] = (byName[name] ?? 0) + kib;
    totalKiB += kib;
    ussKiB += field("Private_Clean") + field("Private_Dirty");
  }
  return { totalKiB, ussKiB, byName };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Stops every process of the session: TERM, then KILL what is still there. */
export async function stopSession(leader, graceMs = 3000) {
  const signal = (name) => {
    for (const pid of sessionPids(leader)) {
      try {
        process.kill(pid, name);
      } catch {
        // already gone
      }
    }
  };
  signal("SIGTERM");
  const deadline = Date.now() + graceMs;
  while (sessionPids(leader).length > 0 && Date.now() < deadline) await sleep(50);
  signal("SIGKILL");
  while (sessionPids(leader).length > 0) await sleep(20);
}

/** A virtual display of our own: Xvfb picks a free display number and tells it. */
export async function startDisplay() {
  const xvfb = spawn(
    "Xvfb",
    ["-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    {
      stdio: ["ignore", "pipe", "ignore"],
    },
  );
  const [chunk] = await once(xvfb.stdout, "data");
  return {
    name: `:${chunk.toString().trim()}`,
    stop() {
      xvfb.kill("SIGTERM");
    },
  };
}
