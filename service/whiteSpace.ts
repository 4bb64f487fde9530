// The white-space set of the sign-in rules and the station filter, spelled out
// rather than left to `\s` or String.prototype.trim so that the set is fixed here.
export const WHITE_SPACE_CLASS =
  "\\t\\n\\v\\f\\r \\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000\\ufeff";

const WHITE_SPACE_CHAR = new RegExp(`[${WHITE_SPACE_CLASS}]`);

/** The text without white space at either end. */
export function trimWhiteSpace(text: string): string {
  let start = 0;
  let end = text.length;
  while (start < end && WHITE_SPACE_CHAR.test(text[start]!)) start++;
  while (end > start && WHITE_SPACE_CHAR.test(text[end - 1]!)) end--;
  return text.slice(start, end);
}
