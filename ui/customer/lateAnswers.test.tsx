// Answers delivered out of order: each must only ever reach the state it was asked for.
import { fireEvent, render, screen, waitFor } from "@testing-library/preact";
import { describe, expect, it, vi } from "vitest";
import type { Station } from "../../service";
import { testService } from "../../service/testing/testService";
import { RootView } from "./RootView";
import {
  bologna,
  button,
  milano,
  renderDashboard,
  requestLines,
  roma,
  seat,
  stations,
  storeSession,
  ticket,
  trip,
  useCustomerWorld,
} from "./testing/customerWorld";

useCustomerWorld();

const ticketCodes = () =>
  [...document.querySelectorAll(".scrollable-list .result-item strong")].map((s) => s.textContent);
const originNames = () =>
  [...(screen.getByLabelText("Origin") as HTMLSelectElement).options].slice(1).map((o) => o.text);
const seatButton = (number: string) =>
  [...document.querySelectorAll<HTMLButtonElement>(".seat-grid button")].find(
    (b) => b.firstChild?.textContent === number,
  )!;
const seatNumbers = () =>
  [...document.querySelectorAll(".seat-grid button")].map((b) => b.firstChild?.textContent);

async function signIn(token: string): Promise<void> {
  testService.route("POST", "/auth/login", {
    json: { accessToken: token, user: { id: 2, role: "CUSTOMER" } },
  });
  fireEvent.input(screen.getByLabelText("Email"), { target: { value: "bea@rail.example" } });
  fireEvent.input(screen.getByLabelText("Password"), { target: { value: "password-2" } });
  fireEvent.click(button("Login"));
  await screen.findByText("Ferrovo Dashboard");
}

async function searchAndList(): Promise<void> {
  testService.route("GET", "/trips", { json: [trip(11, "FR9511"), trip(12, "IT8902", "Italo")] });
  fireEvent.change(screen.getByLabelText("Origin"), { target: { value: String(milano.id) } });
  fireEvent.change(screen.getByLabelText("Destination"), { target: { value: String(bologna.id) } });
  fireEvent.click(button("Search Trips"));
  await screen.findByText("IT8902");
}

describe("after a sign-out", () => {
  it("drops the previous user's station and ticket answers, whenever they arrive", async () => {
    await storeSession("token-A", "CUSTOMER");
    const stationsA = testService.hold("GET", "/stations");
    const ticketsA = testService.hold("GET", "/tickets/mine");
    const stationsB = testService.hold("GET", "/stations");
    const ticketsB = testService.hold("GET", "/tickets/mine");
    render(<RootView />);
    await stationsA.request;
    await ticketsA.request;

    fireEvent.click(await screen.findByRole("button", { name: "Logout" }));
    await screen.findByRole("button", { name: "Login" });
    await signIn("token-B");
    expect((await stationsB.request).headers.authorization).toBe("Bearer token-B");
    await ticketsB.request;

    const onlyB: Station = { id: 9, code: "TOR", name: "Torino Porta Nuova" };
    stationsB.reply({ json: [onlyB] });
    ticketsB.reply({ json: [ticket(501, "BOOKED", "B-TRIP")] });
    await waitFor(() => expect(ticketCodes()).toEqual(["B-TRIP"]));

    stationsA.reply({ json: stations });
    ticketsA.reply({ json: [ticket(101, "BOOKED", "A-TRIP")] });
    await new Promise((r) => setTimeout(r, 50));
    expect(originNames()).toEqual(["Torino Porta Nuova (TOR)"]);
    expect(ticketCodes()).toEqual(["B-TRIP"]);
    expect(screen.queryByText("Loading tickets...")).toBeNull();
  });

  it("drops a late failure and frees the search and cancel buttons for the next user", async () => {
    await renderDashboard([ticket(101, "BOOKED")]);
    const searchA = testService.hold("GET", "/trips");
    const cancelA = testService.hold("POST", "/tickets/cancel");
    vi.stubGlobal("confirm", () => true);
    const alert = vi.fn();
    vi.stubGlobal("alert", alert);
    fireEvent.change(screen.getByLabelText("Origin"), { target: { value: String(milano.id) } });
    fireEvent.change(screen.getByLabelText("Destination"), { target: { value: String(roma.id) } });
    fireEvent.click(button("Search Trips"));
    fireEvent.click(button("Cancel Ticket"));
    await searchA.request;
    await cancelA.request;

    fireEvent.click(button("Logout"));
    await screen.findByRole("button", { name: "Login" });
    testService.route("GET", "/tickets/mine", { json: [ticket(501, "BOOKED", "B-TRIP")] });
    await signIn("token-B");
    await waitFor(() => expect(ticketCodes()).toEqual(["B-TRIP"]));
    expect(button("Search Trips").disabled).toBe(false);
    expect(button("Cancel Ticket").disabled).toBe(false);

    searchA.reply({ json: [trip(11, "FR9511")] });
    cancelA.reply({ status: 409, json: { message: "Already cancelled" } });
    await new Promise((r) => setTimeout(r, 50));
    expect(screen.queryByText("FR9511")).toBeNull();
    expect(screen.getByText("No trips yet. Search above to view trips.")).toBeTruthy();
    expect(alert).not.toHaveBeenCalled();
    expect(requestLines().filter((l) => l === "GET /tickets/mine").length).toBe(2);
  });
});

const seatAnswer = (prefix: string) => ({
  json: {
    seats: [seat(1, 1, `${prefix}1`), seat(2, 1, `${prefix}2`)],
    priceCents: 1000,
  },
});

async function openListedTrip(code: string, answer = seatAnswer(code[0]!)): Promise<void> {
  const seats = testService.hold("GET", "/seats/available");
  fireEvent.click(screen.getByText(code));
  await seats.request;
  seats.reply(answer);
  await waitFor(() => expect(seatNumbers().length).toBeGreaterThan(0));
}

describe("within one session", () => {
  it("keeps a booking's ticket reload when the slower first load answers after it", async () => {
    await storeSession("token-A", "CUSTOMER");
    testService.route("GET", "/stations", { json: stations });
    const firstLoad = testService.hold("GET", "/tickets/mine");
    render(<RootView />);
    await firstLoad.request;
    await searchAndList();
    await openListedTrip("FR9511");
    testService.route("POST", "/tickets/book", { status: 201 });
    const reload = testService.hold("GET", "/tickets/mine");
    fireEvent.click(seatButton("F1"));
    fireEvent.click(button("Confirm & Book"));
    await reload.request;
    reload.reply({ json: [ticket(900, "BOOKED", "FR9511-NEW")] });
    await waitFor(() => expect(ticketCodes()).toEqual(["FR9511-NEW"]));

    firstLoad.reply({ json: [] });
    await new Promise((r) => setTimeout(r, 50));
    expect(ticketCodes()).toEqual(["FR9511-NEW"]);
  });

  it.each(["first", "last"])(
    "shows only the open trip's seats when the earlier trip's answer arrives %s",
    async (order) => {
      await renderDashboard();
      await searchAndList();
      const seatsOfF = testService.hold("GET", "/seats/available");
      const seatsOfI = testService.hold("GET", "/seats/available");
      fireEvent.click(screen.getByText("FR9511"));
      expect((await seatsOfF.request).query.get("tripId")).toBe("11");
      fireEvent.click(button("← Back to Trips"));
      fireEvent.click(screen.getByText("IT8902"));
      expect((await seatsOfI.request).query.get("tripId")).toBe("12");

      if (order === "first") {
        seatsOfF.reply(seatAnswer("F"));
        await new Promise((r) => setTimeout(r, 50));
        // Still waiting for this trip's own seats.
        expect(screen.getByText("Loading seats...")).toBeTruthy();
        expect(seatNumbers()).toEqual([]);
        seatsOfI.reply(seatAnswer("I"));
        await waitFor(() => expect(seatNumbers()).toEqual(["I1", "I2"]));
      } else {
        seatsOfI.reply(seatAnswer("I"));
        await waitFor(() => expect(seatNumbers()).toEqual(["I1", "I2"]));
        seatsOfF.reply({ status: 500, json: { message: "late failure" } });
        await new Promise((r) => setTimeout(r, 50));
        expect(seatNumbers()).toEqual(["I1", "I2"]);
        expect(screen.queryByText("late failure")).toBeNull();
      }
      expect(screen.getByRole("heading", { level: 2 }).textContent).toBe("Italo (IT8902)");
    },
  );

  it("lets a late booking reload the tickets without closing the trip opened since", async () => {
    await renderDashboard();
    await searchAndList();
    await openListedTrip("FR9511");
    const booking = testService.hold("POST", "/tickets/book");
    fireEvent.click(seatButton("F2"));
    fireEvent.click(button("Confirm & Book"));
    expect((await booking.request).body).toMatchObject({ tripId: 11, seatId: 2 });

    fireEvent.click(button("← Back to Trips"));
    await openListedTrip("IT8902");
    fireEvent.click(seatButton("I1"));
    expect(button("Processing...").disabled).toBe(true);

    const reload = testService.hold("GET", "/tickets/mine");
    booking.reply({ status: 201 });
    await reload.request;
    reload.reply({ json: [ticket(900, "BOOKED", "FR9511")] });
    await waitFor(() => expect(button("Confirm & Book").disabled).toBe(false));
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Seat Selection");
    expect(screen.getByRole("heading", { level: 2 }).textContent).toBe("Italo (IT8902)");
    expect(seatButton("I1").classList.contains("selected")).toBe(true);

    fireEvent.click(button("← Back to Trips"));
    expect(ticketCodes()).toEqual(["FR9511"]);
  });

  it("still returns to the dashboard when the booking completes after going back", async () => {
    await renderDashboard();
    await searchAndList();
    await openListedTrip("FR9511");
    const booking = testService.hold("POST", "/tickets/book");
    testService.route("GET", "/tickets/mine", { json: [ticket(900, "BOOKED", "FR9511")] });
    fireEvent.click(seatButton("F2"));
    fireEvent.click(button("Confirm & Book"));
    await booking.request;
    fireEvent.click(button("← Back to Trips"));
    booking.reply({ status: 201 });
    await waitFor(() => expect(ticketCodes()).toEqual(["FR9511"]));
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Ferrovo Dashboard");
  });
});
