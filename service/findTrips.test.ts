import { beforeEach, describe, expect, it } from "vitest";
import { findTrips } from "./findTrips";
import { testService } from "./testing/testService";

const stop = (id: number, name: string) => ({ station: { id, code: name.toUpperCase(), name } });
const base = {
  id: 9,
  code: "SE1",
  train: { id: 1, code: "T1", name: "Reunification" },
  trainId: 1,
};

beforeEach(() => testService.reset());

describe("findTrips", () => {
  it("asks for the trips with from, to and date in this order", async () => {
    testService.route("GET", "/trips", { json: [] });
    await findTrips(3, 7, "2026-03-01");
    await findTrips(null, 7, "");
    expect(testService.requests.map((r) => r.url)).toEqual([
      "/api/trips?from=3&to=7&date=2026-03-01",
      "/api/trips?to=7",
    ]);
  });

  it.each<[string, unknown, { fromStationName?: string; toStationName?: string }]>([
    [
      "a route A to D",
      [stop(1, "A"), stop(2, "B"), stop(3, "C"), stop(4, "D")],
      { fromStationName: "A", toStationName: "D" },
    ],
    ["a single stop", [stop(1, "A")], { fromStationName: "A", toStationName: "A" }],
    ["no stops", [], {}],
    ["no stops member", undefined, {}],
    ["a first stop without a station", [{}, stop(2, "B")], { toStationName: "B" }],
    [
      "a last stop whose station is null",
      [stop(1, "A"), { station: null }],
      { fromStationName: "A" },
    ],
  ])("names the route's ends for %s", async (_case, stations, ends) => {
    const trip = stations === undefined ? { ...base } : { ...base, stations };
    testService.route("GET", "/trips", { json: [trip] });
    const [found] = await findTrips(2, 3, "2026-03-01");
    expect(found).toStrictEqual({ ...trip, ...ends });
  });

  it("names the whole route's ends, not the stations searched for", async () => {
    const trips = [
      { ...base, stations: [stop(1, "A"), stop(2, "B"), stop(3, "C"), stop(4, "D")] },
      { ...base, id: 10, stations: [stop(2, "B"), stop(3, "C")] },
    ];
    testService.route("GET", "/trips", { json: trips });
    const found = await findTrips(2, 3, "2026-03-01");
    expect(found.map((t) => [t.id, t.fromStationName, t.toStationName])).toEqual([
      [9, "A", "D"],
      [10, "B", "C"],
    ]);
  });

  it.each([{ trips: [] }, "no trips", null])(
    "fails on the answer %j, which is no list",
    async (json) => {
      testService.route("GET", "/trips", { json });
      await expect(findTrips(1, 2, "2026-03-01")).rejects.toThrow(
        "Unexpected answer from the service",
      );
    },
  );

  it("passes the service's refusal on", async () => {
    testService.route("GET", "/trips", { status: 400, json: { message: "Bad date" } });
    await expect(findTrips(1, 2, "x")).rejects.toMatchObject({
      name: "HttpError",
      message: "Bad date",
    });
  });
});
