// The whole system as its users meet it: the real program under Xvfb, driven
// through WebKitWebDriver, against the reference booking service on loopback.
import { mkdtempSync, readdirSync, readFileSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { BookingServer } from "../support/bookingServer.ts";
import { paths } from "../support/env.ts";
import { startDisplay, type Display } from "../support/processes.ts";
import {
  choose,
  fill,
  press,
  setDate,
  snap,
  storedToken,
  theme,
  waitForHeading,
} from "../support/ui.ts";
import { WebDriverServer, type Session } from "../support/webdriver.ts";

let display: Display;
let server: BookingServer;
let driver: WebDriverServer;
let profile: string;
let driverLog = "";

const customer = {
  fullName: "Lena Marsh",
  email: `lena.${Date.now()}@example.org`,
  password: "correct horse 42",
};
let token = "";
let bookedTrain = "";
let soldBefore = 0;

async function ticketsSold(trainName: string): Promise<number> {
  const year = new Date().getFullYear();
  const managerToken = await server.signIn(
    server.accounts.manager.email,
    server.accounts.manager.password,
  );
  const rows = (await server.call(
    "GET",
    `/reports/train-revenue?startDate=${year}-01-01&endDate=${year}-12-31`,
    managerToken,
  )) as { trainName: string; ticketsSold: number }[];
  return rows.find((r) => r.trainName === trainName)?.ticketsSold ?? 0;
}

interface StationRow {
  id: number;
  name: string;
  code: string;
}

/** The travel date: tomorrow, unless that is next year (the report covers this year). */
function tomorrow(): string {
  const next = new Date(Date.now() + 24 * 3600 * 1000);
  const d = next.getFullYear() === new Date().getFullYear() ? next : new Date();
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

/** Two stations with a trip between them tomorrow, found through the service. */
async function stretchWithTrips(): Promise<{ from: StationRow; to: StationRow }> {
  const apiToken = await server.signIn(
    server.accounts.customer.email,
    server.accounts.customer.password,
  );
  const trips = (await server.call("GET", "/trips", apiToken)) as {
    stations: { station: StationRow }[];
  }[];
  const stops = trips.find((t) => t.stations.length >= 3)!.stations;
  const from = stops[1]!.station;
  const to = stops[stops.length - 1]!.station;
  const found = (await server.call(
    "GET",
    `/trips?from=${from.id}&to=${to.id}&date=${tomorrow()}`,
    apiToken,
  )) as unknown[];
  expect(found.length).toBeGreaterThan(0);
  return { from, to };
}

async function openProgram(): Promise<Session> {
  const session = await driver.newSession(paths.ferrovoAutomation);
  await session.waitFor("#root > *");
  return session;
}

/** Each road starts on the sign-in card, whatever an earlier road left behind. */
async function openSignedOut(): Promise<Session> {
  const session = await openProgram();
  const logout = (await session.findAll("button")).length
    ? await session.findByText("button", "Logout").catch(() => undefined)
    : undefined;
  if (logout) await session.click(logout);
  await session.waitForText("button", "Login");
  return session;
}

function filesUnder(dir: string): string[] {
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((e) => e.isFile())
    .map((e) => join(e.parentPath, e.name));
}

beforeAll(async () => {
  display = await startDisplay();
  server = BookingServer.seeded();
  await server.start();
  profile = mkdtempSync(join(tmpdir(), "ferrovo-e2e-profile-"));
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    DISPLAY: display.name,
    XDG_DATA_HOME: join(profile, "data"),
    XDG_CACHE_HOME: join(profile, "cache"),
    XDG_CONFIG_HOME: join(profile, "config"),
    LANG: "en_US.UTF-8",
  };
  delete env.WAYLAND_DISPLAY;
  driver = await WebDriverServer.start(env, (chunk) => (driverLog += chunk));
});

afterAll(async () => {
  driver?.stop();
  await server?.stop();
  display?.stop();
});

describe("the road of a booking", () => {
  it("registers, searches, books a seat, lists the ticket and cancels it", async () => {
    const { from, to } = await stretchWithTrips();
    const session = await openProgram();
    try {
      await session.waitForText("button", "Login");
      await snap(display.name, "01-sign-in");
      await press(session, "No account? Register");
      await fill(session, "Full name", customer.fullName);
      await fill(session, "Email", customer.email);
      await fill(session, "Password", customer.password);
      await press(session, "Create account");
      await waitForHeading(session, "Ferrovo Dashboard");

      await session.waitForText("option", `${from.name} (${from.code})`);
      await choose(session, "Origin", `${from.name} (${from.code})`);
      await choose(session, "Destination", `${to.name} (${to.code})`);
      await setDate(session, "Travel Date", tomorrow());
      const footer = await session.waitFor("footer.subtle");
      expect(await session.text(footer)).toBe(
        `Searching: ${from.name} to ${to.name} on ${tomorrow()}`,
      );
      await press(session, "Search Trips");
      const trip = await session.waitFor(".result-item.clickable");
      await snap(display.name, "02-trips");

      await session.click(trip);
      await waitForHeading(session, "Seat Selection");
      const subtitle = await session.text(await session.find(".header-actions p.subtle"));
      expect(subtitle.slice(0, subtitle.indexOf(" • "))).toBe(`${from.name} to ${to.name}`);
      await session.waitFor(".coach-btn");
      const coaches = await session.findAll(".coach-btn");
      await session.click(coaches[coaches.length - 1]!);
      const seat = (await session.findAll(".seat-btn:not([disabled])"))[0]!;
      await session.click(seat);
      const price = await session.text(await session.find(".checkout-panel .price"));
      expect(price).toMatch(/^\$\d{1,3}(,\d{3})*\.\d{2}$/);
      await snap(display.name, "03-seat-chosen");

      await press(session, "Confirm & Book");
      await waitForHeading(session, "Ferrovo Dashboard");
      const badge = await session.waitForText(".badge", "BOOKED");
      expect(await session.property(badge, "className")).toBe("badge booked");
      await snap(display.name, "04-ticket-booked");

      // The ticket really is stored by the service, for this customer, at the price shown.
      token = (await storedToken(session)) ?? "";
      expect(token).not.toBe("");
      const tickets = (await server.call("GET", "/tickets/mine", token)) as {
        status: string;
        priceCents: number;
      }[];
      expect(tickets).toHaveLength(1);
      expect(`$${(tickets[0]!.priceCents / 100).toFixed(2)}`).toBe(price.replace(/,/g, ""));

      await press(session, "Cancel Ticket");
      expect(await session.alertText()).toBe("Are you sure you want to cancel this ticket?");
      await session.acceptAlert();
      await session.waitForText(".badge", "CANCELED");
      await snap(display.name, "05-ticket-canceled");

      // A second booking stays, for the revenue report.
      await session.click(await session.waitFor(".result-item.clickable"));
      await waitForHeading(session, "Seat Selection");
      const trainHeading = await session.text(await session.find(".header-actions h2"));
      bookedTrain = trainHeading.slice(0, trainHeading.lastIndexOf(" ("));
      soldBefore = await ticketsSold(bookedTrain);
      await session.click((await session.findAll(".seat-btn:not([disabled])"))[0]!);
      await press(session, "Confirm & Book");
      await session.waitForText(".badge", "BOOKED");

      await press(session, "Dark mode");
      expect(await theme(session)).toBe("dark");
      await snap(display.name, "06-dashboard-dark");
    } finally {
      await session.close();
    }
  });

  it("comes back signed in after a restart, with the theme and the role kept", async () => {
    const session = await openProgram();
    try {
      await waitForHeading(session, "Ferrovo Dashboard");
      expect(await theme(session)).toBe("dark");
      expect(await session.execute("return localStorage.getItem('USER_ROLE')")).toBe("CUSTOMER");
      expect(await storedToken(session)).toBe(token);
      await session.waitForText(".badge", "BOOKED");
      await snap(display.name, "07-after-restart");
      await press(session, "Logout");
      await session.waitForText("button", "Login");
      expect(await storedToken(session)).toBeNull();
    } finally {
      await session.close();
    }
  });
});

describe("the road of an administration edit", () => {
  it("edits a station, deletes a record and shows the booking in the revenue report", async () => {
    const session = await openSignedOut();
    try {
      await fill(session, "Email", server.accounts.manager.email);
      await fill(session, "Password", server.accounts.manager.password);
      await press(session, "Login");
      await waitForHeading(session, "Admin Dashboard");
      await session.waitFor("tbody tr");
      await snap(display.name, "08-admin-stations");

      await session.click((await session.findAll("tbody tr button.ghost"))[0]!);
      await session.waitFor("[role=dialog]");
      const newName = `Renamed ${Date.now()}`;
      await fill(session, "Name", newName);
      await press(session, "Save Changes");
      await session.waitForText("div", "✓ Updated successfully!");
      await session.waitForText("td", newName);
      await session.waitGone("[role=dialog]");
      await snap(display.name, "09-admin-updated");

      await press(session, "+ Add New");
      await fill(session, "Code", "TMP");
      await fill(session, "Name", "Temporary Halt");
      await press(session, "Create");
      await session.waitForText("div", "✓ Created successfully!");
      await session.waitForText("td", "Temporary Halt");
      await session.waitGone("[role=dialog]");
      const rows = await session.findAll("tbody tr");
      const last = rows[rows.length - 1]!;
      const deleteButton = await session.execute<import("../support/webdriver.ts").Element>(
        "return [...arguments[0].querySelectorAll('button')].find(b => b.textContent === 'Delete')",
        last,
      );
      await session.click(deleteButton);
      await session.waitFor("[role=dialog]");
      await snap(display.name, "10-admin-delete-confirm");
      await session.click(
        await session.execute<import("../support/webdriver.ts").Element>(
          "return [...document.querySelectorAll('[role=dialog] button')].find(b => b.textContent === 'Delete')",
        ),
      );
      await session.waitForText("div", "✓ Deleted successfully!");
      await new Promise((r) => setTimeout(r, 500));
      expect(
        await session.execute("return document.body.textContent.includes('Temporary Halt')"),
      ).toBe(false);

      await press(session, "Revenue Reports");
      await session.waitFor("tbody tr");
      const sold = await session.execute<string>(
        `const heads = [...document.querySelectorAll('thead th')].map(th => th.textContent);
         const row = [...document.querySelectorAll('tbody tr')]
           .find(tr => tr.children[heads.indexOf('trainName')].textContent === arguments[0]);
         return row && row.children[heads.indexOf('ticketsSold')].textContent;`,
        bookedTrain,
      );
      expect(sold).toBe(String(soldBefore + 1));
      await snap(display.name, "11-admin-report");
      await press(session, "Logout");
    } finally {
      await session.close();
    }
  });
});

describe("refusals", () => {
  it("shows the service's message for a wrong password, and a transport failure when it is down", async () => {
    const session = await openSignedOut();
    try {
      await fill(session, "Email", customer.email);
      await fill(session, "Password", "wrong password 1");
      await press(session, "Login");
      const refusal = await session.waitFor("p.error");
      expect(await session.text(refusal)).toBe("Invalid email or password");

      await fill(session, "Password", customer.password);
      await press(session, "Login");
      await waitForHeading(session, "Ferrovo Dashboard");
      const { from, to } = await stretchWithTrips();
      await session.waitForText("option", `${from.name} (${from.code})`);
      await choose(session, "Origin", `${from.name} (${from.code})`);
      await choose(session, "Destination", `${to.name} (${to.code})`);
      await server.stop();
      await press(session, "Search Trips");
      const failure = await session.waitFor("p.error");
      const text = await session.text(failure);
      expect(text.length).toBeGreaterThan(0);
      await snap(display.name, "12-service-down");
      // Nothing froze: the theme switch still answers at once.
      await press(session, "Dark mode").catch(() => press(session, "Light mode"));
      await press(session, "Logout");
      await session.waitForText("button", "Login");
    } finally {
      await session.close();
      await server.start();
    }
  });
});

describe("the token at rest", () => {
  it("never appears in clear in the profile, the cache or anything printed", () => {
    expect(token).not.toBe("");
    for (const file of filesUnder(profile)) {
      if (statSync(file).size > 64 * 1024 * 1024) continue;
      expect(readFileSync(file).includes(token), file).toBe(false);
    }
    expect(driverLog.includes(token)).toBe(false);
    expect(server.log.includes(token)).toBe(false);
  });
});
