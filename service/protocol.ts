import { serviceClient } from "./client";
import type { IdParam } from "./findTrips";
import type { AuthResult, SeatAvailability, Ticket } from "./records";
import { sessionStore } from "./SessionStore";

export { findStations } from "./findStations";
export { findTrips, type IdParam } from "./findTrips";

// Texts go to the service exactly as typed: no trimming, no change of case.

/** Signs in; the session is saved before the answer is yielded. */
export async function signIn(email: string, password: string): Promise<AuthResult> {
  const result = (await serviceClient.post("/auth/login", { email, password })) as AuthResult;
  await sessionStore.saveSession(result);
  return result;
}

/** Registers a customer account and leaves it signed in. */
export async function registerAccount(
  email: string,
  password: string,
  fullName: string,
): Promise<AuthResult> {
  const result = (await serviceClient.post("/auth/register", {
    email,
    password,
    fullName,
  })) as AuthResult;
  await sessionStore.saveSession(result);
  return result;
}

/** Seats and price for the stretch between the chosen stations, not the trip's ends. */
export async function getAvailableSeats(
  tripId: IdParam,
  fromId: IdParam,
  toId: IdParam,
): Promise<SeatAvailability> {
  return (await serviceClient.get("/seats/available", {
    params: [
      ["tripId", tripId],
      ["from", fromId],
      ["to", toId],
    ],
  })) as SeatAvailability;
}

/** Books the seat for the stretch between the chosen stations; any success counts as done. */
export async function bookTicket(
  tripId: number,
  seatId: number,
  fromStationId: number,
  toStationId: number,
): Promise<void> {
  await serviceClient.post("/tickets/book", { tripId, seatId, fromStationId, toStationId });
}

export async function cancelTicket(ticketId: number): Promise<void> {
  await serviceClient.post("/tickets/cancel", { ticketId });
}

/** The signed-in user's tickets. */
export async function listMyTickets(): Promise<Ticket[]> {
  return (await serviceClient.get("/tickets/mine")) as Ticket[];
}
