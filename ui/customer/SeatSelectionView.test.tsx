import { fireEvent, screen, waitFor } from "@testing-library/preact";
import { describe, expect, it, vi } from "vitest";
import type { AvailableSeat } from "../../service";
import { testService } from "../../service/testing/testService";
import {
  bologna,
  button,
  milano,
  outline,
  renderDashboard,
  roma,
  seat,
  ticket,
  trip,
  useCustomerWorld,
} from "./testing/customerWorld";

useCustomerWorld();

/** Searches Milano → Bologna, then changes the choices as given and opens the trip FR9511. */
async function openTrip(
  answer: { status?: number; json: unknown },
  choices: { origin?: number | ""; destination?: number | "" } = {},
) {
  testService.route("GET", "/trips", { json: [trip(11, "FR9511")] });
  fireEvent.change(screen.getByLabelText("Origin"), { target: { value: String(milano.id) } });
  fireEvent.change(screen.getByLabelText("Destination"), { target: { value: String(bologna.id) } });
  fireEvent.click(button("Search Trips"));
  const item = await screen.findByText("FR9511");
  for (const [label, value] of [
    ["Origin", choices.origin],
    ["Destination", choices.destination],
  ] as const) {
    if (value !== undefined) {
      fireEvent.change(screen.getByLabelText(label), { target: { value: String(value) } });
    }
  }
  const seats = testService.hold("GET", "/seats/available");
  fireEvent.click(item);
  const request = await seats.request;
  expect(screen.getByText("Loading seats...")).toBeTruthy();
  seats.reply(answer);
  await waitFor(() => expect(screen.queryByText("Loading seats...")).toBeNull());
  return request;
}

const coachButtons = () =>
  [...document.querySelectorAll(".coach-selector button")].map((b) => [
    b.textContent,
    b.classList.contains("active"),
  ]);
const seatNumbers = () =>
  [...document.querySelectorAll(".seat-grid button")].map((b) => b.firstChild?.textContent);
const seatButton = (number: string) =>
  [...document.querySelectorAll<HTMLButtonElement>(".seat-grid button")].find(
    (b) => b.firstChild?.textContent === number,
  )!;
const checkoutTexts = () =>
  [...document.querySelectorAll(".checkout-panel > div p")].map((p) => p.textContent);

// The first seat of the answer is in coach 2; coaches 3 and 1 share the lowest index.
const seats: AvailableSeat[] = [
  seat(201, 2, "Z"),
  seat(301, 3, "5", { coachIndex: 1 }),
  seat(101, 1, "2", { seatType: "AISLE" }),
  seat(202, 2, "10"),
  seat(102, 1, "10", { available: false }),
  seat(203, 2, "b"),
  seat(204, 2, "Á"),
  seat(205, 2, "2"),
  seat(206, 2, "B"),
  seat(207, 2, "a"),
];

describe("seat selection", () => {
  it("asks for the stretch chosen in the form and shows it under the heading", async () => {
    await renderDashboard();
    const request = await openTrip({ json: { seats, priceCents: 4250 } }, { destination: roma.id });
    expect(request.query.toString()).toBe("tripId=11&from=1&to=3");
    expect(outline(document.querySelector("main")!, 2)).toBe(
      "main.page.app-page[header.topbar[h1 div.topbar-actions] section.card[div.header-actions " +
        "div.coach-selector div.seat-grid div.checkout-panel]]",
    );
    expect(
      [...document.querySelectorAll(".topbar-actions button")].map((b) => b.textContent),
    ).toEqual(["Dark mode", "← Back to Trips"]);
    expect(screen.getByRole("heading", { level: 2 }).textContent).toBe(
      "Frecciarossa 1000 (FR9511)",
    );
    expect(document.querySelector(".header-actions p.subtle")!.textContent).toBe(
      "Milano Centrale to Roma Termini • 08:05:09 05/01/2026",
    );
  });

  it("sends an emptied station as 0 and shows no name for it", async () => {
    await renderDashboard();
    const request = await openTrip({ json: { seats, priceCents: 0 } }, { origin: "" });
    expect(request.query.toString()).toBe("tripId=11&from=0&to=2");
    expect(document.querySelector(".header-actions p.subtle")!.textContent).toBe(
      " to Bologna • 08:05:09 05/01/2026",
    );
  });

  it("orders coaches by index and seats by text, starting on the first seat's coach", async () => {
    await renderDashboard();
    await openTrip({ json: { seats, priceCents: 4250 } });
    expect(coachButtons()).toEqual([
      ["Coach C3", false],
      ["Coach C1", false],
      ["Coach C2", true],
    ]);
    expect(seatNumbers()).toEqual(["10", "2", "a", "Á", "b", "B", "Z"]);

    fireEvent.click(button("Coach C1"));
    expect(coachButtons().map(([, active]) => active)).toEqual([false, true, false]);
    expect(seatNumbers()).toEqual(["10", "2"]);
    expect(seatButton("10").disabled).toBe(true);
    expect(seatButton("2").querySelector("small")!.textContent).toBe("AISLE");
    expect(checkoutTexts()).toEqual(["Please select a seat"]);
    expect(button("Confirm & Book").disabled).toBe(true);
  });

  it("keeps the chosen seat across coaches and books it for the form's stations", async () => {
    await renderDashboard([ticket(101, "BOOKED")]);
    await openTrip({ json: { seats, priceCents: 250000 } }, { destination: roma.id });
    fireEvent.click(seatButton("Á"));
    expect(seatButton("Á").classList.contains("selected")).toBe(true);
    expect(checkoutTexts()).toEqual(["Selected Seat", "Coach C2 - Á (STANDARD)", "$2,500.00"]);
    expect(document.querySelector(".checkout-panel strong")!.textContent).toBe(
      "Coach C2 - Á (STANDARD)",
    );

    fireEvent.click(button("Coach C1"));
    expect(document.querySelectorAll(".seat-grid .selected").length).toBe(0);
    expect(checkoutTexts()).toEqual(["Selected Seat", "Coach C2 - Á (STANDARD)", "$2,500.00"]);

    const booking = testService.hold("POST", "/tickets/book");
    const reload = testService.hold("GET", "/tickets/mine");
    fireEvent.click(button("Confirm & Book"));
    expect((await booking.request).body).toEqual({
      tripId: 11,
      seatId: 204,
      fromStationId: 1,
      toStationId: 3,
    });
    expect(button("Processing...").disabled).toBe(true);

    booking.reply({ status: 201, json: { id: 900 } });
    await screen.findByText("Ferrovo Dashboard");
    await reload.request;
    // Until the new list is in, the old one shows with its buttons disabled.
    expect(screen.getByText("Loading tickets...")).toBeTruthy();
    expect(button("Cancel Ticket").disabled).toBe(true);
    expect(screen.getByText("FR9511")).toBeTruthy();
    reload.reply({ json: [ticket(101, "BOOKED"), ticket(900, "BOOKED", "FR9511")] });
    await waitFor(() =>
      expect(screen.getAllByRole("button", { name: "Cancel Ticket" }).length).toBe(2),
    );
    expect(
      screen
        .getAllByRole("button", { name: "Cancel Ticket" })
        .every((b) => !(b as HTMLButtonElement).disabled),
    ).toBe(true);
  });

  it.each([
    {
      reply: { status: 409, json: { message: "Seat already taken" } },
      shown: "Seat already taken",
    },
    { reply: { status: 409, json: { message: "" } }, shown: "Failed to book ticket" },
  ])(
    "shows “$shown” in a message box and leaves the screen as it was",
    async ({ reply, shown }) => {
      await renderDashboard();
      await openTrip({ json: { seats, priceCents: 4250 } });
      const alert = vi.fn();
      vi.stubGlobal("alert", alert);
      testService.route("POST", "/tickets/book", reply);
      fireEvent.click(seatButton("b"));
      fireEvent.click(button("Confirm & Book"));
      await waitFor(() => expect(alert).toHaveBeenCalledWith(shown));
      await waitFor(() => expect(button("Confirm & Book").disabled).toBe(false));
      expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Seat Selection");
      expect(seatButton("b").classList.contains("selected")).toBe(true);
      expect(testService.requests.filter((r) => r.path === "/seats/available").length).toBe(1);
    },
  );

  it("shows only the heading for a trip without seats", async () => {
    await renderDashboard();
    await openTrip({ json: { seats: [], priceCents: 4250 } });
    const card = document.querySelector("section.card")!;
    expect(outline(card, 1)).toBe("section.card[div.header-actions]");
  });

  it.each([
    {
      reply: { status: 500, json: { message: "Seat map unavailable" } },
      shown: "Seat map unavailable",
    },
    { reply: { status: 500, json: { message: "" } }, shown: "Failed to load seats" },
  ])("shows “$shown” when the seats cannot be loaded", async ({ reply, shown }) => {
    await renderDashboard();
    await openTrip(reply);
    const card = document.querySelector("section.card")!;
    expect(outline(card, 1)).toBe("section.card[div.header-actions p.error]");
    expect(card.querySelector("p.error")!.textContent).toBe(shown);
  });

  it("does not show a first trip's seats when the second trip's seats fail", async () => {
    await renderDashboard();
    await openTrip({ json: { seats, priceCents: 4250 } });
    fireEvent.click(seatButton("b"));
    fireEvent.click(button("← Back to Trips"));
    testService.route("GET", "/seats/available", { status: 500, json: { message: "down" } });
    fireEvent.click(screen.getByText("FR9511"));
    await screen.findByText("down");
    expect(document.querySelector(".seat-grid")).toBeNull();
    expect(document.querySelector(".checkout-panel")).toBeNull();
  });
});
