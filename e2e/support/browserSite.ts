// The built interface in Chromium: a build made for the given service address,
// served from a loopback folder as the host serves its bundle.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type Browser } from "playwright-core";
import { serveSite, type StaticSite } from "./staticSite.ts";

export interface BrowserSite {
  browser: Browser;
  site: StaticSite;
  close(): Promise<void>;
}

export async function startBrowserSite(serviceUrl: string): Promise<BrowserSite> {
  const distDir = mkdtempSync(join(tmpdir(), "ferrovo-dist-"));
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    FERROVO_SERVICE_URL: serviceUrl,
    FERROVO_DIST_DIR: distDir,
  };
  // The build must not take the test runner's stand-in for the service address.
  for (const name of Object.keys(env)) if (name.startsWith("VITEST")) delete env[name];
  const build = spawnSync("npx", ["--no-install", "vite", "build"], { env, encoding: "utf8" });
  if (build.status !== 0) {
    throw new Error(`interface build failed:\n${build.stdout}${build.stderr}`);
  }
  const site = await serveSite(distDir);
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  return {
    browser,
    site,
    async close() {
      await browser.close();
      await site.close();
      rmSync(distDir, { recursive: true, force: true });
    },
  };
}
