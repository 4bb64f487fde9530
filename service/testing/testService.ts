// A real HTTP server on loopback that interface tests program per test file.
import { createServer, type IncomingHttpHeaders, type Server } from "node:http";
import type { AddressInfo } from "node:net";

export interface ReceivedRequest {
  method: string;
  /** The request target as sent, query included and undecoded (such as "/api/x?q=a%20b"). */
  url: string;
  path: string;
  query: URLSearchParams;
  headers: IncomingHttpHeaders;
  /** Header names and values in the order received, names as sent. */
  rawHeaders: string[];
  body: unknown;
  rawBody: string;
}

export interface Reply {
  status?: number;
  json?: unknown;
  text?: string;
  contentType?: string;
  delayMs?: number;
  /** Send headers at once, then wait this long before the body. */
  bodyDelayMs?: number;
}

export type Handler = (req: ReceivedRequest) => Reply | Promise<Reply>;

export interface HeldRequest {
  request: Promise<ReceivedRequest>;
  reply(reply: Reply): void;
}

const CORS_HEADERS = {
  "access-control-allow-origin": "*",
  "access-control-allow-methods": "GET, POST, PUT, DELETE, OPTIONS",
  "access-control-allow-headers": "authorization, content-type, access-control-allow-origin",
  "access-control-expose-headers": "content-type",
};

class TestService {
  readonly requests: ReceivedRequest[] = [];
  private routes = new Map<string, Handler[]>();
  private server: Server | undefined;
  baseUrl = "";

  async start(): Promise<string> {
    this.server = createServer((req, res) => {
      const chunks: Buffer[] = [];
      req.on("data", (c: Buffer) => chunks.push(c));
      req.on(
        "end",
        () =>
          void this.answer(
            req.method ?? "GET",
            req.url ?? "/",
            req.headers,
            req.rawHeaders,
            Buffer.concat(chunks).toString("utf8"),
            res,
          ),
      );
    });
    await new Promise<void>((resolve) => this.server!.listen(0, "127.0.0.1", resolve));
    const { port } = this.server.address() as AddressInfo;
    this.baseUrl = `http://127.0.0.1:${port}/api`;
    return this.baseUrl;
  }

  stop(): Promise<void> {
    return new Promise((resolve) => {
      if (!this.server) return resolve();
      this.server.closeAllConnections();
      this.server.close(() => resolve());
    });
  }

  /** Answers every later request of this method and path (without the query) with the handler. */
  route(method: string, path: string, handler: Handler | Reply): void {
    const h: Handler = typeof handler === "function" ? handler : () => handler;
    this.routes.set(`${method} ${path}`, [h]);
  }

  /** Holds the next request of this method and path until the test replies. */
  hold(method: string, path: string): HeldRequest {
    let received!: (r: ReceivedRequest) => void;
    let release!: (r: Reply) => void;
    const request = new Promise<ReceivedRequest>((r) => (received = r));
    const replied = new Promise<Reply>((r) => (release = r));
    const key = `${method} ${path}`;
    const queue = this.routes.get(key) ?? [];
    // Held handlers are used once each, ahead of a standing route.
    const once: Handler = (req) => {
      received(req);
      return replied;
    };
    (once as Handler & { once?: boolean }).once = true;
    const firstStanding = queue.findIndex((h) => !(h as Handler & { once?: boolean }).once);
    if (firstStanding < 0) queue.push(once);
    else queue.splice(firstStanding, 0, once);
    this.routes.set(key, queue);
    return { request, reply: release };
  }

  reset(): void {
    this.routes.clear();
    this.requests.length = 0;
  }

  private async answer(
    method: string,
    url: string,
    headers: IncomingHttpHeaders,
    rawHeaders: string[],
    rawBody: string,
    res: import("node:http").ServerResponse,
  ): Promise<void> {
    if (method === "OPTIONS") {
      res.writeHead(204, CORS_HEADERS).end();
      return;
    }
    const parsed = new URL(url, "http://127.0.0.1");
    const path = parsed.pathname.replace(/^\/api/, "");
    let body: unknown = rawBody === "" ? undefined : rawBody;
    try {
      if (rawBody !== "") body = JSON.parse(rawBody);
    } catch {
      // Not JSON: the test sees the raw text.
    }
    const request: ReceivedRequest = {
      method,
      url,
      path,
      query: parsed.searchParams,
      headers,
      rawHeaders,
      body,
      rawBody,
    };
    this.requests.push(request);
    const queue = this.routes.get(`${method} ${path}`);
    let reply: Reply;
    if (!queue || queue.length === 0) {
      reply = { status: 404, json: { message: "Not found" } };
    } else {
      const handler = queue[0]!;
      if ((handler as Handler & { once?: boolean }).once) queue.shift();
      reply = await handler(request);
    }
    if (reply.delayMs) await new Promise((r) => setTimeout(r, reply.delayMs));
    const status = reply.status ?? 200;
    const text = reply.json !== undefined ? JSON.stringify(reply.json) : (reply.text ?? "");
    const contentType =
      reply.contentType ??
      (reply.json !== undefined ? "application/json" : text ? "text/plain" : undefined);
    if (res.destroyed) return;
    res.writeHead(status, {
      ...CORS_HEADERS,
      ...(contentType ? { "content-type": contentType } : {}),
    });
    if (reply.bodyDelayMs) {
      res.flushHeaders();
      await new Promise((r) => setTimeout(r, reply.bodyDelayMs));
      if (res.destroyed) return;
    }
    res.end(text);
  }
}

export const testService = new TestService();
