/** A failure's message, or the operation's own text when that message is empty. */
export function failureText(failure: unknown, fallback: string): string {
  const message = failure instanceof Error ? failure.message : "";
  return message || fallback;
}
