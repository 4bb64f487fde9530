import { describe, expect, it } from "vitest";
import { recordPath, resourcePath, revenueReportPath, type ResourceKind } from "./resources";

describe("resource paths", () => {
  it.each<[ResourceKind, string | undefined]>([
    ["stations", "/stations"],
    ["trains", "/trains"],
    ["trips", "/trips"],
    ["users", "/users"],
    ["reports", undefined],
  ])("%s is at %s", (kind, path) => {
    expect(resourcePath(kind)).toBe(path);
  });

  it("puts a record's id in decimal after the resource path", () => {
    expect(recordPath("trips", 42)).toBe("/trips/42");
  });
});

describe("revenueReportPath", () => {
  // Built from local dates, so each case holds in every time zone.
  it.each([
    [new Date(2026, 0, 1, 0, 0, 0), "2026"],
    [new Date(2026, 6, 15, 12, 0, 0), "2026"],
    [new Date(2026, 11, 31, 23, 59, 59, 999), "2026"],
    [new Date(2027, 0, 1, 0, 0, 0), "2027"],
  ])("covers the local year of %s", (now, year) => {
    expect(revenueReportPath(now)).toBe(
      `/reports/train-revenue?startDate=${year}-01-01&endDate=${year}-12-31`,
    );
  });
});
