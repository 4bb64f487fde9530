import type { ComponentChildren, CSSProperties } from "preact";
import { useRef } from "preact/hooks";
import { dialogBackdropStyle, dialogPanelStyle } from "../style/adminStyles";
import { trapTab, useModalFocus } from "./useModalFocus";

export interface ModalBackdropProps {
  /** Called for a click on the backdrop itself, outside the panel. */
  onBackdropClick: () => void;
  panelStyle?: CSSProperties;
  labelledBy: string;
  children: ComponentChildren;
}

/** The window-covering backdrop and panel that both dialogs share. */
export function ModalBackdrop({
  onBackdropClick,
  panelStyle,
  labelledBy,
  children,
}: ModalBackdropProps) {
  const panelRef = useRef<HTMLDivElement>(null);
  // A press that began inside the panel (selecting text, say) and was released
  // outside it is not a click outside: it must not throw the typed form away.
  const pressedOnBackdrop = useRef(false);
  useModalFocus(panelRef);
  return (
    <div
      style={dialogBackdropStyle}
      onMouseDown={(e) => (pressedOnBackdrop.current = e.target === e.currentTarget)}
      onClick={(e) => {
        if (e.target === e.currentTarget && pressedOnBackdrop.current) onBackdropClick();
        pressedOnBackdrop.current = false;
      }}
      onKeyDown={(e) => trapTab(e, panelRef.current)}
    >
      <div
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        tabIndex={-1}
        style={{ ...dialogPanelStyle, outline: "none", ...panelStyle }}
      >
        {children}
      </div>
    </div>
  );
}
