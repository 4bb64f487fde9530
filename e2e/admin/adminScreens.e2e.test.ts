// The administration screens in Chromium: the built interface served on
// loopback, signed in as a manager, its requests answered by a loopback service.
// Screenshots of every tab, the editor and the confirmation, light and dark, go
// to test-artifacts/admin/ to be looked at.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { type Browser, type Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { testService } from "../../service/testing/testService";
import { artifactsDir } from "../support/env";
import { demoRecords } from "./demoRecords";
import { startBrowserSite } from "../support/browserSite";
import type { StaticSite } from "../support/staticSite";

const TABS = ["Stations", "Trains & Coaches", "Schedule Trips", "Users", "Revenue Reports"];

let browser: Browser;
let site: StaticSite;
let closeSite: (() => Promise<void>) | undefined;
let shots: string;

beforeAll(async () => {
  const serviceUrl = await testService.start();
  for (const [path, records] of Object.entries(demoRecords)) {
    testService.route("GET", path, { json: records });
  }
  testService.route("PUT", "/trips/11", { json: {} });
  testService.route("DELETE", "/users/12", { status: 409, json: { message: "User has tickets" } });

  ({ browser, site, close: closeSite } = await startBrowserSite(serviceUrl));
  shots = join(artifactsDir(), "admin");
  mkdirSync(shots, { recursive: true });
});

afterAll(async () => {
  await closeSite?.();
  await testService.stop();
});

/** A manager's window of 800 by 600 in the given theme, the token held by a stand-in host bridge. */
async function openDashboard(theme: "light" | "dark"): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.addInitScript((theme: string) => {
    localStorage.setItem("USER_ROLE", "MANAGER");
    localStorage.setItem("app-theme", theme);
    let token: string | null = "manager-token";
    const ferrovo = {
      postMessage: async (message: { op: string; value?: string }) => {
        if (message.op === "credential.get") return token;
        token = message.op === "credential.set" ? (message.value ?? null) : null;
        return null;
      },
    };
    Object.assign(window, { webkit: { messageHandlers: { ferrovo } } });
  }, theme);
  const page = await context.newPage();
  await page.goto(site.url);
  await page.getByRole("heading", { name: "Admin Dashboard" }).waitFor();
  await waitForTable(page);
  return page;
}

async function waitForTable(page: Page): Promise<void> {
  await page.locator("table").waitFor();
  // Let the cards' fade-in end before a picture is taken.
  await page.waitForTimeout(400);
}

async function snap(page: Page, name: string): Promise<void> {
  await page.screenshot({ path: join(shots, `${name}.png`) });
}

describe.each(["light", "dark"] as const)("the %s theme", (theme) => {
  it("shows every tab", async () => {
    const page = await openDashboard(theme);
    for (const [index, label] of TABS.entries()) {
      await page.getByRole("button", { name: label, exact: true }).click();
      await expect.poll(() => page.locator("h2").textContent()).toBe(label);
      await waitForTable(page);
      // Wide tables scroll inside the card; the window itself never scrolls sideways.
      const overflow = await page.evaluate(
        () => document.documentElement.scrollWidth - document.documentElement.clientWidth,
      );
      expect(overflow).toBe(0);
      await snap(page, `${theme}-${index + 1}-${label.split(" ")[0]!.toLowerCase()}`);
    }
    await page.context().close();
  });

  it("shows the editor and the confirmation over the dashboard", async () => {
    const page = await openDashboard(theme);
    await page.getByRole("button", { name: "Schedule Trips" }).click();
    await waitForTable(page);
    await page.getByRole("button", { name: "Edit" }).first().click();
    await page.getByRole("dialog").waitFor();
    await page.waitForTimeout(400);
    await snap(page, `${theme}-6-trip-editor`);
    await page.getByRole("button", { name: "Save Changes" }).click();
    await page.getByText("✓ Updated successfully!").waitFor();
    await waitForTable(page);
    await snap(page, `${theme}-7-notice`);

    await page.getByRole("button", { name: "Users" }).click();
    await waitForTable(page);
    await page.getByRole("button", { name: "+ Add New" }).click();
    await page.waitForTimeout(400);
    await snap(page, `${theme}-8-user-editor`);
    await page.getByRole("button", { name: "Cancel" }).click();

    await page.getByRole("button", { name: "Delete" }).nth(1).click();
    await page.waitForTimeout(400);
    await snap(page, `${theme}-9-delete-confirmation`);
    await page.getByRole("dialog").getByRole("button", { name: "Delete" }).click();
    await page.getByText("✕ User has tickets").waitFor();
    await snap(page, `${theme}-10-delete-refused`);
    await page.context().close();
  });
});

describe("in the browser", () => {
  it("formats money and dates with the browser's own locale data", async () => {
    const page = await openDashboard("light");
    await page.getByRole("button", { name: "Revenue Reports" }).click();
    await waitForTable(page);
    const cells = await page.locator("tbody tr").first().locator("td").allTextContents();
    expect(cells).toEqual(["1", "SE1", "Thống Nhất", "1284", "1.234.567,89đ", "87.46%"]);
    await page.context().close();
  });

  it("keeps pointer and keyboard inside an open dialog", async () => {
    const page = await openDashboard("light");
    testService.requests.length = 0;
    await page.getByRole("button", { name: "+ Add New" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.waitFor();
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute("placeholder")))
      .toBe("HAN");

    // Twenty Tabs forward and back never leave the panel.
    for (const key of ["Tab", "Shift+Tab"]) {
      for (let i = 0; i < 20; i++) {
        await page.keyboard.press(key);
        const inside = await page.evaluate(() =>
          document.querySelector("[role=dialog]")!.contains(document.activeElement),
        );
        expect(inside).toBe(true);
      }
    }
    await page.keyboard.press("Escape");
    await page.keyboard.press("Enter");
    expect(await dialog.isVisible()).toBe(true);
    // A click where the Trains tab lies lands on the backdrop: it closes the
    // editor, and the tab behind it is not pressed.
    const trainsTab = await page.getByRole("button", { name: "Trains & Coaches" }).boundingBox();
    await page.mouse.click(trainsTab!.x + 20, trainsTab!.y + 10);
    await dialog.waitFor({ state: "detached" });
    expect(await page.locator("h2").textContent()).toBe("Stations");
    expect(testService.requests.some((r) => r.path === "/trains")).toBe(false);
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.textContent))
      .toBe("+ Add New");
    await page.context().close();
  });
});
