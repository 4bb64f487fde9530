export type HeaderList = Array<[string, string]>;

function setHeader(headers: HeaderList, name: string, value: string): void {
  // Header names are case-insensitive: a caller's "content-type" replaces "Content-Type".
  const index = headers.findIndex(([n]) => n.toLowerCase() === name.toLowerCase());
  if (index >= 0) headers[index] = [name, value];
  else headers.push([name, value]);
}

/** The request headers in their order: the two fixed ones, the caller's, then the bearer token. */
export function buildRequestHeaders(
  extra: Record<string, string> | undefined,
  token: string | null | undefined,
): HeaderList {
  const headers: HeaderList = [
    ["Content-Type", "application/json"],
    // Harmless as a request header; the service allows it in its CORS answer.
    ["Access-Control-Allow-Origin", "*"],
  ];
  for (const [name, value] of Object.entries(extra ?? {})) setHeader(headers, name, value);
  if (typeof token === "string" && token !== "")
    setHeader(headers, "Authorization", `Bearer ${token}`);
  return headers;
}
