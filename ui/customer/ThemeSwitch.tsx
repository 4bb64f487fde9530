import type { RootState } from "./store";

export function ThemeSwitch({ state }: { state: RootState }) {
  return (
    <button type="button" class="btn ghost" onClick={() => state.themeController.toggleTheme()}>
      {state.theme.value === "light" ? "Dark mode" : "Light mode"}
    </button>
  );
}
