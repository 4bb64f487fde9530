import { fireEvent, render, screen, waitFor } from "@testing-library/preact";
import { describe, expect, it } from "vitest";
import { sessionStore, USER_ROLE_KEY } from "../../service";
import { testService } from "../../service/testing/testService";
import { RootView } from "./RootView";
import {
  bologna,
  button,
  milano,
  renderDashboard,
  requestLines,
  stations,
  storeSession,
  ticket,
  trip,
  useCustomerWorld,
} from "./testing/customerWorld";

useCustomerWorld();

describe("screen choice", () => {
  it.each([
    { stored: "nothing", token: undefined, role: undefined, screen: "sign-in" },
    { stored: "a role without token", token: undefined, role: "MANAGER", screen: "sign-in" },
    { stored: "an empty token", token: "", role: "CUSTOMER", screen: "sign-in" },
    { stored: "token and MANAGER", token: "t", role: "MANAGER", screen: "admin" },
    { stored: "token and CUSTOMER", token: "t", role: "CUSTOMER", screen: "customer" },
    { stored: "token without role", token: "t", role: undefined, screen: "customer" },
    { stored: "token and lower-case manager", token: "t", role: "manager", screen: "customer" },
  ])("with $stored it shows the $screen screen", async ({ token, role, screen: expected }) => {
    if (token !== undefined) await storeSession(token, role);
    else if (role !== undefined) localStorage.setItem(USER_ROLE_KEY, role);
    const { container } = render(<RootView />);
    await waitFor(() => expect(container.firstElementChild).not.toBeNull());
    const main = container.querySelector("main")!;
    const shown = main.classList.contains("auth-page")
      ? "sign-in"
      : main.classList.contains("admin-page")
        ? "admin"
        : screen.queryByText("Ferrovo Dashboard")
          ? "customer"
          : "unknown";
    expect(shown).toBe(expected);
  });

  it("opens the seat selection while a trip is open and returns to the dashboard", async () => {
    await renderDashboard();
    testService.route("GET", "/trips", { json: [trip(11, "FR9511")] });
    const seats = testService.hold("GET", "/seats/available");
    fireEvent.change(screen.getByLabelText("Origin"), { target: { value: "1" } });
    fireEvent.change(screen.getByLabelText("Destination"), { target: { value: "2" } });
    fireEvent.click(button("Search Trips"));
    fireEvent.click(await screen.findByText("FR9511"));
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Seat Selection");
    seats.reply({ json: { seats: [], priceCents: 0 } });
    await waitFor(() => expect(screen.queryByText("Loading seats...")).toBeNull());
    fireEvent.click(button("← Back to Trips"));
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Ferrovo Dashboard");
    expect(screen.getByText("FR9511")).toBeTruthy();
  });
});

describe("start", () => {
  it("shows nothing until the host has answered for the token", async () => {
    let answer!: (token: string | null) => void;
    (window as { webkit?: unknown }).webkit = {
      messageHandlers: {
        ferrovo: {
          postMessage: (message: { op: string }) =>
            message.op === "credential.get" ? new Promise((r) => (answer = r)) : null,
        },
      },
    };
    localStorage.setItem(USER_ROLE_KEY, "CUSTOMER");
    testService.route("GET", "/stations", { json: stations });
    testService.route("GET", "/tickets/mine", { json: [] });
    const { container } = render(<RootView />);
    await new Promise((r) => setTimeout(r, 50));
    expect(container.innerHTML).toBe("");
    answer("token-A");
    await screen.findByText("Ferrovo Dashboard");
  });

  it("shows the sign-in card when the host cannot read the token", async () => {
    (window as { webkit?: unknown }).webkit = {
      messageHandlers: { ferrovo: { postMessage: () => Promise.reject(new Error("locked")) } },
    };
    render(<RootView />);
    expect(await screen.findByRole("button", { name: "Login" })).toBeTruthy();
    expect(testService.requests).toEqual([]);
  });

  it.each(["CUSTOMER", "MANAGER"])(
    "with a stored %s session it loads the stations, then the tickets, with the token",
    async (role) => {
      await storeSession("token-A", role);
      testService.route("GET", "/stations", { json: stations });
      testService.route("GET", "/tickets/mine", { json: [] });
      render(<RootView />);
      await waitFor(() => expect(requestLines()).toContain("GET /tickets/mine"));
      const lines = requestLines();
      expect(lines.indexOf("GET /stations")).toBeGreaterThanOrEqual(0);
      expect(lines.indexOf("GET /stations")).toBeLessThan(lines.indexOf("GET /tickets/mine"));
      const ours = testService.requests.filter((r) => r.path === "/tickets/mine")[0]!;
      expect(ours.headers.authorization).toBe("Bearer token-A");
    },
  );

  it("loads nothing while signed out", async () => {
    render(<RootView />);
    await screen.findByRole("button", { name: "Login" });
    await new Promise((r) => setTimeout(r, 30));
    expect(testService.requests).toEqual([]);
  });
});

describe("logout", () => {
  it("forgets the session, empties trips and tickets and keeps the choices", async () => {
    await renderDashboard([ticket(101, "BOOKED")]);
    testService.route("GET", "/trips", { json: [trip(11, "FR9511")] });
    fireEvent.change(screen.getByLabelText("Origin"), { target: { value: "1" } });
    fireEvent.change(screen.getByLabelText("Destination"), { target: { value: "2" } });
    fireEvent.input(screen.getByLabelText("Travel Date"), { target: { value: "2026-06-02" } });
    fireEvent.click(button("Search Trips"));
    await screen.findByText("FR9511");
    // A search error from before the sign-out stays on the dashboard.
    fireEvent.change(screen.getByLabelText("Destination"), { target: { value: "1" } });
    fireEvent.click(button("Search Trips"));
    await screen.findByText("Origin and destination must be different.");
    fireEvent.change(screen.getByLabelText("Destination"), { target: { value: "2" } });

    fireEvent.click(button("Logout"));
    await screen.findByRole("button", { name: "Login" });
    expect(await sessionStore.readToken()).toBeNull();
    expect(localStorage.getItem(USER_ROLE_KEY)).toBeNull();

    testService.reset();
    testService.route("POST", "/auth/login", {
      json: { accessToken: "token-B", user: { id: 2, role: "CUSTOMER" } },
    });
    testService.route("GET", "/stations", { json: stations });
    const tickets = testService.hold("GET", "/tickets/mine");
    fireEvent.input(screen.getByLabelText("Email"), { target: { value: "bea@rail.example" } });
    fireEvent.input(screen.getByLabelText("Password"), { target: { value: "password-2" } });
    fireEvent.click(button("Login"));
    await screen.findByText("Ferrovo Dashboard");
    await tickets.request;

    expect((screen.getByLabelText("Origin") as HTMLSelectElement).value).toBe(String(milano.id));
    expect((screen.getByLabelText("Destination") as HTMLSelectElement).value).toBe(
      String(bologna.id),
    );
    expect((screen.getByLabelText("Travel Date") as HTMLInputElement).value).toBe("2026-06-02");
    expect(screen.getByText("Origin and destination must be different.")).toBeTruthy();
    expect(screen.getByText("No trips yet. Search above to view trips.")).toBeTruthy();
    expect(screen.getByText("No tickets found.")).toBeTruthy();
    tickets.reply({ json: [] });
  });

  it("signs a manager out through the administration dashboard", async () => {
    await storeSession("token-M", "MANAGER");
    testService.route("GET", "/stations", { json: stations });
    testService.route("GET", "/tickets/mine", { json: [] });
    const { container } = render(<RootView />);
    await waitFor(() => expect(container.querySelector("main.admin-page")).not.toBeNull());
    fireEvent.click(button("Logout"));
    await screen.findByRole("button", { name: "Login" });
    expect(localStorage.getItem(USER_ROLE_KEY)).toBeNull();
    expect(await sessionStore.readToken()).toBeNull();
  });
});
