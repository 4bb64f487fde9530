import { expect, it } from "vitest";
import { formatCellValue } from "./formatCellValue";

// Set before any date below is made.
process.env.TZ = "Asia/Ho_Chi_Minh";

it("runs in UTC+7", () => {
  expect(new Date("2026-05-01T00:00:00Z").getTimezoneOffset()).toBe(-420);
});

it.each([
  // money: Vietnamese grouping and decimals, no trailing zeros
  ["priceCents", 1234567, "12.345,67đ"],
  ["priceCents", 250, "2,5đ"],
  ["priceCents", 150000, "1.500đ"],
  ["priceCents", 99, "0,99đ"],
  ["priceCents", 0, "0đ"],
  ["priceCents", -250, "-2,5đ"],
  ["priceCents", 123456789012, "1.234.567.890,12đ"],
  ["priceCents", 0.5, "0,005đ"],
  ["priceCents", -0, "0đ"],
  ["priceCents", "150000", "150000"],
  // occupancy: two decimals, unscaled, exact halves away from zero
  ["occupancyRate", 87.456, "87.46%"],
  ["occupancyRate", 100, "100.00%"],
  ["occupancyRate", 0.125, "0.13%"],
  ["occupancyRate", 0.756, "0.76%"],
  ["occupancyRate", 1.005, "1.01%"],
  ["occupancyRate", 2.675, "2.68%"],
  ["occupancyRate", -0.125, "-0.13%"],
  ["occupancyRate", 0.004, "0.00%"],
  ["occupancyRate", -0.001, "0.00%"],
  ["occupancyRate", 99.995, "100.00%"],
  ["occupancyRate", 1e-7, "0.00%"],
  ["occupancyRate", 1234567.891, "1234567.89%"],
  ["occupancyRate", "87.456", "87.456"],
  // date-time members, texts only
  ["departureDate", "2026-05-01T01:30:00Z", "08:30 01/05/2026"],
  ["bookedAt", "2026-01-01", "07:00 01/01/2026"],
  ["startDate", "not a date", "not a date"],
  ["createdAt", 1767225600000, "1767225600000"],
  ["name", "2026-05-01T01:30:00Z", "2026-05-01T01:30:00Z"],
  // everything else by JSON type
  ["id", 7, "7"],
  ["any", 2.5, "2.5"],
  ["any", 1e21, "1e+21"],
  ["any", false, "false"],
  ["any", true, "true"],
  ["any", null, ""],
  ["any", undefined, ""],
  ["any", "", ""],
  ["any", { a: [1, "x"] }, '{"a":[1,"x"]}'],
])("%s %j gives %j", (key, value, text) => {
  expect(formatCellValue(key, value)).toBe(text);
});
