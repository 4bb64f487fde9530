// Paths handed to the end-to-end tests by the build (see cmake/FerrovoChecks.cmake).
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";

function required(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run the end-to-end tests through ctest`);
  return value;
}

export const paths = {
  get ferrovo() {
    return required("FERROVO_BIN");
  },
  get ferrovoAutomation() {
    return required("FERROVO_AUTOMATION_BIN");
  },
  get bookingServer() {
    return required("BOOKING_SERVER_BIN");
  },
  get dist() {
    return required("FERROVO_DIST_DIR");
  },
  get serviceUrl() {
    return required("FERROVO_SERVICE_URL");
  },
};

export function artifactsDir(): string {
  const dir = resolve(process.env.FERROVO_ARTIFACTS ?? "test-artifacts");
  mkdirSync(dir, { recursive: true });
  return dir;
}
