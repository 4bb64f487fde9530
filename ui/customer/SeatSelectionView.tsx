import { formatDateTime } from "./dateText";
import { formatPrice } from "./formatMoney";
import { closeTrip, confirmBooking, selectCoach, selectSeat } from "./seatActions";
import type { RootState } from "./store";
import { ThemeSwitch } from "./ThemeSwitch";

function CheckoutPanel({ state }: { state: RootState }) {
  const seat = state.selectedSeat.value;
  const busy = state.actionBusy.value;
  return (
    <div class="checkout-panel">
      <div>
        {seat ? (
          <>
            <p class="subtle">Selected Seat</p>
            <p>
              <strong>{`Coach ${seat.coachCode} - ${seat.seatNumber} (${seat.seatType})`}</strong>
            </p>
            <p class="price">{formatPrice(state.tripPriceCents.value)}</p>
          </>
        ) : (
          <p class="subtle">Please select a seat</p>
        )}
      </div>
      <button
        type="button"
        class="btn"
        disabled={!seat || busy}
        onClick={() => void confirmBooking(state)}
      >
        {busy ? "Processing..." : "Confirm & Book"}
      </button>
    </div>
  );
}

export function SeatSelectionView({ state }: { state: RootState }) {
  const trip = state.selectedTrip.value;
  if (!trip) return null;
  const coaches = state.coachList.value;
  const chosenSeatId = state.selectedSeat.value?.seatId;
  const route = `${state.originStation.value?.name ?? ""} to ${state.destinationStation.value?.name ?? ""}`;

  return (
    <main class="page app-page">
      <header class="topbar">
        <h1>Seat Selection</h1>
        <div class="topbar-actions">
          <ThemeSwitch state={state} />
          <button type="button" class="btn ghost" onClick={() => closeTrip(state)}>
            ← Back to Trips
          </button>
        </div>
      </header>
      <section class="card">
        <div class="header-actions">
          <div>
            <h2>{`${trip.train?.name ?? ""} (${trip.code})`}</h2>
            <p class="subtle">{`${route} • ${formatDateTime(trip.departureDate)}`}</p>
          </div>
        </div>
        {state.seatsLoading.value && <p class="subtle">Loading seats...</p>}
        {state.seatsError.value !== null && <p class="error">{state.seatsError.value}</p>}
        {!state.seatsLoading.value && coaches.length > 0 && (
          <>
            <div class="coach-selector">
              {coaches.map((coach) => (
                <button
                  key={coach.id}
                  type="button"
                  class={
                    coach.id === state.activeCoachId.value
                      ? "btn coach-btn active"
                      : "btn coach-btn"
                  }
                  onClick={() => selectCoach(state, coach.id)}
                >
                  {`Coach ${coach.code}`}
                </button>
              ))}
            </div>
            <div class="seat-grid">
              {state.coachSeats.value.map((seat) => (
                <button
                  key={seat.seatId}
                  type="button"
                  class={seat.seatId === chosenSeatId ? "btn seat-btn selected" : "btn seat-btn"}
                  disabled={!seat.available}
                  onClick={() => selectSeat(state, seat)}
                >
                  {seat.seatNumber}
                  <br />
                  <small>{seat.seatType}</small>
                </button>
              ))}
            </div>
            <CheckoutPanel state={state} />
          </>
        )}
      </section>
    </main>
  );
}
