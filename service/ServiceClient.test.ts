import { createServer } from "node:net";
import { beforeEach, describe, expect, it } from "vitest";
import { testService, type Reply } from "./testing/testService";
import {
  HttpError,
  ServiceClient,
  type QueryParams,
  type ServiceClientConfig,
} from "./ServiceClient";

const client = (config: Partial<ServiceClientConfig> = {}) =>
  new ServiceClient({ baseUrl: testService.baseUrl, ...config });

const failureOf = (promise: Promise<unknown>) =>
  promise.then(
    (value) => {
      throw new Error(`expected a failure, got ${JSON.stringify(value)}`);
    },
    (error: unknown) => error as Error & { status?: number },
  );

/** The received headers as [name, value] pairs, in the order they were sent. */
function headerPairs(raw: string[]): Array<[string, string]> {
  const pairs: Array<[string, string]> = [];
  for (let i = 0; i < raw.length; i += 2) pairs.push([raw[i]!, raw[i + 1]!]);
  return pairs;
}

const lastRequest = () => testService.requests.at(-1)!;

beforeEach(() => testService.reset());

describe("request address", () => {
  const apiBase = () => testService.baseUrl; // http://127.0.0.1:PORT/api

  it.each([
    ["base with a slash, path without", "/", "stations", "/api/stations"],
    ["base without a slash, path with", "", "/stations", "/api/stations"],
    ["both with a slash", "/", "/stations", "/api/stations"],
    ["a base ending in two slashes keeps one", "//", "/stations", "/api//stations"],
    ["an empty path", "", "", "/api/"],
    [
      "a path carrying its own query",
      "",
      "/reports/train-revenue?startDate=2026-01-01&endDate=2026-12-31",
      "/api/reports/train-revenue?startDate=2026-01-01&endDate=2026-12-31",
    ],
  ])("joins %s", async (_case, baseEnd, path, received) => {
    testService.route("GET", "/stations", { json: [] });
    await client({ baseUrl: apiBase() + baseEnd })
      .get(path)
      .catch(() => undefined);
    expect(lastRequest().url).toBe(received);
  });

  it.each<[string, QueryParams, string]>([
    ["Vietnamese letters and spaces", [["q", "Hà Nội"]], "?q=H%C3%A0%20N%E1%BB%99i"],
    ["delimiters in names and values", [["a b", "x/y&z=1+2"]], "?a%20b=x%2Fy%26z%3D1%2B2"],
    [
      "pairs in order, 0 and false kept, empty and nothing skipped",
      [
        ["from", 12],
        ["none", null],
        ["to", 0],
        ["empty", ""],
        ["all", false],
        ["gone", undefined],
        ["flag", true],
      ],
      "?from=12&to=0&all=false&flag=true",
    ],
    ["only empty values: no question mark", [["q", ""]], ""],
    ["only nothing: no question mark", [["q", undefined]], ""],
  ])("sends the query for %s", async (_case, params, query) => {
    testService.route("GET", "/trips", { json: [] });
    await client().get("/trips", { params });
    expect(lastRequest().url).toBe(`/api/trips${query}`);
  });

  it("applies params to every method", async () => {
    testService.route("POST", "/tickets/book", { json: {} });
    await client().post("/tickets/book", { a: 1 }, { params: [["dry", true]] });
    expect(lastRequest().url).toBe("/api/tickets/book?dry=true");
  });
});

describe("request headers and body", () => {
  const send: Record<string, (c: ServiceClient) => Promise<unknown>> = {
    GET: (c) => c.get("/r"),
    POST: (c) => c.post("/r", { b: 1 }),
    PUT: (c) => c.put("/r", { b: 1 }),
    DELETE: (c) => c.delete("/r"),
  };

  it.each([
    ["GET", ""],
    ["POST", '{"b":1}'],
    ["PUT", '{"b":1}'],
    ["DELETE", ""],
  ])("%s starts with the two fixed headers and carries body %j", async (method, body) => {
    testService.route(method, "/r", { status: 204 });
    await send[method]!(client());
    const request = lastRequest();
    expect(request.method).toBe(method);
    expect(headerPairs(request.rawHeaders).slice(0, 2)).toEqual([
      ["Content-Type", "application/json"],
      ["Access-Control-Allow-Origin", "*"],
    ]);
    expect(request.headers.authorization).toBeUndefined();
    expect(request.rawBody).toBe(body);
  });

  it("lets caller headers replace fixed ones by name in any case, and the token replace the caller's Authorization", async () => {
    testService.route("GET", "/r", { status: 204 });
    await client({ getAccessToken: () => "tok-1" }).get("/r", {
      headers: { "content-type": "text/plain", "X-Trace": "7", Authorization: "Basic abc" },
    });
    const ours = headerPairs(lastRequest().rawHeaders).filter(([name]) =>
      ["content-type", "access-control-allow-origin", "x-trace", "authorization"].includes(
        name.toLowerCase(),
      ),
    );
    expect(ours.map(([n, v]) => [n.toLowerCase(), v])).toEqual([
      ["content-type", "text/plain"],
      ["access-control-allow-origin", "*"],
      ["x-trace", "7"],
      ["authorization", "Bearer tok-1"],
    ]);
  });

  it.each<[string, ServiceClientConfig["getAccessToken"], string | undefined]>([
    ["a text token", () => "abc.def", "Bearer abc.def"],
    ["a token from a promise", async () => "later", "Bearer later"],
    ["an empty token", () => "", undefined],
    ["no token", () => null, undefined],
    ["no token source", undefined, undefined],
  ])("with %s sends Authorization %s", async (_case, getAccessToken, expected) => {
    testService.route("GET", "/r", { status: 204 });
    await client({ getAccessToken }).get("/r");
    expect(lastRequest().headers.authorization).toBe(expected);
  });

  it("asks for the token at the start of every request", async () => {
    testService.route("GET", "/r", { status: 204 });
    let token: string | null = null;
    const c = client({ getAccessToken: () => token });
    await c.get("/r");
    token = "fresh";
    await c.get("/r");
    token = null;
    await c.get("/r");
    expect(testService.requests.map((r) => r.headers.authorization)).toEqual([
      undefined,
      "Bearer fresh",
      undefined,
    ]);
  });

  it.each([undefined, null, false, 0, ""])("sends no body for %j", async (body) => {
    testService.route("POST", "/r", { status: 204 });
    await client().post("/r", body);
    expect(lastRequest().rawBody).toBe("");
  });

  it.each<[unknown, string]>([
    [{ z: 1, a: [1, "x y", null], n: { d: true } }, '{"z":1,"a":[1,"x y",null],"n":{"d":true}}'],
    [[], "[]"],
    ["Hà", '"Hà"'],
    [7, "7"],
    [true, "true"],
  ])("sends %j as compact JSON", async (body, raw) => {
    testService.route("PUT", "/r", { status: 204 });
    await client().put("/r", body);
    expect(lastRequest().rawBody).toBe(raw);
  });
});

describe("answers", () => {
  type Outcome =
    | { value: unknown }
    | { httpError: { message: string; status: number; data: unknown } }
    | { decodingFailure: true };

  it.each<[string, Reply, Outcome]>([
    [
      "a JSON object, members in order",
      { json: { z: 1, a: [true] } },
      { value: { z: 1, a: [true] } },
    ],
    [
      "JSON with a charset",
      { text: '[1,"x"]', contentType: "application/json; charset=utf-8" },
      { value: [1, "x"] },
    ],
    ["JSON null", { text: "null", contentType: "application/json" }, { value: null }],
    [
      "problem+json as text",
      { text: '{"a":1}', contentType: "application/problem+json" },
      { value: '{"a":1}' },
    ],
    [
      "Application/JSON as text",
      { text: '{"a":1}', contentType: "Application/JSON" },
      { value: '{"a":1}' },
    ],
    ["plain text", { text: "hello" }, { value: "hello" }],
    ["204 without a body", { status: 204 }, { value: undefined }],
    ["an empty text body", { text: "", contentType: "text/plain" }, { value: undefined }],
    [
      "409 with a message",
      { status: 409, json: { message: "Seat already booked" } },
      {
        httpError: {
          message: "Seat already booked",
          status: 409,
          data: { message: "Seat already booked" },
        },
      },
    ],
    [
      "a null message",
      { status: 400, json: { message: null } },
      { httpError: { message: "Request failed", status: 400, data: { message: null } } },
    ],
    [
      "an empty message",
      { status: 400, json: { message: "" } },
      { httpError: { message: "", status: 400, data: { message: "" } } },
    ],
    [
      "a list message",
      { status: 422, json: { message: ["email taken", "name short"] } },
      {
        httpError: {
          message: "email taken,name short",
          status: 422,
          data: { message: ["email taken", "name short"] },
        },
      },
    ],
    [
      "a mixed list message",
      { status: 422, json: { message: [1, null, false, ["a", "b"]] } },
      {
        httpError: {
          message: "1,,false,a,b",
          status: 422,
          data: { message: [1, null, false, ["a", "b"]] },
        },
      },
    ],
    [
      "a number message",
      { status: 400, json: { message: 42 } },
      { httpError: { message: "42", status: 400, data: { message: 42 } } },
    ],
    [
      "a boolean message",
      { status: 400, json: { message: true } },
      { httpError: { message: "true", status: 400, data: { message: true } } },
    ],
    [
      "an object without message",
      { status: 403, json: { error: "no" } },
      { httpError: { message: "Request failed", status: 403, data: { error: "no" } } },
    ],
    [
      "a list of objects",
      { status: 500, json: [{ message: "x" }] },
      { httpError: { message: "Request failed", status: 500, data: [{ message: "x" }] } },
    ],
    [
      "a JSON text",
      { status: 500, json: "broken" },
      { httpError: { message: "Request failed", status: 500, data: "broken" } },
    ],
    [
      "a page of markup",
      { status: 502, text: "<html>Bad gateway</html>", contentType: "text/html" },
      { httpError: { message: "Request failed", status: 502, data: "<html>Bad gateway</html>" } },
    ],
    [
      "an error without a body",
      { status: 404 },
      { httpError: { message: "Request failed", status: 404, data: undefined } },
    ],
    ["299, the last success", { status: 299, json: "ok" }, { value: "ok" }],
    [
      "300, the first status past success",
      { status: 300, json: { message: "Multiple" } },
      { httpError: { message: "Multiple", status: 300, data: { message: "Multiple" } } },
    ],
    [
      "JSON declared with an empty body",
      { text: "", contentType: "application/json" },
      { decodingFailure: true },
    ],
    [
      "an error declaring JSON with an empty body",
      { status: 500, text: "", contentType: "application/json" },
      { decodingFailure: true },
    ],
    [
      "an error declaring JSON with bad JSON",
      { status: 400, text: "{oops", contentType: "application/json" },
      { decodingFailure: true },
    ],
  ])("decodes %s", async (_case, reply, outcome) => {
    testService.route("GET", "/r", reply);
    const result = client().get("/r");
    if ("value" in outcome) {
      const value = await result;
      expect(value).toEqual(outcome.value);
      expect(JSON.stringify(value)).toBe(JSON.stringify(outcome.value));
    } else if ("httpError" in outcome) {
      const error = await failureOf(result);
      expect(error).toBeInstanceOf(HttpError);
      expect(error.name).toBe("HttpError");
      expect({
        message: error.message,
        status: error.status,
        data: (error as HttpError).data,
      }).toEqual(outcome.httpError);
    } else {
      const error = await failureOf(result);
      expect(error).not.toBeInstanceOf(HttpError);
      expect(error.name).toBe("SyntaxError");
      expect(error.status).toBeUndefined();
    }
    expect(testService.requests).toHaveLength(1); // nothing is retried
  });
});

describe("failures without an answer", () => {
  async function closedPort(): Promise<number> {
    const server = createServer();
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    const { port } = server.address() as { port: number };
    await new Promise((resolve) => server.close(resolve));
    return port;
  }

  it("passes on the platform's failure when the connection is refused", async () => {
    const error = await failureOf(
      client({ baseUrl: `http://127.0.0.1:${await closedPort()}/api` }).get("/r"),
    );
    expect(error).not.toBeInstanceOf(HttpError);
    expect(error.message).not.toBe("");
    expect(error.status).toBeUndefined();
  });

  it("cuts an answer whose headers arrived but whose body is slow", async () => {
    testService.route("GET", "/r", { json: [1, 2, 3], bodyDelayMs: 2000 });
    const error = await failureOf(client({ timeoutMs: 150 }).get("/r"));
    expect(testService.requests).toHaveLength(1);
    expect(error).not.toBeInstanceOf(HttpError);
    expect(error.status).toBeUndefined();
  });

  it("counts the token lookup against the time-out", async () => {
    const error = await failureOf(
      client({ timeoutMs: 100, getAccessToken: () => new Promise<string>(() => {}) }).get("/r"),
    );
    expect(error.name).toBe("AbortError");
    expect(testService.requests).toHaveLength(0);
  });

  it("lets a caller's signal replace the time-out", async () => {
    testService.route("GET", "/r", { json: "late but fine", delayMs: 400 });
    const patient = new AbortController();
    await expect(client({ timeoutMs: 50 }).get("/r", { signal: patient.signal })).resolves.toBe(
      "late but fine",
    );
  });

  it("gives up when the caller's signal is aborted", async () => {
    const held = testService.hold("GET", "/r");
    const caller = new AbortController();
    const result = failureOf(client().get("/r", { signal: caller.signal }));
    await held.request;
    caller.abort();
    const error = await result;
    expect(error.name).toBe("AbortError");
    held.reply({ json: "too late" });
  });

  it("fails at once for a signal aborted before the request", async () => {
    const caller = new AbortController();
    caller.abort();
    const error = await failureOf(
      client({ getAccessToken: () => "t" }).get("/r", { signal: caller.signal }),
    );
    expect(error.name).toBe("AbortError");
    expect(testService.requests).toHaveLength(0);
  });
});
