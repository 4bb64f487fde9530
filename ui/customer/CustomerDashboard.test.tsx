import { fireEvent, render, screen, waitFor, within } from "@testing-library/preact";
import { describe, expect, it, vi } from "vitest";
import { testService } from "../../service/testing/testService";
import { localDateString } from "./dateText";
import { RootView } from "./RootView";
import {
  bologna,
  button,
  milano,
  outline,
  renderDashboard,
  requestLines,
  roma,
  storeSession,
  ticket,
  trip,
  useCustomerWorld,
} from "./testing/customerWorld";

useCustomerWorld();

function choose(label: "Origin" | "Destination", stationId: number | ""): void {
  fireEvent.change(screen.getByLabelText(label), { target: { value: String(stationId) } });
}

function errors(): string[] {
  return [...document.querySelectorAll("p.error")].map((p) => p.textContent ?? "");
}

function tripCodes(): string[] {
  return [...document.querySelectorAll(".result-item.clickable strong")].map(
    (s) => s.textContent ?? "",
  );
}

function search(): void {
  fireEvent.click(button("Search Trips"));
}

describe("the dashboard", () => {
  it("shows its cards in order with the stations offered in list order", async () => {
    const { container } = await renderDashboard([ticket(101, "BOOKED")]);
    expect(outline(container.firstElementChild!, 2)).toBe(
      "main.page.app-page[header.topbar[h1 div.topbar-actions] " +
        "section.grid[article.card article.card]]",
    );
    const [searchCard, ticketCard] = [...container.querySelectorAll("article.card")];
    expect(outline(searchCard!, 2)).toBe(
      "article.card[h2 form.stack[label.field label.field label.field button.btn] div.result-list[p.subtle]]",
    );
    expect(outline(ticketCard!, 1)).toBe("article.card[h2 div.result-list.scrollable-list]");
    const options = [...(screen.getByLabelText("Origin") as HTMLSelectElement).options];
    expect(options.map((o) => [o.value, o.textContent])).toEqual([
      ["", "Select origin"],
      ["1", "Milano Centrale (MIC)"],
      ["2", "Bologna (BOL)"],
      ["3", "Roma Termini (ROM)"],
    ]);
    expect((screen.getByLabelText("Travel Date") as HTMLInputElement).value).toBe(
      localDateString(new Date()),
    );
  });

  it("shows the footer for the current choices, also before any search", async () => {
    await renderDashboard();
    const footer = () => document.querySelector("footer.subtle")?.textContent ?? null;
    expect(footer()).toBeNull();
    choose("Origin", milano.id);
    expect(footer()).toBeNull();
    choose("Destination", milano.id);
    fireEvent.input(screen.getByLabelText("Travel Date"), { target: { value: "2026-07-14" } });
    expect(footer()).toBe("Searching: Milano Centrale to Milano Centrale on 2026-07-14");
    choose("Destination", "");
    expect(footer()).toBeNull();
  });

  it("keeps the old lists and shows the fallback when the stations cannot be had", async () => {
    testService.route("GET", "/trips", { status: 500, json: { message: "" } });
    testService.route("GET", "/stations", { status: 503, json: { message: "down" } });
    testService.route("GET", "/tickets/mine", { json: [] });
    await storeSession("token-A", "CUSTOMER");
    render(<RootView />);
    await waitFor(() => expect(errors()).toEqual(["Unable to load stations"]));
    expect((screen.getByLabelText("Origin") as HTMLSelectElement).options.length).toBe(1);
    expect(button("Search Trips").disabled).toBe(false);
  });
});

describe("searchTrips", () => {
  it("lists the trips with their route ends and departure", async () => {
    await renderDashboard();
    const trips = testService.hold("GET", "/trips");
    choose("Origin", bologna.id);
    choose("Destination", roma.id);
    fireEvent.input(screen.getByLabelText("Travel Date"), { target: { value: "2026-05-01" } });
    search();
    const received = await trips.request;
    expect(received.query.toString()).toBe("from=2&to=3&date=2026-05-01");
    expect(button("Searching...").disabled).toBe(true);
    expect(screen.getByText("No trips yet. Search above to view trips.")).toBeTruthy();

    trips.reply({ json: [trip(11, "FR9511"), trip(12, "FR9513", "Italo EVO")] });
    await waitFor(() => expect(tripCodes()).toEqual(["FR9511", "FR9513"]));
    const second = document.querySelectorAll(".result-item.clickable")[1]!;
    expect([...second.querySelectorAll("p")].map((p) => p.textContent)).toEqual([
      "FR9513 - Italo EVO",
      // The trip's own ends, not the stations searched.
      "Milano Centrale to Roma Termini",
      "Departure: 08:05:09 05/01/2026",
    ]);
    expect(second.querySelectorAll("p")[2]!.className).toBe("subtle");
    expect(button("Search Trips").disabled).toBe(false);
  });

  it.each([
    {
      origin: milano.id,
      destination: milano.id,
      message: "Origin and destination must be different.",
    },
    {
      origin: milano.id,
      destination: "" as const,
      message: "Please select both origin and destination stations.",
    },
    {
      origin: "" as const,
      destination: roma.id,
      message: "Please select both origin and destination stations.",
    },
  ])("refuses $origin → $destination with its message and sends nothing", async (c) => {
    await renderDashboard();
    choose("Origin", c.origin);
    choose("Destination", c.destination);
    // The form's own submission, past the web view's required prompt.
    fireEvent.submit(document.querySelector("form")!);
    expect(errors()).toEqual([c.message]);
    expect(requestLines().filter((l) => l.startsWith("GET /trips"))).toEqual([]);
  });

  it("keeps the listed trips through a failed search and a changed choice", async () => {
    await renderDashboard();
    testService.route("GET", "/trips", { json: [trip(11, "FR9511")] });
    choose("Origin", milano.id);
    choose("Destination", bologna.id);
    search();
    await waitFor(() => expect(tripCodes()).toEqual(["FR9511"]));

    testService.route("GET", "/trips", { status: 500, json: { message: "Service busy" } });
    choose("Destination", roma.id);
    search();
    await waitFor(() => expect(errors()).toEqual(["Service busy"]));
    expect(tripCodes()).toEqual(["FR9511"]);

    testService.route("GET", "/trips", { status: 500, json: { message: "" } });
    search();
    await waitFor(() => expect(errors()).toEqual(["Failed to search trips"]));

    // A successful search clears the message; one that finds nothing empties the list.
    testService.route("GET", "/trips", { json: [] });
    search();
    await waitFor(() => expect(tripCodes()).toEqual([]));
    expect(errors()).toEqual([]);
    expect(screen.getByText("No trips yet. Search above to view trips.")).toBeTruthy();
  });
});

describe("tickets", () => {
  it("lists the tickets with their badges and offers cancelling only for BOOKED", async () => {
    await renderDashboard([ticket(101, "BOOKED"), ticket(102, "CANCELED"), ticket(103, "Booked")]);
    const items = [...document.querySelectorAll(".scrollable-list .result-item")];
    expect(items.map((i) => i.querySelector(".badge")!.className)).toEqual([
      "badge booked",
      "badge canceled",
      "badge booked",
    ]);
    expect([...items[0]!.querySelectorAll("p")].map((p) => p.textContent)).toEqual([
      "IC602 - Milano Centrale to Bologna" + "BOOKED",
      "Coach C3 - Seat 12A (WINDOW)",
      "Booked at: 09:30:00 04/20/2026",
    ]);
    expect(items.map((i) => within(i as HTMLElement).queryByRole("button") !== null)).toEqual([
      true,
      false,
      false,
    ]);
  });

  it("sends nothing when the customer declines the question", async () => {
    await renderDashboard([ticket(101, "BOOKED")]);
    const confirm = vi.fn(() => false);
    vi.stubGlobal("confirm", confirm);
    fireEvent.click(button("Cancel Ticket"));
    expect(confirm).toHaveBeenCalledWith("Are you sure you want to cancel this ticket?");
    await new Promise((r) => setTimeout(r, 30));
    expect(requestLines().filter((l) => l.startsWith("POST"))).toEqual([]);
    expect(button("Cancel Ticket").disabled).toBe(false);
  });

  it("cancels, then reloads with the old list shown and the buttons disabled until it arrives", async () => {
    await renderDashboard([ticket(101, "BOOKED"), ticket(104, "BOOKED")]);
    vi.stubGlobal("confirm", () => true);
    const cancel = testService.hold("POST", "/tickets/cancel");
    const reload = testService.hold("GET", "/tickets/mine");
    fireEvent.click(screen.getAllByRole("button", { name: "Cancel Ticket" })[1]!);
    expect((await cancel.request).body).toEqual({ ticketId: 104 });
    expect(
      screen
        .getAllByRole("button", { name: "Cancel Ticket" })
        .map((b) => (b as HTMLButtonElement).disabled),
    ).toEqual([true, true]);
    cancel.reply({ status: 204 });
    await reload.request;
    expect(screen.getByText("Loading tickets...")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Cancel Ticket" }).length).toBe(2);
    expect(button("Search Trips").disabled).toBe(false);

    reload.reply({ json: [ticket(101, "BOOKED"), ticket(104, "CANCELED")] });
    await waitFor(() => expect(screen.queryByText("Loading tickets...")).toBeNull());
    expect(button("Cancel Ticket").disabled).toBe(false);
  });

  it.each([
    {
      reply: { status: 409, json: { message: "Too late to cancel" } },
      shown: "Too late to cancel",
    },
    { reply: { status: 409, json: { message: "" } }, shown: "Failed to cancel ticket" },
  ])("shows “$shown” in a message box when cancelling fails", async ({ reply, shown }) => {
    await renderDashboard([ticket(101, "BOOKED")]);
    vi.stubGlobal("confirm", () => true);
    const alert = vi.fn(() => {
      // Closing the box is what frees the buttons again.
      expect(button("Cancel Ticket").disabled).toBe(true);
    });
    vi.stubGlobal("alert", alert);
    testService.route("POST", "/tickets/cancel", reply);
    fireEvent.click(button("Cancel Ticket"));
    await waitFor(() => expect(alert).toHaveBeenCalledWith(shown));
    await waitFor(() => expect(button("Cancel Ticket").disabled).toBe(false));
    expect(requestLines().filter((l) => l === "GET /tickets/mine").length).toBe(1);
  });

  it.each([
    { reply: { status: 401, json: { message: "Session expired" } }, shown: "Session expired" },
    {
      reply: { status: 500, text: "<html>oops</html>", contentType: "text/html" },
      shown: "Request failed",
    },
    { reply: { status: 500, json: { message: "" } }, shown: "Failed to load tickets" },
  ])("shows “$shown” when the tickets cannot be loaded", async ({ reply, shown }) => {
    testService.route("GET", "/stations", { json: [] });
    testService.route("GET", "/tickets/mine", reply);
    await storeSession("token-A", "CUSTOMER");
    render(<RootView />);
    await waitFor(() => expect(errors()).toEqual([shown]));
    expect(screen.getByText("No tickets found.")).toBeTruthy();
  });
});
