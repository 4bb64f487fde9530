// Shared ground for the customer screen tests: a fresh page, session and
// loopback service for every test, and small records that show the faults.
import { cleanup, render, screen, waitFor } from "@testing-library/preact";
import { afterEach, beforeEach, expect, vi } from "vitest";
import type { AvailableSeat, Station, Ticket, Trip } from "../../../service";
import { credentialBridge, sessionStore, USER_ROLE_KEY } from "../../../service";
import { testService } from "../../../service/testing/testService";
import { RootView } from "../RootView";

interface HappyDomWindow {
  happyDOM: { settings: { device: { prefersColorScheme: string } } };
}

export function setColourSchemePreference(scheme: "light" | "dark"): void {
  (window as unknown as HappyDomWindow).happyDOM.settings.device.prefersColorScheme = scheme;
}

/** Registers the per-test reset of the page, the stored session and the loopback service. */
export function useCustomerWorld(): void {
  beforeEach(async () => {
    testService.reset();
    localStorage.clear();
    await sessionStore.signOut();
    document.documentElement.removeAttribute("data-theme");
    setColourSchemePreference("light");
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
    delete (window as { webkit?: unknown }).webkit;
  });
}

export const milano: Station = { id: 1, code: "MIC", name: "Milano Centrale" };
export const bologna: Station = { id: 2, code: "BOL", name: "Bologna" };
export const roma: Station = { id: 3, code: "ROM", name: "Roma Termini" };
export const stations = [milano, bologna, roma];

export function trip(id: number, code: string, trainName = "Frecciarossa 1000"): Trip {
  return {
    id,
    code,
    train: { id: 50 + id, code: "FR", name: trainName },
    trainId: 50 + id,
    // No offset: local time, the same text in every time zone.
    departureDate: "2026-05-01T08:05:09",
    stations: [{ station: milano }, { station: bologna }, { station: roma }],
  };
}

export function ticket(id: number, status: string, tripCode = "IC602"): Ticket {
  return {
    id,
    status,
    trip: { code: tripCode },
    fromStation: { name: "Milano Centrale" },
    toStation: { name: "Bologna" },
    seat: { number: "12A", type: "WINDOW", coach: { code: "C3" } },
    bookedAt: "2026-04-20T09:30:00",
  };
}

export function seat(
  seatId: number,
  coachId: number,
  seatNumber: string,
  extra: Partial<AvailableSeat> = {},
): AvailableSeat {
  return {
    seatId,
    coachId,
    coachCode: `C${coachId}`,
    coachIndex: coachId,
    seatNumber,
    seatType: "STANDARD",
    available: true,
    ...extra,
  };
}

/** What an earlier run left stored: the token with the host, the role in the page's store. */
export async function storeSession(token: string, role?: string): Promise<void> {
  await credentialBridge.set(token);
  if (role !== undefined) localStorage.setItem(USER_ROLE_KEY, role);
}

/** The requests the service received, as "METHOD /path?query". */
export function requestLines(): string[] {
  return testService.requests.map((r) => {
    const query = r.query.toString();
    return `${r.method} ${r.path}${query ? `?${query}` : ""}`;
  });
}

/** Starts the RootView with a stored customer session and waits for its first loads. */
export async function renderDashboard(
  tickets: Ticket[] = [],
  role = "CUSTOMER",
): Promise<ReturnType<typeof render>> {
  await storeSession("token-A", role);
  testService.route("GET", "/stations", { json: stations });
  testService.route("GET", "/tickets/mine", { json: tickets });
  const view = render(<RootView />);
  await screen.findByText("Ferrovo Dashboard");
  await waitFor(() => {
    expect(screen.queryByText("Loading stations...")).toBeNull();
    expect(screen.queryByText("Loading tickets...")).toBeNull();
  });
  return view;
}

/** A compact outline of an element's tree: tag, classes and children, to check order and classes. */
export function outline(element: Element, depth = 2): string {
  const name = [element.tagName.toLowerCase(), ...element.classList].join(".");
  if (depth === 0 || element.children.length === 0) return name;
  return `${name}[${[...element.children].map((c) => outline(c, depth - 1)).join(" ")}]`;
}

export function button(name: string | RegExp): HTMLButtonElement {
  return screen.getByRole("button", { name }) as HTMLButtonElement;
}
