/**
 * Decodes an answer by its declared type: JSON when "Content-Type" contains
 * "application/json" (case-sensitively), else text, else undefined for an empty body.
 * An undecodable JSON body fails with the JSON reader's own error, whatever the status.
 */
export async function decodeResponse(response: Response): Promise<unknown> {
  const contentType = response.headers.get("Content-Type") ?? "";
  const text = await response.text();
  if (contentType.includes("application/json")) return JSON.parse(text) as unknown;
  return text === "" ? undefined : text;
}
