import { cancelTicket, findStations, findTrips, listMyTickets } from "../../service";
import { failureText } from "./failureText";
import type { RootState } from "./store";

export async function loadStations(state: RootState): Promise<void> {
  const isLatest = state.gates.stations.begin();
  state.stationsLoading.value = true;
  state.stationsError.value = null;
  try {
    const stations = await findStations("");
    if (isLatest()) state.stationList.value = stations;
  } catch (failure) {
    if (isLatest()) state.stationsError.value = failureText(failure, "Unable to load stations");
  } finally {
    if (isLatest()) state.stationsLoading.value = false;
  }
}

/** Only the latest load fills the list: an older answer would bring back a ticket just cancelled. */
export async function loadTickets(state: RootState): Promise<void> {
  const isLatest = state.gates.tickets.begin();
  state.ticketsLoading.value = true;
  state.ticketsError.value = null;
  try {
    const tickets = await listMyTickets();
    if (isLatest()) state.ticketList.value = tickets;
  } catch (failure) {
    if (isLatest()) state.ticketsError.value = failureText(failure, "Failed to load tickets");
  } finally {
    if (isLatest()) state.ticketsLoading.value = false;
  }
}

export async function searchTrips(state: RootState): Promise<void> {
  state.searchError.value = null;
  const from = state.originId.value;
  const to = state.destinationId.value;
  if (from === "" || to === "") {
    state.searchError.value = "Please select both origin and destination stations.";
    return;
  }
  if (from === to) {
    state.searchError.value = "Origin and destination must be different.";
    return;
  }

  const isLatest = state.gates.search.begin();
  state.searchBusy.value = true;
  try {
    const trips = await findTrips(from, to, state.travelDate.value);
    if (isLatest()) state.tripResults.value = trips;
  } catch (failure) {
    // The previous results stay listed under the message.
    if (isLatest()) state.searchError.value = failureText(failure, "Failed to search trips");
  } finally {
    if (isLatest()) state.searchBusy.value = false;
  }
}

export async function confirmCancel(state: RootState, ticketId: number): Promise<void> {
  if (!window.confirm("Are you sure you want to cancel this ticket?")) return;
  const isCurrent = state.gates.action.begin();
  state.actionBusy.value = true;
  try {
    await cancelTicket(ticketId);
    // actionBusy stays set until the reload is in, so no stale Cancel button can be pressed.
    if (isCurrent()) await loadTickets(state);
  } catch (failure) {
    if (isCurrent()) window.alert(failureText(failure, "Failed to cancel ticket"));
  } finally {
    if (isCurrent()) state.actionBusy.value = false;
  }
}
