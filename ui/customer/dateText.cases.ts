// Expected date texts per time zone, shared by the test files that each run in one zone.
import { expect, it } from "vitest";
import { formatDateTime, localDateString } from "./dateText";

export type Zone = "America/New_York" | "Asia/Kolkata";

interface Case {
  text: string;
  note: string;
  expected: Record<Zone, string>;
}

const dateTimeCases: Case[] = [
  {
    note: "a local time",
    text: "2026-05-01T08:05:09",
    expected: { "America/New_York": "08:05:09 05/01/2026", "Asia/Kolkata": "08:05:09 05/01/2026" },
  },
  {
    note: "a UTC instant",
    text: "2026-05-01T08:05:09Z",
    expected: { "America/New_York": "04:05:09 05/01/2026", "Asia/Kolkata": "13:35:09 05/01/2026" },
  },
  {
    note: "an instant with an offset, across the new year",
    text: "2026-01-01T00:30:00+02:00",
    expected: { "America/New_York": "17:30:00 12/31/2025", "Asia/Kolkata": "04:00:00 01/01/2026" },
  },
  {
    note: "a date alone, read as UTC midnight",
    text: "2026-05-01",
    expected: { "America/New_York": "20:00:00 04/30/2026", "Asia/Kolkata": "05:30:00 05/01/2026" },
  },
  {
    note: "a year below 1000, written without leading zeros",
    text: "0999-03-04T05:06:07",
    expected: { "America/New_York": "05:06:07 03/04/999", "Asia/Kolkata": "05:06:07 03/04/999" },
  },
  {
    note: "an unreadable text",
    text: "next Tuesday",
    expected: {
      "America/New_York": "NaN:NaN:NaN NaN/NaN/NaN",
      "Asia/Kolkata": "NaN:NaN:NaN NaN/NaN/NaN",
    },
  },
];

const dateCases: Array<{ moment: Date; expected: Record<Zone, string> }> = [
  {
    moment: new Date(Date.UTC(2026, 0, 1, 3, 0)),
    expected: { "America/New_York": "2025-12-31", "Asia/Kolkata": "2026-01-01" },
  },
  {
    moment: new Date(Date.UTC(2026, 2, 5, 20, 0)),
    expected: { "America/New_York": "2026-03-05", "Asia/Kolkata": "2026-03-06" },
  },
];

/** Runs every case in the zone the calling file has set in process.env.TZ. */
export function dateTextCasesIn(zone: Zone): void {
  it("runs in the intended time zone", () => {
    const januaryOffset = { "America/New_York": 300, "Asia/Kolkata": -330 }[zone];
    expect(new Date(2026, 0, 15).getTimezoneOffset()).toBe(januaryOffset);
  });

  it.each(dateTimeCases)("formatDateTime of $note ($text)", ({ text, expected }) => {
    expect(formatDateTime(text)).toBe(expected[zone]);
  });

  it.each(dateCases)("localDateString of $moment", ({ moment, expected }) => {
    expect(localDateString(moment)).toBe(expected[zone]);
  });
}
