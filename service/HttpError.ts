import { numberText } from "./requestUrl";

/** The failure of an answer whose status lies outside 200 to 299. */
export class HttpError extends Error {
  override name = "HttpError";
  readonly status: number;
  /** The whole decoded answer: a JSON value, a text, or undefined for nothing. */
  readonly data: unknown;

  constructor(message: string, status: number, data: unknown) {
    super(message);
    this.status = status;
    this.data = data;
  }
}

const FALLBACK_MESSAGE = "Request failed";

function isJsonObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function memberText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (typeof value === "string") return value;
  if (typeof value === "number") return numberText(value);
  if (typeof value === "boolean") return String(value);
  if (Array.isArray(value)) return value.map(memberText).join(",");
  // An object has no natural text; its JSON at least keeps what the service said.
  return JSON.stringify(value);
}

/** The message of an HttpError, taken from the decoded answer's `message` member. */
export function httpErrorMessage(data: unknown): string {
  if (!isJsonObject(data) || !Object.prototype.hasOwnProperty.call(data, "message")) {
    return FALLBACK_MESSAGE;
  }
  const message = data.message;
  return message === null ? FALLBACK_MESSAGE : memberText(message);
}
