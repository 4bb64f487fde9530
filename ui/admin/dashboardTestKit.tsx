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
afterEach(async () => {
  // A reload still on its way would land in the next test's log, or hit a stopped server.
  if (document.querySelector("main")) await waitForLoaded();
  cleanup();
});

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

/** The input, list box or text area of the editor field with this label. */
export function fieldControl(
  label: string,
): HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement {
  const field = Array.from(document.querySelectorAll("label.field")).find(
    (el) => el.firstChild?.textContent === label,
  );
  const control = field?.querySelector("input, select, textarea");
  if (!control) throw new Error(`no editor field "${label}"`);
  return control as HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;
}

/** Types into an editor field as a user would, each change reaching the form. */
export function typeInto(label: string, text: string): void {
  const control = fieldControl(label);
  if (control instanceof HTMLSelectElement) fireEvent.change(control, { target: { value: text } });
  else fireEvent.input(control, { target: { value: text } });
}

/** The text of every editor field, by label. */
export function formTexts(): Record<string, string> {
  return Object.fromEntries(
    Array.from(document.querySelectorAll("label.field"), (el) => [
      el.firstChild?.textContent ?? "",
      (el.querySelector("input, select, textarea") as HTMLInputElement).value,
    ]),
  );
}

export function dialog(): HTMLElement | null {
  return document.querySelector("[role=dialog]");
}

export function backdrop(): HTMLElement {
  const panel = dialog();
  if (!panel?.parentElement) throw new Error("no dialog is open");
  return panel.parentElement;
}

/** A click on the backdrop itself, outside the panel, pressed and released there. */
export function clickBackdrop(): void {
  const el = backdrop();
  fireEvent.mouseDown(el);
  fireEvent.mouseUp(el);
  fireEvent.click(el);
}

export function notice(): HTMLElement | null {
  return document.querySelector("[role=status]");
}

/** The requests after the first load, as [line, compact body text]. */
export function sentWithBodies(): [string, string][] {
  return testService.requests.map((r) => [requestLine(r), r.rawBody]);
}
