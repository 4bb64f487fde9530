// Inline styles shared by the administration screens. They outweigh the style
// sheet on purpose: the red buttons and the notice keep their look on hover and
// in both themes.
import type { CSSProperties } from "preact";

export const tableHeaderCellStyle: CSSProperties = {
  borderBottom: "1px solid var(--surface-border)",
  padding: "10px 12px",
  fontWeight: 600,
  fontSize: "0.8rem",
  color: "var(--text-secondary)",
  textTransform: "uppercase",
  letterSpacing: "0.5px",
};

export const tableCellStyle: CSSProperties = {
  borderBottom: "1px solid var(--surface-border)",
  padding: "10px 12px",
  maxWidth: "200px",
  overflow: "hidden",
  textOverflow: "ellipsis",
  whiteSpace: "nowrap",
};

export const dialogBackdropStyle: CSSProperties = {
  position: "fixed",
  inset: "0",
  zIndex: 9000,
  background: "rgba(0,0,0,0.6)",
  backdropFilter: "blur(6px)",
  display: "flex",
  alignItems: "center",
  justifyContent: "center",
  padding: "24px",
};

export const dialogPanelStyle: CSSProperties = {
  background: "var(--surface-bg)",
  border: "1px solid var(--surface-border)",
  borderRadius: "20px",
  padding: "32px 36px",
  width: "100%",
  maxWidth: "560px",
  boxShadow: "0 24px 64px rgba(0,0,0,0.4)",
  animation: "fadeIn 0.25s cubic-bezier(0.4, 0, 0.2, 1)",
};

export const dialogCloseButtonStyle: CSSProperties = {
  background: "none",
  border: "none",
  color: "var(--text-secondary)",
  fontSize: "1.2rem",
  cursor: "pointer",
  lineHeight: "1",
  padding: "4px",
};

export function noticeStyle(ok: boolean): CSSProperties {
  return {
    position: "fixed",
    bottom: "32px",
    right: "32px",
    zIndex: 10000,
    padding: "14px 22px",
    background: ok ? "rgba(16,185,129,0.15)" : "rgba(239,68,68,0.15)",
    border: ok ? "1px solid rgba(16,185,129,0.4)" : "1px solid rgba(239,68,68,0.4)",
    borderRadius: "12px",
    color: ok ? "#6ee7b7" : "#fca5a5",
    fontWeight: 600,
    fontSize: "0.9rem",
    backdropFilter: "blur(16px)",
    boxShadow: "0 8px 32px rgba(0,0,0,0.25)",
    animation: "fadeIn 0.3s ease",
  };
}

/** A heading with its action at the far end: the content card's and the editor's top row. */
export const headingRowStyle: CSSProperties = {
  display: "flex",
  justifyContent: "space-between",
  alignItems: "center",
  marginBottom: "24px",
};
