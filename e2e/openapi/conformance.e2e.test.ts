// The protocol's OpenAPI description against itself and against the reference service: the
// document is valid OpenAPI 3.1, and every answer the real booking-server gives along a
// customer's and a manager's road, refusals included, has a status the document lists for the
// operation and a body its schema accepts (with no member the document leaves out).
import { Validator } from "@seriousme/openapi-schema-validator";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { BookingServer } from "../support/bookingServer.ts";
import {
  ProtocolChecker,
  documentPath,
  operationsOf,
  readDocument,
  schemaValidator,
} from "./protocolDocument.ts";

// Answers are walked freely here; the document's schemas check their shape.
type Json = any;

describe("the protocol's OpenAPI document", () => {
  it("is valid OpenAPI 3.1", async () => {
    const validator = new Validator();
    const result = await validator.validate(documentPath);
    expect(result.errors ?? []).toEqual([]);
    expect(result.valid).toBe(true);
    expect(validator.version).toBe("3.1");
  });

  it("holds schemas that compile as JSON Schema 2020-12 in strict mode", () => {
    const document = readDocument();
    const compile = schemaValidator(document, false);
    const schemas: unknown[] = [];
    for (const { operation } of operationsOf(document)) {
      const op = operation as Json;
      for (const p of op.parameters ?? []) if (p.schema) schemas.push(p.schema);
      const body = op.requestBody?.content?.["application/json"]?.schema;
      if (body) schemas.push(body);
      for (const r of Object.values<Json>(op.responses)) {
        const schema = r.content?.["application/json"]?.schema;
        if (schema) schemas.push(schema);
      }
    }
    for (const name of Object.keys((document as Json).components.schemas)) {
      schemas.push({ $ref: `#/components/schemas/${name}` });
    }
    for (const schema of schemas) expect(() => compile(schema)).not.toThrow();
  });

  it("gives every refusal the one error shape, and every operation its own id", () => {
    const document = readDocument() as Json;
    const ids = operationsOf(document).map(({ operation }) => (operation as Json).operationId);
    expect(new Set(ids).size).toBe(ids.length);
    for (const [name, response] of Object.entries<Json>(document.components.responses)) {
      expect(response.content["application/json"].schema, name).toEqual({
        $ref: "#/components/schemas/Error",
      });
    }
    for (const { method, path, operation } of operationsOf(document)) {
      for (const [status, response] of Object.entries<Json>((operation as Json).responses)) {
        if (Number(status) >= 400) {
          expect(response.$ref, `${method} ${path} ${status}`).toMatch(
            /^#\/components\/responses\//,
          );
        }
      }
    }
  });
});

describe("the reference service's answers", () => {
  let server: BookingServer;
  const checker = new ProtocolChecker();

  interface Reply {
    status: number;
    body: Json;
    headers: Headers;
  }
  interface CallOptions {
    token?: string;
    body?: unknown;
    rawBody?: string;
    headers?: Record<string, string>;
  }

  /** One request as Ferrovo sends it; the answer must conform to the document. */
  async function call(method: string, path: string, options: CallOptions = {}): Promise<Reply> {
    const url = new URL(`${server.baseUrl}${path}`);
    const response = await fetch(url, {
      method,
      headers: {
        "Content-Type": "application/json",
        "Access-Control-Allow-Origin": "*",
        ...(options.token ? { Authorization: `Bearer ${options.token}` } : {}),
        ...options.headers,
      },
      body:
        options.rawBody ?? (options.body === undefined ? undefined : JSON.stringify(options.body)),
    });
    const text = await response.text();
    const problems = checker.check(
      {
        method,
        url,
        status: response.status,
        contentType: response.headers.get("content-type"),
        text,
      },
      server.baseUrl,
    );
    expect(problems).toEqual([]);
    return {
      status: response.status,
      body: text ? JSON.parse(text) : undefined,
      headers: response.headers,
    };
  }

  async function expectStatus(
    status: number,
    method: string,
    path: string,
    options?: CallOptions,
  ): Promise<Json> {
    const reply = await call(method, path, options);
    expect(reply.status, `${method} ${path}: ${JSON.stringify(reply.body)}`).toBe(status);
    return reply.body;
  }

  async function signIn(email: string, password: string): Promise<string> {
    return (await expectStatus(200, "POST", "/auth/login", { body: { email, password } }))
      .accessToken;
  }

  // The demo timetable's calendar days are in UTC+07:00.
  const demoDate = (instant: string) =>
    new Date(Date.parse(instant) + 7 * 3600_000).toISOString().slice(0, 10);
  const year = new Date().getFullYear();

  let customer = "";
  let manager = "";
  let ticketId = 0;

  beforeAll(async () => {
    server = BookingServer.seeded({ port: 0 });
    await server.start();
    customer = await signIn(server.accounts.customer.email, server.accounts.customer.password);
    manager = await signIn(server.accounts.manager.email, server.accounts.manager.password);
  });
  afterAll(async () => {
    await server?.stop();
  });

  it("answers health without a token", async () => {
    expect(await expectStatus(200, "GET", "/health")).toEqual({ status: "ok" });
  });

  it("serves a customer's road: register, stations, trips, seats, book, list, cancel", async () => {
    const stamp = Date.now();
    const registered = await expectStatus(201, "POST", "/auth/register", {
      body: {
        email: `rider.${stamp}@example.org`,
        password: "a long password 1",
        fullName: "Rider One",
      },
    });
    expect(registered.user.role).toBe("CUSTOMER");
    const rider = registered.accessToken as string;

    const stations = await expectStatus(200, "GET", "/stations", { token: rider });
    expect(stations.length).toBeGreaterThan(10);
    await expectStatus(200, "GET", "/stations?q=ha", { token: rider });
    await expectStatus(200, "GET", `/stations/${stations[0].id}`, { token: rider });

    // A trip from tomorrow on, booked for a stretch between two of its inner stops.
    const trips = await expectStatus(200, "GET", "/trips", { token: rider });
    const trip = trips.find(
      (t: Json) => Date.parse(t.departureDate) > Date.now() + 86_400_000 && t.stations.length >= 4,
    );
    expect(trip).toBeDefined();
    const [from, to] = [trip.stations[1], trip.stations[2]];
    const found = await expectStatus(
      200,
      "GET",
      `/trips?from=${from.station.id}&to=${to.station.id}&date=${demoDate(from.departureTime)}`,
      { token: rider },
    );
    expect(found.map((t: Json) => t.id)).toContain(trip.id);
    await expectStatus(200, "GET", `/trips?from=${from.station.id}&to=${to.station.id}`, {
      token: rider,
    });
    await expectStatus(200, "GET", `/trips/${trip.id}`, { token: rider });

    const stretch = `tripId=${trip.id}&from=${from.station.id}&to=${to.station.id}`;
    const offer = await expectStatus(200, "GET", `/seats/available?${stretch}`, { token: rider });
    const seat = offer.seats.find((s: Json) => s.available);
    const booking = {
      tripId: trip.id,
      seatId: seat.seatId,
      fromStationId: from.station.id,
      toStationId: to.station.id,
    };
    const ticket = await expectStatus(201, "POST", "/tickets/book", {
      token: rider,
      body: booking,
    });
    expect(ticket.status).toBe("BOOKED");
    await expectStatus(409, "POST", "/tickets/book", { token: customer, body: booking });

    const mine = await expectStatus(200, "GET", "/tickets/mine", { token: rider });
    expect(mine.map((t: Json) => t.id)).toEqual([ticket.id]);
    // Someone else's ticket is as good as missing.
    await expectStatus(404, "POST", "/tickets/cancel", {
      token: customer,
      body: { ticketId: ticket.id },
    });
    const canceled = await expectStatus(200, "POST", "/tickets/cancel", {
      token: rider,
      body: { ticketId: ticket.id },
    });
    expect(canceled.status).toBe("CANCELED");
    await expectStatus(409, "POST", "/tickets/cancel", {
      token: rider,
      body: { ticketId: ticket.id },
    });

    // The demo customer keeps a ticket, so that deleting that account is refused below.
    const kept = await expectStatus(201, "POST", "/tickets/book", {
      token: customer,
      body: booking,
    });
    ticketId = kept.id;
    await expectStatus(200, "GET", "/tickets/mine", { token: customer });
  });

  it("serves a manager's road: every list, create, update and delete, and the revenue report", async () => {
    const token = manager;
    const stamp = String(Date.now()).slice(-6);

    // Stations
    await expectStatus(200, "GET", "/stations", { token });
    const a = await expectStatus(201, "POST", "/stations", {
      token,
      body: { code: `A${stamp}`, name: "Test Halt A", phone: "", address: "", description: "" },
    });
    const b = await expectStatus(201, "POST", "/stations", {
      token,
      body: {
        code: `B${stamp}`,
        name: "Test Halt B",
        phone: "+84 1",
        address: "Platform 1",
        description: "",
      },
    });
    await expectStatus(409, "POST", "/stations", {
      token,
      body: { code: `a${stamp}`, name: "Same code" },
    });
    await expectStatus(200, "PUT", `/stations/${b.id}`, {
      token,
      body: {
        code: `B${stamp}`,
        name: "Test Halt B (new)",
        phone: "",
        address: "",
        description: "Moved",
      },
    });

    // Trains: one with coaches and a route, one with the default consist and none.
    await expectStatus(200, "GET", "/trains", { token });
    const train = await expectStatus(201, "POST", "/trains", {
      token,
      body: {
        code: `T${stamp}`,
        name: "Test Shuttle",
        coaches: [{ code: "1", seatType: "Soft seat", seatCount: 4 }],
        route: [
          { stationId: a.id, distanceKm: 0 },
          { stationId: b.id, distanceKm: 100, arrivalOffsetMinutes: 60 },
        ],
      },
    });
    expect(train.route.map((r: Json) => r.station.id)).toEqual([a.id, b.id]);
    await expectStatus(200, "GET", `/trains/${train.id}`, { token });
    await expectStatus(200, "PUT", `/trains/${train.id}`, {
      token,
      body: { code: `T${stamp}`, name: "Test Shuttle 2" },
    });
    await expectStatus(404, "POST", "/trains", {
      token,
      body: {
        code: `X${stamp}`,
        name: "Nowhere",
        route: [
          { stationId: a.id, distanceKm: 0 },
          { stationId: 999999, distanceKm: 10, arrivalOffsetMinutes: 5 },
        ],
      },
    });
    const bare = await expectStatus(201, "POST", "/trains", {
      token,
      body: { code: `U${stamp}`, name: "No Route" },
    });
    expect(bare.coachCount).toBe(4);

    // Trips
    await expectStatus(200, "GET", "/trips", { token });
    const departure = new Date(Date.now() + 3 * 86_400_000).toISOString();
    const trip = await expectStatus(201, "POST", "/trips", {
      token,
      body: { code: `T${stamp}-1`, trainId: train.id, departureDate: departure },
    });
    await expectStatus(409, "POST", "/trips", {
      token,
      body: { code: `U${stamp}-1`, trainId: bare.id, departureDate: departure },
    });
    await expectStatus(400, "POST", "/trips", {
      token,
      body: { code: `T${stamp}-2`, trainId: train.id, departureDate: "" },
    });
    await expectStatus(200, "GET", `/trips/${trip.id}`, { token });
    await expectStatus(200, "PUT", `/trips/${trip.id}`, {
      token,
      body: {
        code: `T${stamp}-1`,
        trainId: train.id,
        departureDate: new Date(Date.now() + 4 * 86_400_000).toISOString(),
      },
    });

    // Records in use are kept.
    await expectStatus(409, "DELETE", `/stations/${a.id}`, { token });
    await expectStatus(409, "DELETE", `/trains/${train.id}`, { token });

    // Users
    const users = await expectStatus(200, "GET", "/users", { token });
    const demoCustomer = users.find((u: Json) => u.email === server.accounts.customer.email);
    await expectStatus(200, "GET", `/users/${demoCustomer.id}`, { token });
    const user = await expectStatus(201, "POST", "/users", {
      token,
      body: {
        email: `clerk.${stamp}@example.org`,
        fullName: "Desk Clerk",
        password: "clerk password 1",
        role: "MANAGER",
        phone: "",
        address: "",
      },
    });
    await expectStatus(409, "POST", "/users", {
      token,
      body: {
        email: `CLERK.${stamp}@example.org`,
        fullName: "Again",
        password: "clerk password 1",
        role: "CUSTOMER",
        phone: "",
        address: "",
      },
    });
    const updated = await expectStatus(200, "PUT", `/users/${user.id}`, {
      token,
      body: {
        email: `clerk.${stamp}@example.org`,
        fullName: "Desk Clerk",
        role: "CUSTOMER",
        phone: "+84 2",
        address: "Hall",
      },
    });
    expect(updated.role).toBe("CUSTOMER");
    await expectStatus(409, "DELETE", `/users/${demoCustomer.id}`, { token });
    await expectStatus(204, "DELETE", `/users/${user.id}`, { token });
    await expectStatus(404, "GET", `/users/${user.id}`, { token });

    // Revenue: the demo customer's kept ticket counts for its train.
    const rows = await expectStatus(
      200,
      "GET",
      `/reports/train-revenue?startDate=${year}-01-01&endDate=${year + 1}-12-31`,
      { token },
    );
    expect(rows.some((r: Json) => r.ticketsSold > 0)).toBe(true);
    expect(ticketId).toBeGreaterThan(0);

    // Deletes, in the order the records allow.
    await expectStatus(204, "DELETE", `/trips/${trip.id}`, { token });
    await expectStatus(404, "GET", `/trips/${trip.id}`, { token });
    await expectStatus(204, "DELETE", `/trains/${train.id}`, { token });
    await expectStatus(204, "DELETE", `/trains/${bare.id}`, { token });
    await expectStatus(204, "DELETE", `/stations/${a.id}`, { token });
    await expectStatus(204, "DELETE", `/stations/${b.id}`, { token });
  });

  it("refuses bad requests with the documented statuses and the error shape", async () => {
    // 400: the body and the query
    await expectStatus(400, "POST", "/auth/login", { rawBody: "{not json" });
    await expectStatus(400, "POST", "/auth/register", { body: ["not", "an", "object"] });
    await expectStatus(400, "POST", "/auth/register", {
      body: { email: "no-at-sign", password: "long enough 1", fullName: "Name" },
    });
    await expectStatus(400, "POST", "/tickets/book", {
      token: customer,
      body: { tripId: "1", seatId: 1, fromStationId: 1, toStationId: 2 },
    });
    await expectStatus(400, "POST", "/tickets/cancel", { token: customer, body: { ticketId: 0 } });
    await expectStatus(400, "GET", "/stations/abc", { token: customer });
    await expectStatus(400, "GET", "/trips?from=1", { token: customer });
    await expectStatus(400, "GET", "/trips?from=1&to=2&date=2026-13-40", { token: customer });
    await expectStatus(400, "GET", "/seats/available?from=1&to=2", { token: customer });
    await expectStatus(400, "GET", `/reports/train-revenue?startDate=${year}-01-01`, {
      token: manager,
    });
    await expectStatus(
      400,
      "GET",
      `/reports/train-revenue?startDate=${year}-12-31&endDate=${year}-01-01`,
      { token: manager },
    );
    await expectStatus(400, "PUT", "/users/999999", {
      token: manager,
      body: { email: "x@example.org", fullName: "Xy", password: "short" },
    });

    // 401, with the bearer challenge
    const noToken = await call("GET", "/stations");
    expect(noToken.status).toBe(401);
    expect(noToken.headers.get("www-authenticate")).toBe("Bearer");
    await expectStatus(401, "GET", "/tickets/mine", { token: "x".repeat(43) });
    await expectStatus(401, "POST", "/auth/login", {
      body: { email: server.accounts.customer.email, password: "wrong password" },
    });

    // 403: a customer on the manager's endpoints
    await expectStatus(403, "GET", "/users", { token: customer });
    await expectStatus(403, "POST", "/stations", {
      token: customer,
      body: { code: "NO", name: "No" },
    });
    await expectStatus(403, "DELETE", "/trips/1", { token: customer });
    await expectStatus(
      403,
      "GET",
      `/reports/train-revenue?startDate=${year}-01-01&endDate=${year}-12-31`,
      { token: customer },
    );

    // 404: unknown records
    await expectStatus(404, "GET", "/stations/999999", { token: customer });
    await expectStatus(404, "GET", "/trains/999999", { token: customer });
    await expectStatus(404, "GET", "/seats/available?tripId=999999&from=1&to=2", {
      token: customer,
    });
    await expectStatus(404, "PUT", "/stations/999999", {
      token: manager,
      body: { code: "ZZ9", name: "Nowhere" },
    });
    await expectStatus(404, "DELETE", "/users/999999", { token: manager });

    // 409: a taken email
    await expectStatus(409, "POST", "/auth/register", {
      body: {
        email: server.accounts.customer.email,
        password: "another password 1",
        fullName: "Copy Cat",
      },
    });

    // 413: a body over 64 KiB
    await expectStatus(413, "POST", "/auth/login", {
      rawBody: JSON.stringify({ email: "x".repeat(70_000), password: "p" }),
    });
  });

  it("answers an unknown endpoint with 404 in the error shape", async () => {
    const response = await fetch(`${server.baseUrl}/nowhere`);
    expect(response.status).toBe(404);
    expect(response.headers.get("content-type")).toMatch(/^application\/json/);
    const validate = schemaValidator(
      checker.document,
      true,
    )({ $ref: "#/components/schemas/Error" });
    expect(validate(await response.json())).toBe(true);
  });

  it("allows Ferrovo's origin as the document says: preflights and answers", async () => {
    const origin = "ferrovo://localhost";
    const preflight = await fetch(`${server.baseUrl}/tickets/book`, {
      method: "OPTIONS",
      headers: {
        Origin: origin,
        "Access-Control-Request-Method": "POST",
        "Access-Control-Request-Headers": "access-control-allow-origin,authorization,content-type",
      },
    });
    expect(preflight.status).toBe(204);
    expect(preflight.headers.get("access-control-allow-origin")).toBe(origin);
    expect(preflight.headers.get("access-control-allow-methods")).toBe(
      "GET, POST, PUT, DELETE, OPTIONS",
    );
    expect(preflight.headers.get("access-control-allow-headers")).toBe(
      "authorization, content-type, access-control-allow-origin",
    );
    const answer = await call("GET", "/stations", { token: customer, headers: { Origin: origin } });
    expect(answer.headers.get("access-control-allow-origin")).toBe(origin);
    expect(answer.headers.get("vary")).toBe("Origin");
    const refusal = await call("GET", "/users", { token: customer, headers: { Origin: origin } });
    expect(refusal.headers.get("access-control-allow-origin")).toBe(origin);
  });

  it("went through every documented operation with a success answer", () => {
    const missed = checker.operations
      .filter(
        ({ method, path }) => ![...checker.seen].some((s) => s.startsWith(`${method} ${path} 2`)),
      )
      .map(({ method, path }) => `${method} ${path}`);
    expect(missed).toEqual([]);
    for (const status of [400, 401, 403, 404, 409, 413]) {
      expect(
        [...checker.seen].some((s) => s.endsWith(` ${status}`)),
        `status ${status}`,
      ).toBe(true);
    }
  });
});
