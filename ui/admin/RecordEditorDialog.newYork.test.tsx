import { fireEvent, screen, waitFor } from "@testing-library/preact";
import { expect, it } from "vitest";
import {
  clearRequests,
  dialog,
  fieldControl,
  openTab,
  sentWithBodies,
  showDashboard,
  testService,
  typeInto,
} from "./dashboardTestKit";

// West of UTC, with summer time, where the local day differs from the UTC day.
process.env.TZ = "America/New_York";

it("runs in New York time", () => {
  expect(new Date("2026-01-15T12:00:00Z").getTimezoneOffset()).toBe(300);
  expect(new Date("2026-07-15T12:00:00Z").getTimezoneOffset()).toBe(240);
});

it.each([
  [
    "summer, across midnight",
    "2026-05-01T01:30:00Z",
    "2026-04-30T21:30",
    "2026-05-01T01:30:00.000Z",
  ],
  [
    "winter, with an offset",
    "2026-01-15T12:00:00+07:00",
    "2026-01-15T00:00",
    "2026-01-15T05:00:00.000Z",
  ],
  ["seconds dropped", "2026-07-04T16:45:59.250Z", "2026-07-04T12:45", "2026-07-04T16:45:00.000Z"],
])("keeps a trip's departure (%s) when saved unchanged", async (_, stored, shown, sent) => {
  testService.route("GET", "/trips", {
    json: [{ id: 5, code: "SE1", trainId: 3, departureDate: stored }],
  });
  testService.route("PUT", "/trips/5", { json: {} });
  await showDashboard();
  await openTab("Schedule Trips");
  clearRequests();
  fireEvent.click(screen.getByRole("button", { name: "Edit" }));
  expect(fieldControl("Departure Date/Time").value).toBe(shown);
  fireEvent.click(screen.getByRole("button", { name: "Save Changes" }));
  await waitFor(() => expect(dialog()).toBeNull());
  expect(sentWithBodies()[0]).toEqual([
    "PUT /trips/5",
    JSON.stringify({ code: "SE1", trainId: 3, departureDate: sent }),
  ]);
});

it("reads a typed departure as New York time", async () => {
  testService.route("POST", "/trips", { json: {} });
  await showDashboard();
  await openTab("Schedule Trips");
  clearRequests();
  fireEvent.click(screen.getByRole("button", { name: "+ Add New" }));
  typeInto("Trip Code", "SE7");
  typeInto("Train ID", "12");
  typeInto("Departure Date/Time", "2026-12-31T22:00");
  fireEvent.click(screen.getByRole("button", { name: "Create" }));
  await waitFor(() => expect(dialog()).toBeNull());
  expect(sentWithBodies()[0]![1]).toBe(
    JSON.stringify({ code: "SE7", trainId: 12, departureDate: "2027-01-01T03:00:00.000Z" }),
  );
});
