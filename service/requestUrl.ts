/** A query value; nothing and the empty text leave the parameter out. */
export type QueryValue = string | number | boolean | null | undefined;

export type QueryParams = ReadonlyArray<readonly [string, QueryValue]>;

const HEX = "0123456789ABCDEF";
const utf8 = new TextEncoder();

function isUnreserved(byte: number): boolean {
  return (
    (byte >= 0x41 && byte <= 0x5a) || // A-Z
    (byte >= 0x61 && byte <= 0x7a) || // a-z
    (byte >= 0x30 && byte <= 0x39) || // 0-9
    "-_.!~*'()".includes(String.fromCharCode(byte))
  );
}

/**
 * Percent-encodes a query name or value byte by byte over its UTF-8 form.
 * Unlike encodeURIComponent this never throws: a lone surrogate is written as
 * U+FFFD, as TextEncoder does, instead of failing the whole request.
 */
export function encodeQueryComponent(text: string): string {
  let out = "";
  for (const byte of utf8.encode(text)) {
    out += isUnreserved(byte)
      ? String.fromCharCode(byte)
      : "%" + HEX[byte >> 4]! + HEX[byte & 0x0f]!;
  }
  return out;
}

/** Integers in full decimal (no exponent, even past 1e21); other numbers in their shortest form. */
export function numberText(value: number): string {
  return Number.isInteger(value) && Math.abs(value) >= 1e21
    ? BigInt(value).toString()
    : String(value);
}

function queryText(value: string | number | boolean): string {
  if (typeof value === "number") return numberText(value);
  return String(value);
}

/** Joins the base and the path with exactly one slash and appends the encoded query. */
export function buildRequestUrl(baseUrl: string, path: string, params?: QueryParams): string {
  const base = baseUrl.endsWith("/") ? baseUrl.slice(0, -1) : baseUrl;
  let url = path.startsWith("/") ? base + path : `${base}/${path}`;
  const pairs: string[] = [];
  for (const [name, value] of params ?? []) {
    if (value === null || value === undefined || value === "") continue;
    pairs.push(`${encodeQueryComponent(name)}=${encodeQueryComponent(queryText(value))}`);
  }
  if (pairs.length > 0) url += "?" + pairs.join("&");
  return url;
}
