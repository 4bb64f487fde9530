// Shared by the dashboard's tests: the real dashboard, the real service layer,
// and the loopback service of service/testing answering it.
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/preact";
import { afterEach, beforeEach, expect } from "vitest";
import { testService, type ReceivedRequest } from "../../service/testing/testService";
import { AdminDashboard } from "./AdminDashboard";

export { testService };

const LIST_PATHS = ["/stations", "/trains", "/trips", "/users", "/reports/train-revenue"];

beforeEach(() => {
  testService.reset();
  // Every list answers empty unless a test says otherwise.
  for (const path of LIST_PATHS) testService.route("GET", path, { json: [] });
});

/** Forgets the requests received so far, keeping the routes. */
export function clearRequests(): void {
  testService.requests.length = 0;
}
afterEach(() => cleanup());

/** Shows the dashboard and waits until its first load (stations) has ended. */
export async function showDashboard(onLogout: () => void = () => {}) {
  const view = render(<AdminDashboard onLogout={onLogout} />);
  await waitForLoaded();
  return view;
}

/** Presses a tab's button and waits for its load to end. */
export async function openTab(label: string): Promise<void> {
  fireEvent.click(tabButton(label));
  await waitForLoaded();
}

export async function waitForLoaded(): Promise<void> {
  await waitFor(() => expect(screen.queryByText("Loading...")).toBeNull());
}

export function tabButton(label: string): HTMLButtonElement {
  return screen.getByRole("button", { name: label }) as HTMLButtonElement;
}

/** The table's header texts, as the member names (the style upper-cases them). */
export function headerTexts(): string[] {
  return Array.from(document.querySelectorAll("thead th"), (th) => th.textContent ?? "");
}

/** The body rows' cell texts, Actions cells left out. */
export function rowTexts(withActions = true): string[][] {
  return Array.from(document.querySelectorAll("tbody tr"), (tr) => {
    const cells = Array.from(tr.querySelectorAll("td"), (td) => td.textContent ?? "");
    return withActions ? cells.slice(0, -1) : cells;
  });
}

/** The requests the dashboard sent, as "METHOD path?query". */
export function sent(): string[] {
  return testService.requests.map(requestLine);
}

export function requestLine(request: ReceivedRequest): string {
  const query = request.query.toString();
  return `${request.method} ${request.path}${query ? `?${decodeURIComponent(query)}` : ""}`;
}
