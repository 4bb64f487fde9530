import { formatCellDate } from "./formatCellDate";
import { formatPriceCents } from "./formatPriceCents";
import { roundHalfAwayFromZero } from "./roundHalfAwayFromZero";

/** Members whose text values are shown as a date and time. */
export const DATE_TIME_MEMBER_NAMES: readonly string[] = [
  "createdAt",
  "updatedAt",
  "departureDate",
  "arrivalTime",
  "departureTime",
  "bookedAt",
  "canceledAt",
  "startDate",
  "endDate",
];

/**
 * The text of one table cell. The JSON type decides: a price or rate sent as a
 * text, or a date sent as a number, is shown unchanged.
 */
export function formatCellValue(key: string, value: unknown): string {
  if (key === "occupancyRate" && typeof value === "number") {
    return `${roundHalfAwayFromZero(value, 2)}%`;
  }
  if (DATE_TIME_MEMBER_NAMES.includes(key) && typeof value === "string") {
    return formatCellDate(value);
  }
  if (key === "priceCents" && typeof value === "number") return formatPriceCents(value);
  if (value === null || value === undefined) return "";
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  // Only a record after the first can hold a list or object under a column.
  return JSON.stringify(value);
}
