// Runs before every interface test file: one loopback service per file, known
// to the program's client through the build-time address constant.
import { afterAll } from "vitest";
import { testService } from "./testService";

const url = await testService.start();
(globalThis as { __FERROVO_SERVICE_URL__?: string }).__FERROVO_SERVICE_URL__ = url;
afterAll(() => testService.stop());
