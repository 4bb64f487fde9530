import { fireEvent, screen, waitFor } from "@testing-library/preact";
import { describe, expect, it } from "vitest";
import {
  backdrop,
  clearRequests,
  clickBackdrop,
  dialog,
  fieldControl,
  formTexts,
  notice,
  openTab,
  sent,
  sentWithBodies,
  showDashboard,
  testService,
  typeInto,
  waitForLoaded,
} from "./dashboardTestKit";

// Set before any date below is made.
process.env.TZ = "Asia/Ho_Chi_Minh";

const json = (value: unknown) => JSON.stringify(value);

function press(name: string): void {
  fireEvent.click(screen.getByRole("button", { name }));
}

async function showTab(label: string, path: string, records: unknown[]): Promise<void> {
  testService.route("GET", path, { json: records });
  await showDashboard();
  if (label !== "Stations") await openTab(label);
  clearRequests();
}

const station = {
  id: 4,
  code: "HAN",
  name: "Hà Nội",
  phone: null,
  address: "120 Lê Duẩn",
  description: "Ga Hà Nội",
  latitude: 21.02,
};
const train = { id: 3, code: "SE1", name: "Thống Nhất", coaches: [{ code: "A1" }] };
const trip = {
  id: 5,
  code: "SE1-20260501",
  train: { id: 3, name: "Thống Nhất" },
  trainId: 3,
  departureDate: "2026-05-01T01:30:00Z",
  stations: [],
};
const user = {
  id: 12,
  email: "an@ferrovo.vn",
  fullName: "Nguyễn An",
  role: "MANAGER",
  phone: null,
  address: "Huế",
};

const resources = [
  {
    label: "Stations",
    path: "/stations",
    record: station,
    typed: { Code: "HUE", Name: "Huế", Description: "Ga Huế" },
    created: { code: "HUE", name: "Huế", phone: "", address: "", description: "Ga Huế" },
    edits: { Name: "Hà Nội 2" },
    updated: {
      code: "HAN",
      name: "Hà Nội 2",
      phone: "",
      address: "120 Lê Duẩn",
      description: "Ga Hà Nội",
    },
  },
  {
    label: "Trains & Coaches",
    path: "/trains",
    record: train,
    typed: { Code: "SE3", Name: "Bắc Nam" },
    created: { code: "SE3", name: "Bắc Nam" },
    edits: { Code: "SE1A" },
    updated: { code: "SE1A", name: "Thống Nhất" },
  },
  {
    label: "Schedule Trips",
    path: "/trips",
    record: trip,
    typed: { "Trip Code": "SE2-1", "Train ID": "7", "Departure Date/Time": "2026-06-01T06:00" },
    created: { code: "SE2-1", trainId: 7, departureDate: "2026-05-31T23:00:00.000Z" },
    edits: {},
    updated: { code: "SE1-20260501", trainId: 3, departureDate: "2026-05-01T01:30:00.000Z" },
  },
  {
    label: "Users",
    path: "/users",
    record: user,
    typed: { Email: "binh@ferrovo.vn", "Full Name": "Trần Bình", Role: "MANAGER" },
    created: {
      email: "binh@ferrovo.vn",
      fullName: "Trần Bình",
      password: "",
      role: "MANAGER",
      phone: "",
      address: "",
    },
    edits: { Phone: "0905" },
    updated: {
      email: "an@ferrovo.vn",
      fullName: "Nguyễn An",
      role: "MANAGER",
      phone: "0905",
      address: "Huế",
    },
  },
];

describe.each(resources)("$label", ({ label, path, record, typed, created, edits, updated }) => {
  it("creates a record from the typed fields", async () => {
    await showTab(label, path, [record]);
    testService.route("POST", path, { status: 201, json: { id: 99 } });
    press("+ Add New");
    expect(screen.getByRole("heading", { level: 3 }).textContent).toBe(`Add New ${label}`);
    for (const [field, text] of Object.entries(typed)) typeInto(field, text);
    press("Create");
    await waitFor(() => expect(dialog()).toBeNull());
    expect(notice()!.textContent).toBe("✓ Created successfully!");
    await waitForLoaded();
    expect(sentWithBodies()).toEqual([
      [`POST ${path}`, json(created)],
      [`GET ${path}`, ""],
    ]);
  });

  it("updates the edited record at its own path", async () => {
    await showTab(label, path, [record]);
    testService.route("PUT", `${path}/${record.id}`, { json: record });
    press("Edit");
    expect(screen.getByRole("heading", { level: 3 }).textContent).toBe(`Edit ${label}`);
    for (const [field, text] of Object.entries(edits)) typeInto(field, text);
    press("Save Changes");
    await waitFor(() => expect(dialog()).toBeNull());
    expect(notice()!.textContent).toBe("✓ Updated successfully!");
    await waitForLoaded();
    expect(sentWithBodies()).toEqual([
      [`PUT ${path}/${record.id}`, json(updated)],
      [`GET ${path}`, ""],
    ]);
  });

  it("deletes the record at its own path, without a body", async () => {
    await showTab(label, path, [record]);
    testService.route("DELETE", `${path}/${record.id}`, { status: 204 });
    press("Delete");
    fireEvent.click(screen.getAllByRole("button", { name: "Delete" }).at(-1)!);
    await waitFor(() => expect(dialog()).toBeNull());
    expect(notice()!.textContent).toBe("✓ Deleted successfully!");
    await waitForLoaded();
    expect(sentWithBodies()).toEqual([
      [`DELETE ${path}/${record.id}`, ""],
      [`GET ${path}`, ""],
    ]);
  });
});

describe("the editor's fields", () => {
  // label, control, type, required mark, placeholder
  it.each([
    [
      "Stations",
      [
        ["Code", "input", "text", true, "HAN"],
        ["Name", "input", "text", true, "Hà Nội"],
        ["Phone", "input", "text", false, "+84..."],
        ["Address", "input", "text", false, ""],
        ["Description", "textarea", "textarea", false, ""],
      ],
    ],
    [
      "Trains & Coaches",
      [
        ["Code", "input", "text", true, "SE1"],
        ["Name", "input", "text", true, "Thống Nhất"],
      ],
    ],
    [
      "Schedule Trips",
      [
        ["Trip Code", "input", "text", true, "SE1-20260501"],
        ["Train ID", "input", "number", true, ""],
        ["Departure Date/Time", "input", "datetime-local", true, ""],
      ],
    ],
    [
      "Users",
      [
        ["Email", "input", "email", true, ""],
        ["Full Name", "input", "text", true, ""],
        ["Password (leave blank to keep)", "input", "password", false, ""],
        ["Role", "select", "select-one", true, ""],
        ["Phone", "input", "text", false, ""],
        ["Address", "input", "text", false, ""],
      ],
    ],
  ])("%s", async (label, expected) => {
    await showDashboard();
    if (label !== "Stations") await openTab(label);
    press("+ Add New");
    const fields = Array.from(document.querySelectorAll("label.field"), (el) => {
      const control = el.querySelector("input, select, textarea") as HTMLInputElement;
      const mark = el.querySelector("span");
      return [
        el.firstChild?.textContent,
        control.tagName.toLowerCase(),
        control.type,
        mark?.textContent === "*",
        control.getAttribute("placeholder") ?? "",
      ];
    });
    expect(fields).toEqual(expected);
    for (const el of document.querySelectorAll("label.field input")) {
      const required = el.closest("label")!.querySelector("span") !== null;
      expect((el as HTMLInputElement).required).toBe(required);
    }
  });

  it("starts a new user as a CUSTOMER with every other field empty", async () => {
    await showDashboard();
    await openTab("Users");
    press("+ Add New");
    expect(formTexts()).toEqual({
      Email: "",
      "Full Name": "",
      "Password (leave blank to keep)": "",
      Role: "CUSTOMER",
      Phone: "",
      Address: "",
    });
    const role = fieldControl("Role") as HTMLSelectElement;
    expect(Array.from(role.options, (o) => o.value)).toEqual(["CUSTOMER", "MANAGER"]);
  });

  it("fills the form from the record, with an empty Phone for a null one", async () => {
    await showTab("Stations", "/stations", [station]);
    press("Edit");
    expect(formTexts()).toEqual({
      Code: "HAN",
      Name: "Hà Nội",
      Phone: "",
      Address: "120 Lê Duẩn",
      Description: "Ga Hà Nội",
    });
  });
});

describe("users' passwords", () => {
  it.each([
    ["an edit without a password leaves it out", "Edit", "", "PUT /users/12", false],
    ["an edit with a typed password sends it", "Edit", "n3w-secret", "PUT /users/12", true],
    ["a new user's empty password goes as empty", "+ Add New", "", "POST /users", true],
  ])("%s", async (_, opener, password, request, sendsPassword) => {
    await showTab("Users", "/users", [{ ...user, password: "$argon2id$stored" }]);
    testService.route("PUT", "/users/12", { json: {} });
    testService.route("POST", "/users", { json: {} });
    press(opener);
    expect(fieldControl("Password (leave blank to keep)").value).toBe("");
    if (password) typeInto("Password (leave blank to keep)", password);
    press(opener === "Edit" ? "Save Changes" : "Create");
    await waitFor(() => expect(dialog()).toBeNull());
    const [line, body] = sentWithBodies()[0]!;
    expect(line).toBe(request);
    const members = JSON.parse(body) as Record<string, unknown>;
    expect("password" in members).toBe(sendsPassword);
    if (sendsPassword) expect(members.password).toBe(password);
  });
});

describe("trips", () => {
  it("shows the departure in local time and sends the same instant back", async () => {
    await showTab("Schedule Trips", "/trips", [trip]);
    testService.route("PUT", "/trips/5", { json: {} });
    press("Edit");
    expect(formTexts()).toEqual({
      "Trip Code": "SE1-20260501",
      "Train ID": "3",
      "Departure Date/Time": "2026-05-01T08:30",
    });
    typeInto("Departure Date/Time", "2026-05-01T00:15");
    press("Save Changes");
    await waitFor(() => expect(dialog()).toBeNull());
    expect(JSON.parse(sentWithBodies()[0]![1])).toEqual({
      code: "SE1-20260501",
      trainId: 3,
      departureDate: "2026-04-30T17:15:00.000Z",
    });
  });

  it("sends an empty Train ID as 0 and an empty departure as empty", async () => {
    await showTab("Schedule Trips", "/trips", []);
    testService.route("POST", "/trips", { json: {} });
    press("+ Add New");
    typeInto("Trip Code", "X1");
    press("Create");
    await waitFor(() => expect(dialog()).toBeNull());
    expect(sentWithBodies()[0]).toEqual([
      "POST /trips",
      json({ code: "X1", trainId: 0, departureDate: "" }),
    ]);
  });

  it("opens a trip without a top-level trainId with an empty Train ID", async () => {
    const { trainId: _, ...withoutTrainId } = trip;
    await showTab("Schedule Trips", "/trips", [withoutTrainId]);
    press("Edit");
    expect(fieldControl("Train ID").value).toBe("");
  });

  it("refuses to save a stored departure it cannot read, sending nothing", async () => {
    await showTab("Schedule Trips", "/trips", [{ ...trip, departureDate: "soon" }]);
    press("Edit");
    press("Save Changes");
    await waitFor(() => expect(notice()).not.toBeNull());
    expect(notice()!.textContent).toMatch(/^✕ .+/);
    expect(notice()!.style.color).toBe("#fca5a5");
    expect(dialog()).not.toBeNull();
    expect(sent()).toEqual([]);
  });
});

describe("a failed save", () => {
  it.each([
    ["the service's message", { message: "Code already exists" }, "✕ Code already exists"],
    ["an empty message, empty", { message: "" }, "✕ "],
    ["no message, the client's fallback", { error: "conflict" }, "✕ Request failed"],
  ])("shows %s and keeps the editor open as typed", async (_, answer, text) => {
    await showTab("Stations", "/stations", [station]);
    testService.route("POST", "/stations", { status: 409, json: answer });
    press("+ Add New");
    typeInto("Code", "HAN");
    typeInto("Name", "Trùng");
    press("Create");
    await waitFor(() => expect(notice()).not.toBeNull());
    expect(notice()!.textContent).toBe(text);
    expect(dialog()).not.toBeNull();
    expect(formTexts()).toMatchObject({ Code: "HAN", Name: "Trùng" });
    expect(screen.getByRole("button", { name: "Create" })).toHaveProperty("disabled", false);
    await new Promise((r) => setTimeout(r, 50));
    expect(sent()).toEqual(["POST /stations"]);
  });
});

describe("closing the editor", () => {
  it.each([
    ["the backdrop", clickBackdrop],
    ["the cross", () => press("Close")],
  ])("by %s while saving still ends the save with its notice and reload", async (_, close) => {
    await showTab("Trains & Coaches", "/trains", [train]);
    const held = testService.hold("POST", "/trains");
    press("+ Add New");
    typeInto("Code", "SE5");
    press("Create");
    await held.request;
    expect(screen.getByRole("button", { name: "Saving..." })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Cancel" })).toHaveProperty("disabled", true);
    close();
    expect(dialog()).toBeNull();
    press("+ Add New");
    expect(screen.getByRole("button", { name: "Saving..." })).toHaveProperty("disabled", true);
    held.reply({ status: 201, json: {} });
    await waitFor(() => expect(notice()?.textContent).toBe("✓ Created successfully!"));
    expect(dialog()).toBeNull();
    await waitForLoaded();
    expect(sent()).toEqual(["POST /trains", "GET /trains"]);
  });

  it("by Cancel sends nothing", async () => {
    await showTab("Stations", "/stations", [station]);
    press("Edit");
    typeInto("Name", "changed");
    press("Cancel");
    expect(dialog()).toBeNull();
    expect(sent()).toEqual([]);
  });

  it("never happens from the panel, a key, or a press that began inside the panel", async () => {
    await showTab("Stations", "/stations", [station]);
    press("Edit");
    const panel = dialog()!;
    fireEvent.click(panel);
    fireEvent.keyDown(fieldControl("Name"), { key: "Escape" });
    fireEvent.keyDown(fieldControl("Name"), { key: "Enter" });
    fireEvent.mouseDown(fieldControl("Name"));
    fireEvent.mouseUp(backdrop());
    fireEvent.click(backdrop());
    expect(dialog()).toBe(panel);
    expect(sent()).toEqual([]);
  });
});

describe("modality", () => {
  it("makes everything behind the editor inert and keeps focus inside", async () => {
    const { container } = await showDashboard();
    const addNew = screen.getByRole("button", { name: "+ Add New" });
    addNew.focus();
    press("+ Add New");
    const header = container.querySelector("header")!;
    const section = container.querySelector("section")!;
    expect(header.hasAttribute("inert")).toBe(true);
    expect(section.hasAttribute("inert")).toBe(true);
    expect(document.activeElement).toBe(fieldControl("Code"));

    const create = screen.getByRole("button", { name: "Create" });
    create.focus();
    fireEvent.keyDown(create, { key: "Tab" });
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Close" }));
    fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(create);

    press("Cancel");
    expect(header.hasAttribute("inert")).toBe(false);
    expect(section.hasAttribute("inert")).toBe(false);
    await waitFor(() => expect(document.activeElement).toBe(addNew));
  });
});
