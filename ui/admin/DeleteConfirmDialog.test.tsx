import { fireEvent, screen, waitFor } from "@testing-library/preact";
import { describe, expect, it } from "vitest";
import {
  clearRequests,
  clickBackdrop,
  dialog,
  notice,
  openTab,
  sent,
  showDashboard,
  testService,
  waitForLoaded,
} from "./dashboardTestKit";

async function confirmDeleteOfUser12(): Promise<void> {
  testService.route("GET", "/users", { json: [{ id: 12, email: "an@ferrovo.vn" }] });
  await showDashboard();
  await openTab("Users");
  clearRequests();
  fireEvent.click(screen.getByRole("button", { name: "Delete" }));
}

const cancelButton = () => screen.getByRole("button", { name: "Cancel" }) as HTMLButtonElement;
const confirmButton = () => dialog()!.querySelectorAll("button")[1] as HTMLButtonElement;

describe("the delete confirmation", () => {
  it("names the record and starts on Cancel, with the dashboard inert", async () => {
    await confirmDeleteOfUser12();
    expect(screen.getByRole("heading", { level: 3 }).textContent).toBe("Confirm Delete");
    expect(dialog()!.querySelector("p")!.textContent).toBe(
      "Are you sure you want to delete record #12? This action cannot be undone.",
    );
    expect(dialog()!.querySelector("strong")!.textContent).toBe("#12");
    expect(dialog()!.style.maxWidth).toBe("420px");
    expect(confirmButton().textContent).toBe("Delete");
    expect(document.activeElement).toBe(cancelButton());
    expect(document.querySelector("section")!.hasAttribute("inert")).toBe(true);
  });

  it.each([
    ["Cancel", () => fireEvent.click(cancelButton())],
    ["the backdrop", clickBackdrop],
  ])("closes by %s, sending nothing", async (_, close) => {
    await confirmDeleteOfUser12();
    fireEvent.click(dialog()!);
    expect(dialog()).not.toBeNull();
    close();
    expect(dialog()).toBeNull();
    expect(sent()).toEqual([]);
  });

  it("cannot be closed while deleting, and closes when the delete succeeds", async () => {
    await confirmDeleteOfUser12();
    const held = testService.hold("DELETE", "/users/12");
    fireEvent.click(confirmButton());
    await held.request;
    expect(confirmButton().textContent).toBe("Deleting...");
    expect(confirmButton().disabled).toBe(true);
    expect(cancelButton().disabled).toBe(true);
    clickBackdrop();
    fireEvent.keyDown(dialog()!, { key: "Escape" });
    expect(dialog()).not.toBeNull();

    held.reply({ status: 204 });
    await waitFor(() => expect(dialog()).toBeNull());
    expect(notice()!.textContent).toBe("✓ Deleted successfully!");
    await waitForLoaded();
    expect(sent()).toEqual(["DELETE /users/12", "GET /users"]);
  });

  it("stays open on a refusal, showing the service's message and reloading nothing", async () => {
    await confirmDeleteOfUser12();
    testService.route("DELETE", "/users/12", {
      status: 409,
      json: { message: "User has tickets" },
    });
    fireEvent.click(confirmButton());
    await waitFor(() => expect(notice()?.textContent).toBe("✕ User has tickets"));
    expect(dialog()).not.toBeNull();
    expect(confirmButton().disabled).toBe(false);
    expect(confirmButton().textContent).toBe("Delete");
    await new Promise((r) => setTimeout(r, 50));
    expect(sent()).toEqual(["DELETE /users/12"]);
  });
});
