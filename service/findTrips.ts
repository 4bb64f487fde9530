import { serviceClient } from "./client";
import type { Trip, TripStop } from "./records";
import { UnexpectedAnswerError } from "./UnexpectedAnswerError";

/** An identifier as a screen holds it; nothing or the empty text leaves the parameter out. */
export type IdParam = number | string | null | undefined;

function stopName(stop: TripStop | undefined): string | undefined {
  const name = stop?.station?.name;
  return typeof name === "string" ? name : undefined;
}

/** The trip with the names of its route's first and last stop added. */
export function withEndNames(trip: Trip): Trip {
  if (typeof trip !== "object" || trip === null) return trip;
  const stops = Array.isArray(trip.stations) ? trip.stations : [];
  const named: Trip = { ...trip };
  // Only these two are ours: the service's own members of those names do not survive.
  delete named.fromStationName;
  delete named.toStationName;
  const from = stopName(stops[0]);
  const to = stopName(stops[stops.length - 1]);
  if (from !== undefined) named.fromStationName = from;
  if (to !== undefined) named.toStationName = to;
  return named;
}

/** Trips from the origin to the destination on the date (YYYY-MM-DD). */
export async function findTrips(fromId: IdParam, toId: IdParam, date: string): Promise<Trip[]> {
  const answer = await serviceClient.get("/trips", {
    params: [
      ["from", fromId],
      ["to", toId],
      ["date", date],
    ],
  });
  if (!Array.isArray(answer)) throw new UnexpectedAnswerError();
  return (answer as Trip[]).map(withEndNames);
}
