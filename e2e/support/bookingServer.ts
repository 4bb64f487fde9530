// The reference booking service for end-to-end tests: a fresh seeded database
// and `serve` on the loopback port that the interface was built for, or on a
// port of the test's choice (0: a free one, known once the service listens).
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { paths } from "./env.ts";
import { exited, waitFor } from "./processes.ts";

export interface DemoAccounts {
  manager: { email: string; password: string };
  customer: { email: string; password: string };
}

export interface ServerOptions {
  /** The loopback port; by default the one in the interface's service address. */
  port?: number;
}

function portOpen(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = connect(port, "127.0.0.1");
    socket.once("connect", () => (socket.destroy(), resolve(true)));
    socket.once("error", () => resolve(false));
  });
}

export class BookingServer {
  private child: ChildProcess | undefined;
  readonly db: string;
  port: number;
  baseUrl: string;
  log = "";

  constructor(
    readonly accounts: DemoAccounts,
    options: ServerOptions = {},
  ) {
    if (options.port === undefined) {
      this.baseUrl = paths.serviceUrl;
      this.port = Number(new URL(this.baseUrl).port);
    } else {
      this.port = options.port;
      this.baseUrl = `http://127.0.0.1:${options.port}/api`;
    }
    this.db = join(mkdtempSync(join(tmpdir(), "ferrovo-service-")), "booking.db");
  }

  /** Seeds a fresh database with the demo network and the two demo accounts. */
  static seeded(options: ServerOptions = {}): BookingServer {
    const accounts: DemoAccounts = {
      manager: { email: "manager@ferrovo.test", password: "manager-pass-e2e-1" },
      customer: { email: "customer@ferrovo.test", password: "customer-pass-e2e-1" },
    };
    const server = new BookingServer(accounts, options);
    const seed = spawnSync(paths.bookingServer, ["seed-demo", "--db", server.db], {
      env: {
        ...process.env,
        FERROVO_DEMO_MANAGER_PASSWORD: accounts.manager.password,
        FERROVO_DEMO_CUSTOMER_PASSWORD: accounts.customer.password,
      },
      encoding: "utf8",
    });
    if (seed.status !== 0) throw new Error(`seed-demo failed: ${seed.stderr}`);
    return server;
  }

  async start(): Promise<void> {
    if (this.child && this.child.exitCode === null && this.child.signalCode === null) return;
    if (this.port !== 0 && (await portOpen(this.port))) {
      throw new Error(`port ${this.port} of ${this.baseUrl} is taken; stop what listens there`);
    }
    this.child = spawn(
      paths.bookingServer,
      ["serve", "--db", this.db, "--listen", `127.0.0.1:${this.port}`],
      { stdio: ["ignore", "ignore", "pipe"] },
    );
    this.child.stderr!.on("data", (d: Buffer) => (this.log += d.toString()));
    if (this.port === 0) {
      // The service names the port it took, once it listens.
      const listening = /listening on http:\/\/127\.0\.0\.1:(\d+)\/api/;
      await waitFor(() => listening.test(this.log), 15_000, "the booking service");
      this.port = Number(listening.exec(this.log)![1]);
      this.baseUrl = `http://127.0.0.1:${this.port}/api`;
    }
    await waitFor(() => portOpen(this.port), 15_000, "the booking service");
  }

  async stop(): Promise<void> {
    if (!this.child || this.child.exitCode !== null) return;
    this.child.kill("SIGTERM");
    await exited(this.child);
  }

  /** Calls the service as a client would, for checks behind the interface's back. */
  async call(method: string, path: string, token?: string, body?: unknown): Promise<unknown> {
    const response = await fetch(`${this.baseUrl}${path}`, {
      method,
      headers: {
        "content-type": "application/json",
        ...(token ? { authorization: `Bearer ${token}` } : {}),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${text}`);
    return text ? JSON.parse(text) : undefined;
  }

  async signIn(email: string, password: string): Promise<string> {
    const result = (await this.call("POST", "/auth/login", undefined, { email, password })) as {
      accessToken: string;
    };
    return result.accessToken;
  }
}
