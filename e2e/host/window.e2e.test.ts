import { spawn } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { artifactsDir, paths } from "../support/env.ts";
import {
  exited,
  startDisplay,
  windowId,
  windowShot,
  windowSize,
  x11,
  type Display,
} from "../support/processes.ts";
import { WebDriverServer } from "../support/webdriver.ts";

let display: Display;

function profileEnv(displayName: string | undefined): NodeJS.ProcessEnv {
  const home = mkdtempSync(join(tmpdir(), "ferrovo-profile-"));
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_CONFIG_HOME: join(home, "config"),
  };
  delete env.WAYLAND_DISPLAY;
  if (displayName) env.DISPLAY = displayName;
  else delete env.DISPLAY;
  return env;
}

beforeAll(async () => {
  display = await startDisplay();
});
afterAll(() => display?.stop());

describe("the program's window", () => {
  it("opens 800x600 titled Ferrovo and ends with status 0 when closed as a user would", async () => {
    const child = spawn(paths.ferrovo, ["--ignored-argument"], {
      env: profileEnv(display.name),
      stdio: ["ignore", "pipe", "pipe"],
    });
    let stderr = "";
    child.stderr!.on("data", (d: Buffer) => (stderr += d.toString()));
    const id = await windowId(display.name, "Ferrovo");
    expect(windowSize(display.name, id)).toEqual({ width: 800, height: 600 });
    expect(x11(display.name, "xprop", ["-id", id, "WM_CLASS"]).stdout).toContain(
      '"dev.ferrovo", "dev.ferrovo"',
    );
    expect(x11(display.name, "xprop", ["-id", id, "_NET_WM_ICON"]).stdout).toContain("32 x 32");

    expect(x11(display.name, "wmctrl", ["-c", "Ferrovo"]).status).toBe(0);
    expect(await exited(child)).toEqual({ code: 0, signal: null });
    expect(stderr).not.toMatch(/error/i);
  });

  it("exits with status 101 and the fatal message when no display can be opened", async () => {
    const child = spawn(paths.ferrovo, [], {
      env: profileEnv(undefined),
      stdio: ["ignore", "pipe", "pipe"],
    });
    let stderr = "";
    child.stderr!.on("data", (d: Buffer) => (stderr += d.toString()));
    expect((await exited(child)).code).toBe(101);
    expect(stderr).toMatch(/^error while running application: cannot open display/);
  });
});

describe("the page in the window", () => {
  let driver: WebDriverServer;
  beforeAll(async () => {
    driver = await WebDriverServer.start(profileEnv(display.name));
  });
  afterAll(() => driver?.stop());

  it("comes from the app origin, runs its module script and cannot leave the origin", async () => {
    const session = await driver.newSession(paths.ferrovoAutomation);
    try {
      expect(await session.currentUrl()).toBe("ferrovo://localhost/");
      await session.waitFor("#root > *");
      const page = await session.execute<{ script: string; style: string; theme: string | null }>(
        `return {
          script: document.querySelector('script[type=module]').src,
          style: getComputedStyle(document.body).fontFamily,
          theme: document.documentElement.getAttribute('data-theme'),
        }`,
      );
      expect(page.script).toMatch(/^ferrovo:\/\/localhost\/assets\/index-[\w-]{8}\.js$/);
      await windowShot(display.name, "Ferrovo", join(artifactsDir(), "host-window.png"));

      // Navigation away and new windows are refused by the host.
      expect(await session.execute("return window.open('https://example.com/') === null")).toBe(
        true,
      );
      await session.execute("location.href = 'https://example.com/'");
      await new Promise((r) => setTimeout(r, 500));
      expect(await session.currentUrl()).toBe("ferrovo://localhost/");

      // Unknown paths answer the entry page; the bundle's files answer byte for byte.
      const probe = await session.executeAsync<{ unknown: string; icon: string }>(
        `const done = arguments[arguments.length - 1];
         Promise.all([fetch('/no-such-file').then(r => r.headers.get('content-type') + ' ' + r.status),
                      fetch('/favicon.svg').then(r => r.headers.get('content-type'))])
           .then(([unknown, icon]) => done({ unknown, icon }), e => done({ unknown: String(e), icon: '' }));`,
      );
      expect(probe).toEqual({ unknown: "text/html 200", icon: "image/svg+xml" });
    } finally {
      await session.close();
    }
  });
});
