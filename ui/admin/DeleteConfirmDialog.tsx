import { ModalBackdrop } from "./ModalBackdrop";

export interface DeleteConfirmDialogProps {
  /** The id of the record to delete, as shown after "#". */
  recordId: unknown;
  deleting: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

/** Asks before a record is deleted; it stays until the delete has ended. */
export function DeleteConfirmDialog({
  recordId,
  deleting,
  onCancel,
  onConfirm,
}: DeleteConfirmDialogProps) {
  return (
    <ModalBackdrop
      onBackdropClick={() => !deleting && onCancel()}
      labelledBy="delete-confirm-title"
      panelStyle={{ maxWidth: "420px" }}
    >
      <h3
        id="delete-confirm-title"
        style={{ margin: "0 0 12px", fontSize: "1.1rem", fontWeight: 700 }}
      >
        Confirm Delete
      </h3>
      <p style={{ margin: "0 0 24px", color: "var(--text-secondary)", fontSize: "0.95rem" }}>
        Are you sure you want to delete record <strong>#{String(recordId)}</strong>? This action
        cannot be undone.
      </p>
      <div style={{ display: "flex", gap: "12px", justifyContent: "flex-end" }}>
        <button type="button" class="btn ghost" disabled={deleting} onClick={onCancel}>
          Cancel
        </button>
        <button
          type="button"
          class="btn"
          disabled={deleting}
          style={{ background: "#dc2626", boxShadow: "0 4px 12px rgba(220,38,38,0.3)" }}
          onClick={onConfirm}
        >
          {deleting ? "Deleting..." : "Delete"}
        </button>
      </div>
    </ModalBackdrop>
  );
}
