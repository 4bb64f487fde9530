import { expect, it } from "vitest";
import { formatCellDate } from "./formatCellDate";

// West of UTC, with summer time: a date alone falls on the day before.
// Set before any date below is made.
process.env.TZ = "America/New_York";

it("runs in New York time", () => {
  expect(new Date("2026-01-15T12:00:00Z").getTimezoneOffset()).toBe(300);
  expect(new Date("2026-07-15T12:00:00Z").getTimezoneOffset()).toBe(240);
});

it.each([
  ["2026-05-01T01:30:00Z", "21:30 30/04/2026"],
  ["2026-12-31T23:59:59+07:00", "11:59 31/12/2026"],
  ["2026-05-01T08:00", "08:00 01/05/2026"],
  ["2026-01-01", "19:00 31/12/2025"],
  ["2026-07-01", "20:00 30/06/2026"],
  ["soon", "soon"],
  ["", ""],
])("%j gives %j", (text, cell) => {
  expect(formatCellDate(text)).toBe(cell);
});
