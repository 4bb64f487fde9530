import { defineConfig } from "vitest/config";
import { checkServiceUrl } from "./service/serviceUrl.ts";

// The service address is fixed at build time; a bad one must fail the build, not the user.
const serviceUrl = checkServiceUrl(process.env.FERROVO_SERVICE_URL);

export default defineConfig({
  publicDir: "ui/style/public",
  define: {
    // Tests point the program's client at their own loopback server (service/testing).
    __FERROVO_SERVICE_URL__: process.env.VITEST
      ? "globalThis.__FERROVO_SERVICE_URL__"
      : JSON.stringify(serviceUrl),
  },
  server: { port: 3001, strictPort: true, host: "localhost" },
  build: {
    outDir: process.env.FERROVO_DIST_DIR ?? "dist",
    emptyOutDir: true,
    target: "es2022",
    modulePreload: false,
    assetsInlineLimit: 0,
  },
  test: {
    environment: "happy-dom",
    include: ["service/**/*.test.ts", "ui/**/*.test.{ts,tsx}"],
    setupFiles: ["service/testing/setup.ts"],
  },
});
