import { fireEvent, screen, waitFor } from "@testing-library/preact";
import { afterEach, describe, expect, it, vi } from "vitest";
import { clearRequests, dialog, notice, showDashboard, testService } from "./dashboardTestKit";

afterEach(() => vi.useRealTimers());

const station = { id: 4, code: "HAN", name: "Hà Nội" };

async function showStations(): Promise<void> {
  testService.route("GET", "/stations", { json: [station] });
  await showDashboard();
  clearRequests();
}

/** Deletes station 4 through the confirmation and waits for the notice it brings. */
async function deleteStation(expected: string): Promise<void> {
  fireEvent.click(screen.getByRole("button", { name: "Delete" }));
  fireEvent.click(dialog()!.querySelectorAll("button")[1]!);
  await waitFor(() => expect(notice()?.textContent).toBe(expected));
}

describe("notices", () => {
  it.each([
    [true, "✓ Deleted successfully!", "rgba(16, 185, 129, 0.15)", "#6ee7b7"],
    [false, "✕ In use", "rgba(239, 68, 68, 0.15)", "#fca5a5"],
  ])("ok %s reads %j in its colours", async (ok, text, background, color) => {
    await showStations();
    testService.route(
      "DELETE",
      "/stations/4",
      ok ? { status: 204 } : { status: 409, json: { message: "In use" } },
    );
    await deleteStation(text);
    const el = notice()!;
    expect(el.style.background).toBe(background);
    expect(el.style.color).toBe(color);
    expect(el.style.position).toBe("fixed");
    expect(el.style.zIndex).toBe("10000");
  });

  it("stays 3500 ms", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await showStations();
    testService.route("DELETE", "/stations/4", { status: 500, json: { message: "Down" } });
    await deleteStation("✕ Down");
    vi.advanceTimersByTime(3499);
    expect(notice()).not.toBeNull();
    vi.advanceTimersByTime(1);
    await waitFor(() => expect(notice()).toBeNull());
  });

  it("removes a second notice with the first when they come 1000 ms apart", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await showStations();
    testService.route("DELETE", "/stations/4", { status: 500, json: { message: "first" } });
    await deleteStation("✕ first");
    vi.advanceTimersByTime(1000);

    testService.route("DELETE", "/stations/4", { status: 500, json: { message: "second" } });
    fireEvent.click(dialog()!.querySelectorAll("button")[1]!);
    await waitFor(() => expect(notice()?.textContent).toBe("✕ second"));

    vi.advanceTimersByTime(2499);
    expect(notice()?.textContent).toBe("✕ second");
    vi.advanceTimersByTime(1);
    await waitFor(() => expect(notice()).toBeNull());
    // The second notice's own timer finds nothing left to remove.
    vi.advanceTimersByTime(1000);
    expect(notice()).toBeNull();
  });

  it("outlives the dialog that brought it and a change of tab", async () => {
    await showStations();
    testService.route("DELETE", "/stations/4", { status: 204 });
    await deleteStation("✓ Deleted successfully!");
    fireEvent.click(screen.getByRole("button", { name: "Users" }));
    expect(notice()?.textContent).toBe("✓ Deleted successfully!");
  });
});
