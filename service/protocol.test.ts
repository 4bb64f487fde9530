import { beforeEach, describe, expect, it } from "vitest";
import {
  bookTicket,
  cancelTicket,
  getAvailableSeats,
  listMyTickets,
  registerAccount,
  signIn,
} from "./protocol";
import type { AuthResult } from "./records";
import { sessionStore } from "./SessionStore";
import { testService } from "./testing/testService";

const auth: AuthResult = { accessToken: "tok-new", user: { id: 5, role: "MANAGER" } };

async function session() {
  return { token: await sessionStore.readToken(), role: sessionStore.readRole() };
}

beforeEach(async () => {
  testService.reset();
  await sessionStore.signOut();
  sessionStore.removeRole();
});

describe("signIn and registerAccount", () => {
  it.each([
    [
      "signIn",
      () => signIn(" Ann@Example.com ", "pass word"),
      "/auth/login",
      '{"email":" Ann@Example.com ","password":"pass word"}',
    ],
    [
      "registerAccount",
      () => registerAccount("ann@example.com", "12345678", "  Ann Lê "),
      "/auth/register",
      '{"email":"ann@example.com","password":"12345678","fullName":"  Ann Lê "}',
    ],
  ])("%s sends the texts as typed and saves the session", async (_op, call, path, body) => {
    testService.route("POST", path, { json: auth });
    expect(await call()).toEqual(auth);
    expect(testService.requests[0]!.rawBody).toBe(body);
    expect(await session()).toEqual({ token: "tok-new", role: "MANAGER" });

    testService.route("GET", "/tickets/mine", { json: [] });
    await listMyTickets();
    expect(testService.requests[1]!.headers.authorization).toBe("Bearer tok-new");
  });

  it("sends a token already stored along with the sign-in", async () => {
    await sessionStore.saveSession({ accessToken: "tok-old", user: { id: 1, role: "CUSTOMER" } });
    testService.route("POST", "/auth/login", { json: auth });
    await signIn("a@b.c", "12345678");
    expect(testService.requests[0]!.headers.authorization).toBe("Bearer tok-old");
  });

  it.each([
    [
      "a refusal",
      { status: 401, json: { message: "Invalid email or password" } },
      "Invalid email or password",
    ],
    [
      "an answer without user",
      { json: { accessToken: "tok-x" } },
      "Unexpected answer from the service",
    ],
  ])("leaves the store as it was after %s", async (_case, reply, message) => {
    await sessionStore.saveSession({ accessToken: "tok-old", user: { id: 1, role: "CUSTOMER" } });
    testService.route("POST", "/auth/login", reply);
    testService.route("POST", "/auth/register", reply);
    await expect(signIn("a@b.c", "12345678")).rejects.toThrow(message);
    await expect(registerAccount("a@b.c", "12345678", "Ann")).rejects.toThrow(message);
    expect(await session()).toEqual({ token: "tok-old", role: "CUSTOMER" });
  });
});

describe("seats and tickets", () => {
  const seats = {
    priceCents: 12500,
    seats: [
      {
        seatId: 4,
        coachId: 1,
        coachCode: "C1",
        coachIndex: 1,
        seatNumber: "07",
        seatType: "Soft",
        available: true,
      },
    ],
  };
  const tickets = [{ id: 3, status: "BOOKED", bookedAt: "2026-03-01T08:00:00Z" }];

  it.each([
    [
      "getAvailableSeats",
      () => getAvailableSeats(9, 2, 3),
      "GET",
      "/api/seats/available?tripId=9&from=2&to=3",
      "",
      seats,
      seats,
    ],
    [
      "bookTicket",
      () => bookTicket(9, 4, 2, 3),
      "POST",
      "/api/tickets/book",
      '{"tripId":9,"seatId":4,"fromStationId":2,"toStationId":3}',
      { id: 77 },
      undefined,
    ],
    [
      "cancelTicket",
      () => cancelTicket(3),
      "POST",
      "/api/tickets/cancel",
      '{"ticketId":3}',
      "ok",
      undefined,
    ],
    ["listMyTickets", () => listMyTickets(), "GET", "/api/tickets/mine", "", tickets, tickets],
  ])("%s sends %s %s", async (_op, call, method, url, body, answer, result) => {
    testService.route(method, url.replace(/^\/api|\?.*$/g, ""), { json: answer });
    expect(await call()).toEqual(result);
    const [request] = testService.requests;
    expect([request!.method, request!.url, request!.rawBody]).toEqual([method, url, body]);
  });

  it("counts a success without a body as booked", async () => {
    testService.route("POST", "/tickets/book", { status: 204 });
    await expect(bookTicket(1, 2, 3, 4)).resolves.toBeUndefined();
  });

  it("passes a refusal on with the service's message", async () => {
    testService.route("POST", "/tickets/book", {
      status: 409,
      json: { message: "Seat already booked" },
    });
    await expect(bookTicket(1, 2, 3, 4)).rejects.toMatchObject({
      name: "HttpError",
      status: 409,
      message: "Seat already booked",
    });
  });
});
