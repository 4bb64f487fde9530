import { afterEach, beforeEach, expect, it } from "vitest";
import { serviceClient } from "./client";
import { sessionStore } from "./SessionStore";
import { installFakeHostBridge } from "./testing/fakeHostBridge";
import { testService } from "./testing/testService";

beforeEach(async () => {
  testService.reset();
  testService.route("GET", "/tickets/mine", { json: [] });
  await sessionStore.signOut();
});
afterEach(() => delete (globalThis as { webkit?: unknown }).webkit);

it("is the program's one client on the build-time address with the ten-second time-out", () => {
  expect(serviceClient.baseUrl).toBe(__FERROVO_SERVICE_URL__);
  expect(serviceClient.timeoutMs).toBe(10000);
});

it("sends the stored token from the very next request on, and stops after sign-out", async () => {
  await serviceClient.get("/tickets/mine");
  await sessionStore.saveSession({ accessToken: "tok-1", user: { id: 1, role: "CUSTOMER" } });
  await serviceClient.get("/tickets/mine");
  await sessionStore.signOut();
  await serviceClient.get("/tickets/mine");
  expect(testService.requests.map((r) => r.headers.authorization)).toEqual([
    undefined,
    "Bearer tok-1",
    undefined,
  ]);
});

it("reads the token through the host bridge at each request", async () => {
  const host = installFakeHostBridge();
  host.stored = "from-host";
  await serviceClient.get("/tickets/mine");
  expect(testService.requests[0]!.headers.authorization).toBe("Bearer from-host");
  expect(host.messages).toEqual([{ op: "credential.get" }]);
});

it("fails without sending when the token cannot be read", async () => {
  const host = installFakeHostBridge();
  host.failWith = "keyring locked";
  await expect(serviceClient.get("/tickets/mine")).rejects.toThrow("keyring locked");
  expect(testService.requests).toHaveLength(0);
});
