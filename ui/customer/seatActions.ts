import { batch } from "../state/signal";
import { bookTicket, getAvailableSeats, type AvailableSeat, type Trip } from "../../service";
import { loadTickets } from "./dashboardActions";
import { failureText } from "./failureText";
import type { RootState, StationChoice } from "./store";

/** An empty station choice travels as 0. */
function stationIdOf(choice: StationChoice): number {
  return choice === "" ? 0 : choice;
}

export async function openTrip(state: RootState, trip: Trip): Promise<void> {
  // Each opening is a request of the seats gate: an answer for an earlier opening
  // must never fill this trip's grid, since a booking pairs this trip with the seat.
  const isLatestOpening = state.gates.seats.begin();
  const stillOpen = () => isLatestOpening() && state.selectedTrip.value === trip;
  batch(() => {
    state.selectedTrip.value = trip;
    state.selectedSeat.value = null;
    state.seatsError.value = null;
    state.seatList.value = [];
    state.seatsLoading.value = true;
  });
  try {
    const answer = await getAvailableSeats(
      trip.id,
      stationIdOf(state.originId.value),
      stationIdOf(state.destinationId.value),
    );
    if (!stillOpen()) return;
    const seats = answer.seats ?? [];
    batch(() => {
      state.seatList.value = seats;
      state.tripPriceCents.value = answer.priceCents;
      if (seats.length > 0) state.activeCoachId.value = seats[0]!.coachId;
    });
  } catch (failure) {
    if (stillOpen()) state.seatsError.value = failureText(failure, "Failed to load seats");
  } finally {
    if (isLatestOpening()) state.seatsLoading.value = false;
  }
}

export function closeTrip(state: RootState): void {
  state.selectedTrip.value = null;
}

export function selectCoach(state: RootState, coachId: number): void {
  state.activeCoachId.value = coachId;
}

export function selectSeat(state: RootState, seat: AvailableSeat): void {
  state.selectedSeat.value = seat;
}

export async function confirmBooking(state: RootState): Promise<void> {
  const trip = state.selectedTrip.value;
  const seat = state.selectedSeat.value;
  if (!trip || !seat) return;
  const isCurrent = state.gates.action.begin();
  // The customer may go back and open another trip while the booking runs.
  const sameOpening = state.gates.seats.track();
  state.actionBusy.value = true;
  try {
    await bookTicket(
      trip.id,
      seat.seatId,
      stationIdOf(state.originId.value),
      stationIdOf(state.destinationId.value),
    );
    if (!isCurrent()) return;
    if (sameOpening()) {
      batch(() => {
        state.selectedTrip.value = null;
        state.selectedSeat.value = null;
      });
    }
    await loadTickets(state);
  } catch (failure) {
    if (isCurrent()) window.alert(failureText(failure, "Failed to book ticket"));
  } finally {
    if (isCurrent()) state.actionBusy.value = false;
  }
}
