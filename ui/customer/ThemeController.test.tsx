import { fireEvent, render, screen } from "@testing-library/preact";
import { describe, expect, it } from "vitest";
import { RootView } from "./RootView";
import {
  button,
  renderDashboard,
  setColourSchemePreference,
  useCustomerWorld,
} from "./testing/customerWorld";
import { THEME_STORAGE_KEY } from "./ThemeController";

useCustomerWorld();

const theme = () => document.documentElement.getAttribute("data-theme");

describe("theme", () => {
  it.each([
    { stored: "light", preference: "dark", expected: "light" },
    { stored: "dark", preference: "light", expected: "dark" },
    { stored: null, preference: "dark", expected: "dark" },
    { stored: null, preference: "light", expected: "light" },
    // Only the exact words count; anything else gives way to the preference and is overwritten.
    { stored: "Dark", preference: "light", expected: "light" },
    { stored: "Dark", preference: "dark", expected: "dark" },
    { stored: "", preference: "dark", expected: "dark" },
  ] as const)(
    "stored $stored with a $preference preference gives $expected, published and remembered",
    async ({ stored, preference, expected }) => {
      if (stored !== null) localStorage.setItem(THEME_STORAGE_KEY, stored);
      setColourSchemePreference(preference);
      render(<RootView />);
      // Set at creation, before the session is even known.
      expect(theme()).toBe(expected);
      expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe(expected);
      await screen.findByRole("button", { name: "Login" });
    },
  );

  it("switches from the dashboard and stays in force on the sign-in card", async () => {
    await renderDashboard();
    const actions = document.querySelector(".topbar-actions")!;
    expect(actions.firstElementChild!.textContent).toBe("Dark mode");

    fireEvent.click(button("Dark mode"));
    expect(theme()).toBe("dark");
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe("dark");
    expect(actions.firstElementChild!.textContent).toBe("Light mode");

    // The preference no longer matters once a choice is stored.
    setColourSchemePreference("light");
    fireEvent.click(button("Logout"));
    await screen.findByRole("button", { name: "Login" });
    expect(theme()).toBe("dark");
    expect(screen.queryByRole("button", { name: /mode$/ })).toBeNull();

    fireEvent.click(button("No account? Register"));
    expect(theme()).toBe("dark");
  });

  it("toggles back to light", async () => {
    localStorage.setItem(THEME_STORAGE_KEY, "dark");
    await renderDashboard();
    fireEvent.click(button("Light mode"));
    expect(theme()).toBe("light");
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe("light");
  });
});
