import type { Signal } from "../state/signal";
import type { Ticket, Trip } from "../../service";
import { confirmCancel, searchTrips } from "./dashboardActions";
import { formatDateTime } from "./dateText";
import { openTrip } from "./seatActions";
import { logout } from "./sessionActions";
import type { RootState, StationChoice } from "./store";
import { ThemeSwitch } from "./ThemeSwitch";

interface StationSelectProps {
  state: RootState;
  label: string;
  placeholder: string;
  choice: Signal<StationChoice>;
}

function StationSelect({ state, label, placeholder, choice }: StationSelectProps) {
  return (
    <label class="field">
      {label}
      <select
        required
        disabled={state.stationsLoading.value}
        value={String(choice.value)}
        onChange={(event) => {
          const value = event.currentTarget.value;
          choice.value = value === "" ? "" : Number(value);
        }}
      >
        <option value="">{placeholder}</option>
        {state.stationList.value.map((station) => (
          <option value={String(station.id)}>{`${station.name} (${station.code})`}</option>
        ))}
      </select>
    </label>
  );
}

function TripItem({ state, trip }: { state: RootState; trip: Trip }) {
  return (
    <div class="result-item clickable" onClick={() => void openTrip(state, trip)}>
      <p>
        <strong>{trip.code}</strong>
        {` - ${trip.train?.name ?? ""}`}
      </p>
      <p>{`${trip.fromStationName ?? ""} to ${trip.toStationName ?? ""}`}</p>
      <p class="subtle">{`Departure: ${formatDateTime(trip.departureDate)}`}</p>
    </div>
  );
}

function TicketItem({ state, ticket }: { state: RootState; ticket: Ticket }) {
  const status = ticket.status ?? "";
  const seat = ticket.seat;
  return (
    <div class="result-item">
      <p>
        <strong>{ticket.trip?.code}</strong>
        {` - ${ticket.fromStation?.name ?? ""} to ${ticket.toStation?.name ?? ""}`}
        <span class={status ? `badge ${status.toLowerCase()}` : "badge"}>{status}</span>
      </p>
      <p>{`Coach ${seat?.coach?.code ?? ""} - Seat ${seat?.number ?? ""} (${seat?.type ?? ""})`}</p>
      <p class="subtle">{`Booked at: ${formatDateTime(ticket.bookedAt)}`}</p>
      {status === "BOOKED" && (
        <button
          type="button"
          class="btn ghost"
          disabled={state.actionBusy.value}
          onClick={() => void confirmCancel(state, ticket.id)}
        >
          Cancel Ticket
        </button>
      )}
    </div>
  );
}

export function CustomerDashboard({ state }: { state: RootState }) {
  const searchBusy = state.searchBusy.value;
  const stationsLoading = state.stationsLoading.value;
  const origin = state.originStation.value;
  const destination = state.destinationStation.value;
  const trips = state.tripResults.value;
  const tickets = state.ticketList.value;

  return (
    <main class="page app-page">
      <header class="topbar">
        <h1>Ferrovo Dashboard</h1>
        <div class="topbar-actions">
          <ThemeSwitch state={state} />
          <button type="button" class="btn ghost" onClick={() => void logout(state)}>
            Logout
          </button>
        </div>
      </header>
      <section class="grid">
        <article class="card">
          <h2>Find Trips</h2>
          <form
            class="stack"
            onSubmit={(event) => {
              event.preventDefault();
              void searchTrips(state);
            }}
          >
            <StationSelect
              state={state}
              label="Origin"
              placeholder="Select origin"
              choice={state.originId}
            />
            <StationSelect
              state={state}
              label="Destination"
              placeholder="Select destination"
              choice={state.destinationId}
            />
            <label class="field">
              Travel Date
              <input
                type="date"
                required
                value={state.travelDate.value}
                onInput={(event) => (state.travelDate.value = event.currentTarget.value)}
              />
            </label>
            <button type="submit" class="btn" disabled={searchBusy || stationsLoading}>
              {searchBusy ? "Searching..." : "Search Trips"}
            </button>
          </form>
          {stationsLoading && <p class="subtle">Loading stations...</p>}
          {state.stationsError.value !== null && <p class="error">{state.stationsError.value}</p>}
          {state.searchError.value !== null && <p class="error">{state.searchError.value}</p>}
          <div class="result-list">
            {trips.length === 0 ? (
              <p class="subtle">No trips yet. Search above to view trips.</p>
            ) : (
              trips.map((trip) => <TripItem key={trip.id} state={state} trip={trip} />)
            )}
          </div>
        </article>
        <article class="card">
          <h2>My Tickets</h2>
          {state.ticketsLoading.value && <p class="subtle">Loading tickets...</p>}
          {state.ticketsError.value !== null && <p class="error">{state.ticketsError.value}</p>}
          <div class="result-list scrollable-list">
            {tickets.length === 0 ? (
              <p class="subtle">No tickets found.</p>
            ) : (
              tickets.map((ticket) => <TicketItem key={ticket.id} state={state} ticket={ticket} />)
            )}
          </div>
        </article>
      </section>
      {origin && destination && (
        <footer class="subtle">
          {`Searching: ${origin.name} to ${destination.name} on ${state.travelDate.value}`}
        </footer>
      )}
    </main>
  );
}
