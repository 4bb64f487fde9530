import { fireEvent, screen } from "@testing-library/preact";
import { describe as group, expect, it } from "vitest";
import {
  showDashboard,
  rowTexts,
  headerTexts,
  sent,
  tabButton,
  testService,
} from "./dashboardTestKit";

group("the dashboard's first showing", () => {
  it("lists stations with their columns and actions", async () => {
    testService.route("GET", "/stations", {
      json: [
        { id: 1, code: "HAN", name: "Hà Nội", phone: null },
        { id: 2, code: "SGN", name: "Sài Gòn", phone: "028" },
      ],
    });
    await showDashboard();
    expect(sent()).toEqual(["GET /stations"]);
    expect(headerTexts()).toEqual(["id", "code", "name", "Actions"]);
    expect(rowTexts()).toEqual([
      ["1", "HAN", "Hà Nội"],
      ["2", "SGN", "Sài Gòn"],
    ]);
    expect(tabButton("Stations").className).toBe("btn active");
    expect(tabButton("Users").className).toBe("btn ghost");
    expect(screen.getByRole("heading", { level: 2 }).textContent).toBe("Stations");
  });
});
