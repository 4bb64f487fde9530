/** One element of a list answer, kept as the service sent it. */
export type AdminRecord = unknown;

/** The members of a record that is a JSON object; any other element has none. */
export function recordMembers(record: AdminRecord): Record<string, unknown> {
  return typeof record === "object" && record !== null && !Array.isArray(record)
    ? (record as Record<string, unknown>)
    : {};
}

/**
 * The table's columns: the first record's members whose value there is a text,
 * a number or a boolean, in the order they arrived. Other records add none.
 */
export function recordColumns(records: readonly AdminRecord[]): string[] {
  if (records.length === 0) return [];
  const first = recordMembers(records[0]);
  return Object.keys(first).filter((key) => {
    const value = first[key];
    return typeof value === "string" || typeof value === "number" || typeof value === "boolean";
  });
}
