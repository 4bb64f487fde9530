// Shared by the dashboard's tests: the real dashboard, the real service layer,
// and the loopback service of service/testing answering it.
import { cleanup, render, screen, waitFor } from "@testing-library/preact";
import { afterEach, beforeEach, expect } from "vitest";
import { testService, type ReceivedRequest } from "../../service/testing/testService";
import { AdminDashboard } from "./AdminDashboard";

export { testService };

beforeEach(() => testService.reset());
afterEach(() => cleanup());

/** Shows the dashboard and waits until its first load (stations) has ended. */
export async function showDashboard(): Promise<{ onLogout: () => void; calls: number[] }> {
  const calls: number[] = [];
  const onLogout = () => calls.push(Date.now());
  render(<AdminDashboard onLogout={onLogout} />);
  await waitForLoaded();
  return { onLogout, calls };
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
  return testService.requests.map(describe);
}

export function describe(request: ReceivedRequest): string {
  const query = request.query.toString();
  return `${request.method} ${request.path}${query ? `?${decodeURIComponent(query)}` : ""}`;
}
