// A small W3C WebDriver client over fetch, enough to drive the program's own
// web view through WebKitWebDriver.
import { spawn, type ChildProcess } from "node:child_process";
import { freePort, waitFor } from "./processes.ts";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

export interface Element {
  [ELEMENT]: string;
}

export class WebDriverError extends Error {
  constructor(
    readonly error: string,
    message: string,
  ) {
    super(`${error}: ${message}`);
  }
}

export class WebDriverServer {
  private constructor(
    private readonly child: ChildProcess,
    readonly url: string,
  ) {}

  /** `onOutput` receives everything the driver and the program it starts print. */
  static async start(
    env: NodeJS.ProcessEnv,
    onOutput: (chunk: string) => void = () => {},
  ): Promise<WebDriverServer> {
    const port = await freePort();
    const child = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
      env,
      stdio: ["ignore", "pipe", "pipe"],
    });
    child.stdout!.on("data", (d: Buffer) => onOutput(d.toString()));
    child.stderr!.on("data", (d: Buffer) => onOutput(d.toString()));
    const url = `http://127.0.0.1:${port}`;
    await waitFor(async () => {
      try {
        return (await fetch(`${url}/status`)).ok;
      } catch {
        return false;
      }
    }, 15_000);
    return new WebDriverServer(child, url);
  }

  /** Starts the program through the driver; the program must allow automation. */
  async newSession(binary: string): Promise<Session> {
    const answer = await call(
      `${this.url}/session`,
      "POST",
      { capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args: [] } } } },
      60_000,
    );
    const { sessionId } = answer as { sessionId: string };
    return new Session(`${this.url}/session/${sessionId}`);
  }

  stop(): void {
    this.child.kill("SIGTERM");
  }
}

async function call(
  url: string,
  method: string,
  body?: unknown,
  timeoutMs = 30_000,
): Promise<unknown> {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const json = (await response.json()) as { value: unknown };
  if (!response.ok) {
    const { error, message } = json.value as { error: string; message: string };
    throw new WebDriverError(error, message);
  }
  return json.value;
}

export class Session {
  constructor(readonly url: string) {}

  private call(path: string, method = "GET", body?: unknown): Promise<unknown> {
    return call(`${this.url}${path}`, method, body ?? (method === "POST" ? {} : undefined));
  }

  async currentUrl(): Promise<string> {
    return (await this.call("/url")) as string;
  }
  async title(): Promise<string> {
    return (await this.call("/title")) as string;
  }
  async execute<T>(script: string, ...args: unknown[]): Promise<T> {
    return (await this.call("/execute/sync", "POST", { script, args })) as T;
  }
  async executeAsync<T>(script: string, ...args: unknown[]): Promise<T> {
    return (await this.call("/execute/async", "POST", { script, args })) as T;
  }
  async find(css: string): Promise<Element> {
    return (await this.call("/element", "POST", { using: "css selector", value: css })) as Element;
  }
  async findAll(css: string): Promise<Element[]> {
    return (await this.call("/elements", "POST", {
      using: "css selector",
      value: css,
    })) as Element[];
  }
  /** The first element matching `css` whose text is `text`. */
  async findByText(css: string, text: string): Promise<Element> {
    for (const element of await this.findAll(css)) {
      if ((await this.text(element)) === text) return element;
    }
    throw new WebDriverError("no such element", `${css} with text ${JSON.stringify(text)}`);
  }
  async waitFor(css: string, timeoutMs = 15_000): Promise<Element> {
    let found: Element | undefined;
    await waitFor(
      async () => {
        const all = await this.findAll(css);
        found = all[0];
        return found !== undefined;
      },
      timeoutMs,
      css,
    ).catch(async (e: Error) => {
      const shown = await this.execute<string>("return document.body.innerText").catch(() => "?");
      throw new Error(`${e.message}; the page shows:\n${shown}`);
    });
    return found!;
  }
  async waitForText(css: string, text: string, timeoutMs = 15_000): Promise<Element> {
    let found: Element | undefined;
    await waitFor(
      async () => {
        try {
          found = await this.findByText(css, text);
          return true;
        } catch {
          return false;
        }
      },
      timeoutMs,
      `${css} reading ${JSON.stringify(text)}`,
    ).catch(async (e: Error) => {
      const shown = await this.execute<string>("return document.body.innerText").catch(() => "?");
      throw new Error(`${e.message}; the page shows:\n${shown}`);
    });
    return found!;
  }
  async waitGone(css: string, timeoutMs = 15_000): Promise<void> {
    await waitFor(async () => (await this.findAll(css)).length === 0, timeoutMs, `no ${css}`);
  }
  /** Clicks as a user would; an element still moving in (a fade-in) is tried again briefly. */
  async click(element: Element): Promise<void> {
    const deadline = Date.now() + 5_000;
    for (;;) {
      try {
        await this.call(`/element/${element[ELEMENT]}/click`, "POST");
        return;
      } catch (e) {
        const retry = e instanceof WebDriverError && e.error === "element click intercepted";
        if (!retry || Date.now() > deadline) throw e;
        await new Promise((r) => setTimeout(r, 200));
      }
    }
  }
  async type(element: Element, text: string): Promise<void> {
    await this.call(`/element/${element[ELEMENT]}/value`, "POST", { text });
  }
  async clear(element: Element): Promise<void> {
    await this.call(`/element/${element[ELEMENT]}/clear`, "POST");
  }
  /** The rendered text, also while a fade-in still has the element transparent. */
  async text(element: Element): Promise<string> {
    return this.execute<string>("return arguments[0].innerText", element);
  }
  async property<T>(element: Element, name: string): Promise<T> {
    return (await this.call(`/element/${element[ELEMENT]}/property/${name}`)) as T;
  }
  async alertText(): Promise<string> {
    return (await this.call("/alert/text")) as string;
  }
  async acceptAlert(): Promise<void> {
    await this.call("/alert/accept", "POST");
  }
  async dismissAlert(): Promise<void> {
    await this.call("/alert/dismiss", "POST");
  }
  /** PNG bytes of the view. */
  async screenshot(): Promise<Buffer> {
    return Buffer.from((await this.call("/screenshot")) as string, "base64");
  }
  async close(): Promise<void> {
    await this.call("", "DELETE");
  }
}
