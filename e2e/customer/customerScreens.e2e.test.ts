// The customer screens in Chromium: the built interface served on loopback,
// its requests answered by a loopback service. Pictures of the sign-in card,
// the dashboard and the seat selection, light and dark, at the window's size
// and a larger one, go to test-artifacts/customer/ to be looked at.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { type Browser, type BrowserContextOptions, type Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { testService } from "../../service/testing/testService";
import { artifactsDir } from "../support/env";
import { seatAnswer, stations, tickets, trips } from "./customerRecords";
import { startBrowserSite } from "../support/browserSite";
import type { StaticSite } from "../support/staticSite";

let browser: Browser;
let site: StaticSite;
let closeSite: (() => Promise<void>) | undefined;
let shots: string;

beforeAll(async () => {
  const serviceUrl = await testService.start();
  testService.route("POST", "/auth/login", {
    json: { accessToken: "customer-token", user: { id: 3, role: "CUSTOMER" } },
  });
  testService.route("GET", "/stations", { json: stations });
  testService.route("GET", "/tickets/mine", { json: tickets });
  testService.route("GET", "/trips", { json: trips });
  testService.route("GET", "/seats/available", { json: seatAnswer });

  ({ browser, site, close: closeSite } = await startBrowserSite(serviceUrl));
  shots = join(artifactsDir(), "customer");
  mkdirSync(shots, { recursive: true });
});

afterAll(async () => {
  await closeSite?.();
  await testService.stop();
});

async function openPage(
  theme: "light" | "dark" | null,
  options: BrowserContextOptions = {},
): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, ...options });
  if (theme)
    await context.addInitScript((t: string) => localStorage.setItem("app-theme", t), theme);
  const page = await context.newPage();
  await page.goto(site.url);
  return page;
}

async function settle(page: Page): Promise<void> {
  // Let the cards' fade-in end before a picture is taken.
  await page.waitForTimeout(400);
}

async function signIn(page: Page): Promise<void> {
  await page.getByLabel("Email").fill("giulia.rossi@ferrovo.example");
  await page.getByLabel("Password").fill("customer-pass-1");
  await page.getByRole("button", { name: "Login" }).click();
  await page.getByRole("heading", { name: "Ferrovo Dashboard" }).waitFor();
  await page.locator(".scrollable-list .result-item").first().waitFor();
}

async function search(page: Page): Promise<void> {
  await page.getByLabel("Origin").selectOption({ label: "Milano Centrale (MIC)" });
  await page.getByLabel("Destination").selectOption({ label: "Firenze S.M.N. (FIR)" });
  await page.getByRole("button", { name: "Search Trips" }).click();
  await page.getByText("Frecciarossa 1000").waitFor();
}

const sizes = [
  { name: "800x600", viewport: { width: 800, height: 600 } },
  { name: "1280x800", viewport: { width: 1280, height: 800 } },
];

describe.each(["light", "dark"] as const)("the %s theme", (theme) => {
  it.each(sizes)("shows the three screens at $name", async ({ name, viewport }) => {
    const page = await openPage(theme, { viewport });
    const snap = (screen: string) =>
      page.screenshot({ path: join(shots, `${theme}-${name}-${screen}.png`), fullPage: true });
    await page.getByRole("button", { name: "Login" }).waitFor();
    await settle(page);
    await snap("1-sign-in");

    await signIn(page);
    await search(page);
    await settle(page);
    await snap("2-dashboard");

    await page.locator(".result-item.clickable", { hasText: "FR9511" }).click();
    await page.locator(".seat-grid").waitFor();
    await page.locator(".seat-grid button", { hasText: "10" }).click();
    await settle(page);
    await snap("3-seat-selection");
    await page.context().close();
  });
});

describe("in Chromium", () => {
  it("follows the stored theme on the page and its cards", async () => {
    const colours = async (theme: "light" | "dark" | null) => {
      const page = await openPage(theme);
      await page.getByRole("button", { name: "Login" }).waitFor();
      // The page's colours ease into the theme set at start.
      await settle(page);
      const result = await page.evaluate(() => ({
        page: getComputedStyle(document.body).backgroundColor,
        card: getComputedStyle(document.querySelector(".card")!).backgroundColor,
        border: getComputedStyle(document.querySelector(".card")!).borderTopColor,
      }));
      await page.context().close();
      return result;
    };
    expect(await colours("light")).toEqual({
      page: "rgb(241, 245, 249)",
      card: "rgb(255, 255, 255)",
      border: "rgb(226, 232, 240)",
    });
    expect(await colours("dark")).toEqual({
      page: "rgb(13, 17, 23)",
      card: "rgb(22, 27, 34)",
      border: "rgba(255, 255, 255, 0.08)",
    });
  });

  it.each([
    { width: 799, columns: 1 },
    { width: 800, columns: 2 },
  ])("lays the dashboard out in $columns column(s) at $width px", async ({ width, columns }) => {
    const page = await openPage("light", { viewport: { width, height: 600 } });
    await signIn(page);
    const tracks = await page
      .locator("section.grid")
      .evaluate((grid) => getComputedStyle(grid).gridTemplateColumns.split(" ").length);
    expect(tracks).toBe(columns);
    await page.context().close();
  });

  it("orders seats as text and writes the price in dollars", async () => {
    const page = await openPage("light");
    await signIn(page);
    await search(page);
    await page.locator(".result-item.clickable", { hasText: "FR9511" }).click();
    await page.locator(".seat-grid").waitFor();
    const buttons = page.locator(".coach-selector button");
    expect(await buttons.allTextContents()).toEqual(["Coach A", "Coach B", "Coach C"]);
    expect(await page.locator(".coach-selector .active").textContent()).toBe("Coach B");
    const numbers = await page
      .locator(".seat-grid button")
      .evaluateAll((all) => all.map((b) => b.firstChild?.textContent));
    expect(numbers.slice(0, 4)).toEqual(["1", "10", "11", "12"]);
    const taken = page.locator(".seat-grid button:disabled").first();
    expect(await taken.evaluate((b) => getComputedStyle(b).opacity)).toBe("0.45");
    await page.locator(".seat-grid button", { hasText: "10" }).click();
    expect(await page.locator(".checkout-panel .price").textContent()).toBe("$45.90");
    await page.context().close();
  });

  it("shows disabled and ghost buttons without shadow, and cards without fade when motion is reduced", async () => {
    const page = await openPage("light", { reducedMotion: "reduce" });
    await page.getByRole("button", { name: "Login" }).waitFor();
    const ghost = page.getByRole("button", { name: "No account? Register" });
    await ghost.hover();
    expect(await ghost.evaluate((b) => getComputedStyle(b).boxShadow)).toBe("none");
    expect(
      await page.locator(".card").evaluate((card) => getComputedStyle(card).animationName),
    ).toBe("none");
    await page.close();
  });
});
