// Child processes of the end-to-end tests: a virtual display with a window
// manager, and polling helpers. Every process started here is stopped by id.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { createServer } from "node:net";
import { once } from "node:events";

export async function freePort(): Promise<number> {
  const server = createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address() as { port: number };
  server.close();
  return port;
}

export async function waitFor(
  check: () => boolean | Promise<boolean>,
  timeoutMs: number,
  what = "condition",
): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export interface Display {
  name: string;
  stop(): void;
}

/** Xvfb on the first free display, with openbox so windows close as a user closes them. */
export async function startDisplay(): Promise<Display> {
  const xvfb = spawn(
    "Xvfb",
    ["-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    {
      stdio: ["ignore", "pipe", "ignore"],
    },
  );
  const [chunk] = (await once(xvfb.stdout!, "data")) as [Buffer];
  const name = `:${chunk.toString().trim()}`;
  const wm = spawn("openbox", [], { env: { ...process.env, DISPLAY: name }, stdio: "ignore" });
  await waitFor(() => x11(name, "wmctrl", ["-m"]).status === 0, 10_000, "the window manager");
  return {
    name,
    stop() {
      wm.kill("SIGTERM");
      xvfb.kill("SIGTERM");
    },
  };
}

export function x11(display: string, command: string, args: string[]) {
  return spawnSync(command, args, { env: { ...process.env, DISPLAY: display }, encoding: "utf8" });
}

/** The id of the window whose title is exactly `title`, once it is mapped. */
export async function windowId(
  display: string,
  title: string,
  timeoutMs = 20_000,
): Promise<string> {
  let id = "";
  await waitFor(
    () => {
      const found = x11(display, "xdotool", ["search", "--onlyvisible", "--name", `^${title}$`]);
      id = found.stdout.trim().split("\n")[0] ?? "";
      return id !== "";
    },
    timeoutMs,
    `a window named ${title}`,
  );
  return id;
}

export function windowSize(display: string, id: string): { width: number; height: number } {
  const info = x11(display, "xwininfo", ["-id", id]).stdout;
  const width = Number(/Width: (\d+)/.exec(info)?.[1]);
  const height = Number(/Height: (\d+)/.exec(info)?.[1]);
  return { width, height };
}

export interface Exit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export function exited(child: ChildProcess): Promise<Exit> {
  if (child.exitCode !== null || child.signalCode !== null) {
    return Promise.resolve({ code: child.exitCode, signal: child.signalCode });
  }
  return new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
}

/** A picture of the window as the user sees it, frame and all, into `file` (PNG). */
export async function windowShot(display: string, title: string, file: string): Promise<void> {
  const id = await windowId(display, title);
  await new Promise((r) => setTimeout(r, 500)); // let fade-ins finish
  const shot = x11(display, "import", ["-window", id, "-frame", file]);
  if (shot.status !== 0) throw new Error(`import failed: ${shot.stderr}`);
}
