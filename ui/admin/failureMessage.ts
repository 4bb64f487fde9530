/**
 * The text a notice shows for a failure. A message that was given, even an
 * empty one, is shown as it is; the fallback stands only for a failure that
 * carries none (a thrown value, or an error made without a message).
 */
export function failureMessage(failure: unknown, fallback: string): string {
  if (typeof failure !== "object" || failure === null || !("message" in failure)) return fallback;
  const { message } = failure;
  if (typeof message !== "string") return fallback;
  if (message === "" && !Object.prototype.hasOwnProperty.call(failure, "message")) return fallback;
  return message;
}
