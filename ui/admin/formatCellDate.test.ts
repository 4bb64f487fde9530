import { expect, it } from "vitest";
import { formatCellDate } from "./formatCellDate";

// Set before any date below is made.
process.env.TZ = "Asia/Ho_Chi_Minh";

it("runs in UTC+7", () => {
  expect(new Date("2026-05-01T00:00:00Z").getTimezoneOffset()).toBe(-420);
});

it.each([
  ["2026-05-01T01:30:00Z", "08:30 01/05/2026"],
  ["2026-12-31T23:59:59+07:00", "23:59 31/12/2026"],
  ["2026-05-01T08:00", "08:00 01/05/2026"],
  ["2026-01-01", "07:00 01/01/2026"],
  ["soon", "soon"],
  ["", ""],
  // the instant decides the local day, month and year
  ["2026-12-31T17:00:00.000Z", "00:00 01/01/2027"],
  ["2026-05-01T01:30:59.999999Z", "08:30 01/05/2026"],
  ["2026-05-01T01:30:00-02:30", "11:00 01/05/2026"],
  ["2026-05-01 08:00:00", "08:00 01/05/2026"],
  ["0099-03-04T05:06", "05:06 04/03/99"],
  // texts that only look like dates stay as they are
  ["2026-02-30", "2026-02-30"],
  ["2026-13-01T00:00Z", "2026-13-01T00:00Z"],
  ["2026-05-01T24:00", "2026-05-01T24:00"],
  ["2026-05-01T08:00+07:99", "2026-05-01T08:00+07:99"],
  ["1", "1"],
  ["May 1, 2026", "May 1, 2026"],
])("%j gives %j", (text, cell) => {
  expect(formatCellDate(text)).toBe(cell);
});
