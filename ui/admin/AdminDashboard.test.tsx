import { fireEvent, screen, waitFor } from "@testing-library/preact";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  clearRequests,
  headerTexts,
  openTab,
  rowTexts,
  sent,
  showDashboard,
  tabButton,
  testService,
  waitForLoaded,
} from "./dashboardTestKit";

// Set before any date below is made.
process.env.TZ = "Asia/Ho_Chi_Minh";
afterEach(() => vi.useRealTimers());

const tabs = [
  ["Stations", "GET /stations"],
  ["Trains & Coaches", "GET /trains"],
  ["Schedule Trips", "GET /trips"],
  ["Users", "GET /users"],
  ["Revenue Reports", "GET /reports/train-revenue?startDate=2026-01-01&endDate=2026-12-31"],
] as const;

describe("tabs", () => {
  it("runs in UTC+7", () => {
    expect(new Date("2026-05-01T00:00:00Z").getTimezoneOffset()).toBe(-420);
  });

  it("shows the five tabs in order, stations first, with the screen's frame", async () => {
    const { container } = await showDashboard();
    const main = container.querySelector("main")!;
    expect(main.className).toBe("admin-page app-page");
    expect(main.querySelector("header.topbar h1")!.textContent).toBe("Admin Dashboard");
    const section = main.querySelector("section.grid") as HTMLElement;
    expect(section.style.gridTemplateColumns).toBe("220px 1fr");
    const aside = section.querySelector("aside")!;
    expect(aside.className).toBe("card stack");
    expect(Array.from(aside.querySelectorAll("button"), (b) => b.textContent)).toEqual(
      tabs.map(([label]) => label),
    );
    expect(section.querySelector("article")!.className).toBe("card");
  });

  it.each(tabs)("%s loads from %s and becomes the current tab", async (label, request) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 5, 15, 12, 0));
    await showDashboard();
    clearRequests();
    await openTab(label === "Stations" ? "Users" : label);
    if (label === "Stations") {
      clearRequests();
      await openTab("Stations");
    }
    expect(sent()).toEqual([request]);
    for (const [other] of tabs) {
      expect(tabButton(other).className).toBe(other === label ? "btn active" : "btn ghost");
    }
    expect(screen.getByRole("heading", { level: 2 }).textContent).toBe(label);
    const addNew = screen.queryByRole("button", { name: "+ Add New" });
    expect(addNew === null).toBe(label === "Revenue Reports");
  });

  it("shows Loading... until the tab's answer arrives", async () => {
    await showDashboard();
    const held = testService.hold("GET", "/trains");
    fireEvent.click(tabButton("Trains & Coaches"));
    await held.request;
    expect(screen.getByText("Loading...").className).toBe("subtle");
    expect(document.querySelector("table")).toBeNull();
    expect(screen.getByRole("heading", { level: 2 }).textContent).toBe("Trains & Coaches");
    held.reply({ json: [{ id: 3, code: "SE1" }] });
    await waitForLoaded();
    expect(rowTexts()).toEqual([["3", "SE1"]]);
  });

  it("sends nothing when the current tab is chosen again", async () => {
    await showDashboard();
    await openTab("Users");
    clearRequests();
    fireEvent.click(tabButton("Users"));
    await new Promise((r) => setTimeout(r, 50));
    expect(sent()).toEqual([]);
    expect(screen.queryByText("Loading...")).toBeNull();
  });

  it.each([
    ["on the first of January", new Date(2027, 0, 1, 0, 30), "2027"],
    ["on the last of December", new Date(2026, 11, 31, 23, 59, 59), "2026"],
  ])("asks for the local year's revenue %s", async (_, now, year) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(now);
    await showDashboard();
    clearRequests();
    await openTab("Revenue Reports");
    expect(sent()).toEqual([
      `GET /reports/train-revenue?startDate=${year}-01-01&endDate=${year}-12-31`,
    ]);
  });

  it("calls onLogout from the Logout button", async () => {
    const onLogout = vi.fn();
    await showDashboard(onLogout);
    fireEvent.click(screen.getByRole("button", { name: "Logout" }));
    expect(onLogout).toHaveBeenCalledOnce();
  });
});

describe("the records table", () => {
  it("takes its columns from the first record's scalar members, in their order", async () => {
    testService.route("GET", "/trips", {
      json: [
        {
          id: 5,
          code: "SE1-20260501",
          train: { id: 3, name: "Thống Nhất" },
          note: null,
          departureDate: "2026-05-01T01:30:00Z",
          stations: [{ station: { id: 1 } }],
          priceCents: 1234567,
          active: true,
        },
        { id: 6, note: "late", priceCents: "n/a", departureDate: null, extra: "x" },
      ],
    });
    await showDashboard();
    await openTab("Schedule Trips");
    expect(headerTexts()).toEqual([
      "id",
      "code",
      "departureDate",
      "priceCents",
      "active",
      "Actions",
    ]);
    expect(rowTexts()).toEqual([
      ["5", "SE1-20260501", "08:30 01/05/2026", "12.345,67đ", "true"],
      ["6", "", "", "n/a", ""],
    ]);
  });

  it("leaves out a member that is null in the first record, though later ones hold it", async () => {
    testService.route("GET", "/stations", {
      json: [
        { id: 1, name: "Hà Nội", phone: null },
        { id: 2, name: "Huế", phone: "0234" },
      ],
    });
    await showDashboard();
    expect(headerTexts()).toEqual(["id", "name", "Actions"]);
  });

  it("shows the report's rows with money and rates, and no actions", async () => {
    testService.route("GET", "/reports/train-revenue", {
      json: [
        { trainId: 1, trainCode: "SE1", ticketsSold: 12, priceCents: 150000, occupancyRate: 0.125 },
      ],
    });
    await showDashboard();
    await openTab("Revenue Reports");
    expect(headerTexts()).toEqual([
      "trainId",
      "trainCode",
      "ticketsSold",
      "priceCents",
      "occupancyRate",
    ]);
    expect(rowTexts(false)).toEqual([["1", "SE1", "12", "1.500đ", "0.13%"]]);
    expect(screen.queryByRole("button", { name: "Edit" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Delete" })).toBeNull();
  });

  it.each([
    ["Stations", "/stations", ["Actions"]],
    ["Revenue Reports", "/reports/train-revenue", []],
  ])("shows an empty %s list as a bare head and No records found.", async (label, path, head) => {
    testService.route("GET", path, { json: [] });
    await showDashboard();
    if (label !== "Stations") await openTab(label);
    expect(headerTexts()).toEqual(head);
    expect(document.querySelectorAll("tbody tr")).toHaveLength(0);
    const empty = screen.getByText("No records found.");
    expect(empty.className).toBe("subtle");
    expect(empty.style.marginTop).toBe("20px");
  });

  it.each([
    ["a refusal", { status: 500, json: { message: "Boom" } }],
    ["an expired token", { status: 401, json: { message: "Unauthorized" } }],
    ["an object wrapping a list", { json: { items: [{ id: 1 }] } }],
    ["a text", { text: "[1,2]" }],
    ["an empty body", { status: 204 }],
    ["undecodable JSON", { text: "{", contentType: "application/json" }],
  ])("shows %s as an empty table, with nothing else", async (_, reply) => {
    testService.route("GET", "/stations", { json: [{ id: 1, name: "Hà Nội" }] });
    await showDashboard();
    expect(rowTexts()).toEqual([["1", "Hà Nội"]]);
    testService.route("GET", "/users", reply);
    await openTab("Users");
    expect(headerTexts()).toEqual(["Actions"]);
    expect(screen.getByText("No records found.")).toBeTruthy();
    expect(document.querySelector("[role=status]")).toBeNull();
  });

  it("offers Edit and Delete on every row of a resource tab", async () => {
    testService.route("GET", "/users", {
      json: [
        { id: 1, email: "a@x.vn" },
        { id: 2, email: "b@x.vn" },
      ],
    });
    await showDashboard();
    await openTab("Users");
    const cells = document.querySelectorAll("tbody td:last-child");
    expect(Array.from(cells, (td) => td.textContent)).toEqual(["EditDelete", "EditDelete"]);
    const remove = screen.getAllByRole("button", { name: "Delete" })[0]!;
    expect(remove.className).toBe("btn");
    expect(remove.style.background).toBe("rgba(239, 68, 68, 0.15)");
    expect(screen.getAllByRole("button", { name: "Edit" })[0]!.className).toBe("btn ghost");
  });

  it("highlights the row under the pointer", async () => {
    testService.route("GET", "/stations", { json: [{ id: 1 }] });
    await showDashboard();
    const row = document.querySelector("tbody tr") as HTMLElement;
    fireEvent.mouseEnter(row);
    expect(row.style.background).toBe("rgba(128, 128, 128, 0.06)");
    fireEvent.mouseLeave(row);
    expect(row.style.background).toBe("");
  });
});

describe("overlapping loads", () => {
  it("fills the table from the latest load only, whatever order the answers come in", async () => {
    const firstStations = testService.hold("GET", "/stations");
    const trains = testService.hold("GET", "/trains");
    const lastStations = testService.hold("GET", "/stations");
    await showDashboardWithoutWaiting();
    await firstStations.request;
    fireEvent.click(tabButton("Trains & Coaches"));
    await trains.request;
    fireEvent.click(tabButton("Stations"));
    await lastStations.request;

    firstStations.reply({ json: [{ id: 1, name: "old" }] });
    await settle();
    expect(screen.getByText("Loading...")).toBeTruthy();

    lastStations.reply({ json: [{ id: 2, name: "new" }] });
    await waitForLoaded();
    expect(rowTexts()).toEqual([["2", "new"]]);

    trains.reply({ json: [{ id: 9, code: "SE9" }] });
    await settle();
    expect(rowTexts()).toEqual([["2", "new"]]);
    expect(screen.queryByText("Loading...")).toBeNull();
  });

  it("drops the previous tab's late answer after the new tab has been filled", async () => {
    const stations = testService.hold("GET", "/stations");
    testService.route("GET", "/users", { json: [{ id: 7, email: "m@x.vn" }] });
    await showDashboardWithoutWaiting();
    await stations.request;
    await openTab("Users");
    stations.reply({ json: [{ id: 1, name: "Hà Nội" }] });
    await settle();
    expect(headerTexts()).toEqual(["id", "email", "Actions"]);
    expect(rowTexts()).toEqual([["7", "m@x.vn"]]);
  });
});

async function showDashboardWithoutWaiting(): Promise<void> {
  const { render } = await import("@testing-library/preact");
  const { AdminDashboard } = await import("./AdminDashboard");
  render(<AdminDashboard onLogout={() => {}} />);
}

/** Lets an answer that was just released travel back and be handled. */
async function settle(): Promise<void> {
  await new Promise((r) => setTimeout(r, 100));
  await waitFor(() => undefined);
}
