// The dialogs are modal: the dashboard behind them is inert, focus moves into
// the panel when it opens, Tab cycles within it, and focus goes back to the
// button that opened it when it closes.
import type { RefObject } from "preact";
import { useEffect, useState } from "preact/hooks";

const FOCUSABLE = 'button, input, select, textarea, a[href], [tabindex]:not([tabindex="-1"])';

function focusables(panel: HTMLElement): HTMLElement[] {
  return Array.from(panel.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
    (el) => !(el as HTMLButtonElement).disabled,
  );
}

export function useModalFocus(panelRef: RefObject<HTMLElement>): void {
  // Taken while rendering: once the dashboard turns inert its focus is gone.
  const [opener] = useState(() =>
    document.activeElement instanceof HTMLElement ? document.activeElement : null,
  );
  useEffect(() => {
    const panel = panelRef.current;
    // The first field when there is one, so typing can start at once; else the
    // first button, which in the delete confirmation is the harmless Cancel.
    if (panel) {
      const items = focusables(panel);
      (items.find((el) => el.matches("input, select, textarea")) ?? items[0] ?? panel).focus();
    }
    return () => {
      // After the commit that closes the dialog, once the dashboard is no longer inert.
      queueMicrotask(() => {
        if (opener?.isConnected) opener.focus();
      });
    };
  }, []);
}

/** Keeps Tab and Shift+Tab inside the panel; meant for the backdrop's keydown. */
export function trapTab(event: KeyboardEvent, panel: HTMLElement | null): void {
  if (event.key !== "Tab" || !panel) return;
  const items = focusables(panel);
  const active = document.activeElement;
  const first = items[0];
  const last = items[items.length - 1];
  if (!first || !last) {
    event.preventDefault();
    panel.focus();
  } else if (event.shiftKey && (active === first || !panel.contains(active))) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (active === last || !panel.contains(active))) {
    event.preventDefault();
    first.focus();
  }
}
