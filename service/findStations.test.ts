import { beforeEach, describe, expect, it } from "vitest";
import { findStations } from "./findStations";
import { HttpError } from "./HttpError";
import type { Station } from "./records";
import { testService, type Reply } from "./testing/testService";

const station = (id: number, name: string, code = name.slice(0, 3).toUpperCase()): Station => ({
  id,
  code,
  name,
});

/** A trip whose stops are these stations; `null` stands for a stop without a station. */
const trip = (id: number, ...stops: Array<Station | null>) => ({
  id,
  code: `T${id}`,
  stations: stops.map((s) => (s ? { station: s } : {})),
});

const stationsDown = () =>
  testService.route("GET", "/stations", { status: 500, json: { message: "down" } });
const tripsAnswer = (...trips: unknown[]) => testService.route("GET", "/trips", { json: trips });
const names = (stations: Station[]) => stations.map((s) => s.name);

beforeEach(() => testService.reset());

describe("findStations from the station list", () => {
  it.each([
    ["", "/api/stations"],
    ["  HA ", "/api/stations?q=%20%20HA%20"],
    ["Hà Nội", "/api/stations?q=H%C3%A0%20N%E1%BB%99i"],
  ])("sends the query %j unchanged", async (query, url) => {
    testService.route("GET", "/stations", { json: [] });
    await findStations(query);
    expect(testService.requests.map((r) => r.url)).toEqual([url]);
  });

  it("yields the answer as it is: not filtered, sorted or cut", async () => {
    const answer = Array.from({ length: 25 }, (_, i) => station(25 - i, `Zed ${25 - i}`));
    testService.route("GET", "/stations", { json: answer });
    expect(await findStations("nothing matches this")).toEqual(answer);
  });
});

describe("findStations through the trips when the station list fails", () => {
  it.each<[string, Reply]>([
    ["a refusal", { status: 500, json: { message: "down" } }],
    ["a missing route", { status: 404, text: "no" }],
    ["an undecodable answer", { text: "{", contentType: "application/json" }],
  ])("falls back on %s", async (_case, reply) => {
    testService.route("GET", "/stations", reply);
    tripsAnswer(trip(1, station(1, "Huế")));
    expect(names(await findStations(""))).toEqual(["Huế"]);
    expect(testService.requests.map((r) => r.url)).toEqual(["/api/stations", "/api/trips"]);
  });

  it("yields the 20 of 25 stations whose names sort first, each once", async () => {
    const letters = "MCYAQHWDLTBJROEVGXKSFNUPI".split(""); // 25 letters, shuffled
    const all = letters.map((l, i) => station(i + 1, `Stop ${l}`));
    stationsDown();
    tripsAnswer(
      trip(1, ...all.slice(0, 10)),
      trip(2, ...all.slice(8, 18)), // two stations shared with trip 1
      trip(3, all[0]!, ...all.slice(18), all[5]!),
      trip(4),
    );
    const found = await findStations("");
    expect(names(found)).toEqual("ABCDEFGHIJKLMNOPQRST".split("").map((l) => `Stop ${l}`));
  });

  it("leaves out stops without a station or with the id 0, and trips without stops", async () => {
    stationsDown();
    tripsAnswer(
      trip(1, station(0, "Ghost"), null, station(2, "Real")),
      { id: 2, code: "T2" },
      { id: 3, code: "T3", stations: [] },
      { id: 4, code: "T4", stations: [{ station: null }, { station: station(5, "Also real") }] },
    );
    expect(names(await findStations(""))).toEqual(["Also real", "Real"]);
  });

  it("keeps the first sighting's place but the last sighting's record", async () => {
    stationsDown();
    tripsAnswer(
      trip(1, station(7, "Same", "OLD"), station(8, "Same", "B")),
      trip(2, station(7, "Same", "NEW")),
    );
    // Equal names keep their order, so a moved station 7 would come second.
    expect(await findStations("")).toEqual([station(7, "Same", "NEW"), station(8, "Same", "B")]);
  });

  it("filters on the trimmed, lower-cased query in names and codes, without folding accents", async () => {
    stationsDown();
    tripsAnswer(
      trip(
        1,
        station(1, "Hà Nội", "HAN"),
        station(2, "Khanh Hoa", "KHH"),
        station(3, "Shanghai", "SHA"),
        station(4, "Huế", "HUE"),
        station(5, "Hà Tĩnh", "HTI"),
      ),
    );
    expect(names(await findStations("  HA "))).toEqual(["Hà Nội", "Khanh Hoa", "Shanghai"]);
    expect(testService.requests[0]!.query.get("q")).toBe("  HA ");
    expect(names(await findStations("\u3000hà\t"))).toEqual(["Hà Nội", "Hà Tĩnh"]);
    expect(names(await findStations("ha noi"))).toEqual([]);
  });

  it("sorts by name in the user's locale", async () => {
    stationsDown();
    tripsAnswer(trip(1, ...["b", "Á", "Z", "10", "a", "2", "B"].map((n, i) => station(i + 1, n))));
    expect(names(await findStations(""))).toEqual(["10", "2", "a", "Á", "b", "B", "Z"]);
  });

  it("raises the failure of the trips, not that of the stations", async () => {
    stationsDown();
    testService.route("GET", "/trips", { status: 503, json: { message: "trips down" } });
    const error = await findStations("").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(HttpError);
    expect(error).toMatchObject({ message: "trips down", status: 503 });
  });
});
