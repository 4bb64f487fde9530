import { signal, type ReadonlySignal } from "../state/signal";

export type Theme = "light" | "dark";

export const THEME_STORAGE_KEY = "app-theme";

function initialTheme(): Theme {
  const stored = localStorage.getItem(THEME_STORAGE_KEY);
  if (stored === "light" || stored === "dark") return stored;
  return window.matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "light";
}

/**
 * Chooses the theme once (stored choice, else the system preference), then
 * publishes it to the styles and remembers it after every change. Writing it
 * at creation too means the preference is asked only on the very first start.
 */
export class ThemeController {
  private readonly current = signal<Theme>(initialTheme());

  constructor() {
    this.apply();
  }

  get theme(): ReadonlySignal<Theme> {
    return this.current;
  }

  toggleTheme(): void {
    this.current.value = this.current.value === "light" ? "dark" : "light";
    this.apply();
  }

  private apply(): void {
    document.documentElement.setAttribute("data-theme", this.current.value);
    localStorage.setItem(THEME_STORAGE_KEY, this.current.value);
  }
}
