import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { credentialBridge, hasHostBridge } from "./credentialBridge";
import type { AuthResult } from "./records";
import { sessionStore } from "./SessionStore";
import { installFakeHostBridge, type FakeHostBridge } from "./testing/fakeHostBridge";

const manager: AuthResult = { accessToken: "tok-m", user: { id: 1, role: "MANAGER" } };
const customer: AuthResult = { accessToken: "tok-c", user: { id: 2, role: "CUSTOMER" } };

async function snapshot() {
  return {
    token: await sessionStore.readToken(),
    role: sessionStore.readRole(),
    theme: localStorage.getItem("app-theme"),
  };
}

beforeEach(async () => {
  await sessionStore.signOut();
  localStorage.clear();
  localStorage.setItem("app-theme", "dark");
});

describe("with the in-memory stand-in", () => {
  it("saves, reads and signs out, leaving the role to removeRole and the theme alone", async () => {
    expect(hasHostBridge()).toBe(false);
    expect(await snapshot()).toEqual({ token: null, role: null, theme: "dark" });

    await sessionStore.saveSession(manager);
    expect(await snapshot()).toEqual({ token: "tok-m", role: "MANAGER", theme: "dark" });
    expect(localStorage.getItem("USER_ROLE")).toBe("MANAGER");
    expect(localStorage.getItem("accessToken")).toBeNull(); // the token never lands in localStorage

    await sessionStore.saveSession(customer);
    expect(await snapshot()).toEqual({ token: "tok-c", role: "CUSTOMER", theme: "dark" });

    await sessionStore.signOut();
    expect(await snapshot()).toEqual({ token: null, role: "CUSTOMER", theme: "dark" });
    sessionStore.removeRole();
    expect(await snapshot()).toEqual({ token: null, role: null, theme: "dark" });
  });

  it.each<[string, unknown]>([
    ["no user", { accessToken: "tok-x" }],
    ["a null user", { accessToken: "tok-x", user: null }],
    ["a user that is a text", { accessToken: "tok-x", user: "MANAGER" }],
    ["a user that is a list", { accessToken: "tok-x", user: [] }],
    ["no token", { user: { id: 3, role: "MANAGER" } }],
    ["an empty token", { accessToken: "", user: { id: 3, role: "MANAGER" } }],
    ["a token that is no text", { accessToken: 42, user: { id: 3, role: "MANAGER" } }],
    ["nothing at all", null],
  ])("refuses an answer with %s and keeps the earlier session", async (_case, answer) => {
    await sessionStore.saveSession(customer);
    await expect(sessionStore.saveSession(answer as AuthResult)).rejects.toThrow(
      "Unexpected answer from the service",
    );
    expect(await snapshot()).toEqual({ token: "tok-c", role: "CUSTOMER", theme: "dark" });
  });

  it("drops an earlier role when the answer carries none", async () => {
    await sessionStore.saveSession(manager);
    await sessionStore.saveSession({ accessToken: "tok-n", user: { id: 4 } } as AuthResult);
    expect(await snapshot()).toEqual({ token: "tok-n", role: null, theme: "dark" });
  });
});

describe("through the host bridge", () => {
  let host: FakeHostBridge;
  beforeEach(() => {
    host = installFakeHostBridge();
  });
  afterEach(() => host.remove());

  it("keeps the token with the host, in this order of messages", async () => {
    expect(hasHostBridge()).toBe(true);
    expect(await sessionStore.readToken()).toBeNull();
    await sessionStore.saveSession(manager);
    expect(host.stored).toBe("tok-m");
    expect(await sessionStore.readToken()).toBe("tok-m");
    await sessionStore.signOut();
    expect(await sessionStore.readToken()).toBeNull();
    expect(host.messages).toEqual([
      { op: "credential.get" },
      { op: "credential.set", value: "tok-m" },
      { op: "credential.get" },
      { op: "credential.delete" },
      { op: "credential.get" },
    ]);
    expect(sessionStore.readRole()).toBe("MANAGER");

    host.remove();
    expect(await sessionStore.readToken()).toBeNull(); // the stand-in never saw the token
  });

  it("sends nothing to the host for an unusable answer", async () => {
    await expect(sessionStore.saveSession({ accessToken: "t" } as AuthResult)).rejects.toThrow();
    expect(host.messages).toEqual([]);
  });

  it.each<[string, unknown]>([
    ["a text", "Secret Service unavailable"],
    ["an Error", new Error("Secret Service unavailable")],
  ])("turns a rejection with %s into a failure with that message", async (_case, reason) => {
    host.failWith = reason;
    await expect(sessionStore.readToken()).rejects.toThrow(new Error("Secret Service unavailable"));
    await expect(sessionStore.saveSession(manager)).rejects.toThrow("Secret Service unavailable");
    // The token could not be kept, so the role is not written either.
    expect(sessionStore.readRole()).toBeNull();
  });

  it("reads a reply that is no text as no token", async () => {
    host.stored = undefined as unknown as null; // a host that replies with nothing
    expect(await credentialBridge.get()).toBeNull();
  });
});
