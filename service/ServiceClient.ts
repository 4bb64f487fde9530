import { decodeResponse } from "./decodeResponse";
import { HttpError, httpErrorMessage } from "./HttpError";
import { buildRequestHeaders } from "./requestHeaders";
import { buildRequestUrl, type QueryParams } from "./requestUrl";

export { buildRequestUrl, type QueryParams, type QueryValue } from "./requestUrl";
export { decodeResponse } from "./decodeResponse";
export { HttpError } from "./HttpError";

export const DEFAULT_TIMEOUT_MS = 10000;

export type AccessTokenSource = () =>
  string | null | undefined | Promise<string | null | undefined>;

export interface ServiceClientConfig {
  baseUrl: string;
  /** Bounds the whole exchange, token lookup and body reading included. */
  timeoutMs?: number;
  /** Asked at the start of every request, so a saved or removed token applies from the next one. */
  getAccessToken?: AccessTokenSource;
}

export interface RequestOptions {
  params?: QueryParams;
  headers?: Record<string, string>;
  /** Replaces the time-out: the caller alone decides when to give up. */
  signal?: AbortSignal;
}

function carriesBody(body: unknown): boolean {
  return body !== undefined && body !== null && body !== false && body !== 0 && body !== "";
}

function abortReason(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException("The operation was aborted.", "AbortError");
}

/** Settles like the promise, or rejects with the signal's reason once it is aborted. */
function untilAborted<T>(promise: Promise<T>, signal: AbortSignal): Promise<T> {
  if (signal.aborted) return Promise.reject(abortReason(signal));
  return new Promise<T>((resolve, reject) => {
    const onAbort = () => reject(abortReason(signal));
    signal.addEventListener("abort", onAbort, { once: true });
    promise.then(resolve, reject).finally(() => signal.removeEventListener("abort", onAbort));
  });
}

/** The one road to the booking service: JSON over HTTPS with the bearer token and a time-out. */
export class ServiceClient {
  readonly baseUrl: string;
  readonly timeoutMs: number;
  private readonly getAccessToken: AccessTokenSource | undefined;

  constructor(config: ServiceClientConfig) {
    this.baseUrl = config.baseUrl;
    this.timeoutMs = config.timeoutMs ?? DEFAULT_TIMEOUT_MS;
    this.getAccessToken = config.getAccessToken;
  }

  get(path: string, options?: RequestOptions): Promise<unknown> {
    return this.request("GET", path, undefined, options);
  }

  post(path: string, body?: unknown, options?: RequestOptions): Promise<unknown> {
    return this.request("POST", path, body, options);
  }

  put(path: string, body?: unknown, options?: RequestOptions): Promise<unknown> {
    return this.request("PUT", path, body, options);
  }

  delete(path: string, options?: RequestOptions): Promise<unknown> {
    return this.request("DELETE", path, undefined, options);
  }

  private async request(
    method: string,
    path: string,
    body: unknown,
    options: RequestOptions = {},
  ): Promise<unknown> {
    let timer: ReturnType<typeof setTimeout> | undefined;
    let signal = options.signal;
    if (!signal) {
      const controller = new AbortController();
      timer = setTimeout(() => controller.abort(), this.timeoutMs);
      signal = controller.signal;
    }
    try {
      const getToken = this.getAccessToken;
      const token = getToken ? await untilAborted(Promise.resolve().then(getToken), signal) : null;
      const init: RequestInit = {
        method,
        headers: buildRequestHeaders(options.headers, token),
        signal,
        // The web view keeps nothing: no user's answers in its cache for the next,
        // and no GET held back behind an identical one still outstanding.
        cache: "no-store",
      };
      if (carriesBody(body)) init.body = JSON.stringify(body);
      const response = await fetch(buildRequestUrl(this.baseUrl, path, options.params), init);
      // The signal stays attached to the response, so the clock also bounds reading the body.
      const data = await decodeResponse(response);
      if (response.status < 200 || response.status > 299) {
        throw new HttpError(httpErrorMessage(data), response.status, data);
      }
      return data;
    } finally {
      clearTimeout(timer);
    }
  }
}
