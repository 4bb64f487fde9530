import { serviceClient } from "./client";
import { createNameCollator } from "./collationLocale";
import type { Station, Trip } from "./records";
import { trimWhiteSpace } from "./whiteSpace";

/** The fallback's cap: enough for a picker, and the list is only a stand-in. */
export const FALLBACK_STATION_LIMIT = 20;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** Every station that is a stop of a trip, by id: first sighting fixes the place, the last one wins. */
function stationsOfTrips(trips: unknown): Station[] {
  const byId = new Map<number, Station>();
  if (!Array.isArray(trips)) return [];
  for (const trip of trips as unknown[]) {
    const stops = isObject(trip) ? (trip as Partial<Trip>).stations : undefined;
    if (!Array.isArray(stops)) continue;
    for (const stop of stops as unknown[]) {
      const station = isObject(stop) ? stop.station : undefined;
      if (!isObject(station) || typeof station.id !== "number" || station.id === 0) continue;
      byId.set(station.id, station as unknown as Station);
    }
  }
  return [...byId.values()];
}

/**
 * Stations for the search text. The service's answer is yielded as it is; when
 * "/stations" fails for any reason, the stations are gathered from the trips,
 * filtered, sorted by name and cut to the first 20. A failure of that fallback
 * is the one raised.
 */
export async function findStations(query: string): Promise<Station[]> {
  try {
    return (await serviceClient.get("/stations", { params: [["q", query]] })) as Station[];
  } catch {
    // Any failure of the station list sends us to the trips instead.
  }
  const trips = await serviceClient.get("/trips");
  const filter = trimWhiteSpace(query).toLowerCase();
  const kept =
    filter === ""
      ? stationsOfTrips(trips)
      : stationsOfTrips(trips).filter(
          (s) =>
            textOf(s.name).toLowerCase().includes(filter) ||
            textOf(s.code).toLowerCase().includes(filter),
        );
  const collator = createNameCollator();
  // Array.prototype.sort is stable: equal names keep the order of first sighting.
  kept.sort((a, b) => collator.compare(textOf(a.name), textOf(b.name)));
  return kept.slice(0, FALLBACK_STATION_LIMIT);
}
