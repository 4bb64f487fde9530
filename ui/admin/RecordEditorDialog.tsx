import type { CSSProperties } from "preact";
import { dialogCloseButtonStyle, headingRowStyle } from "../style/adminStyles";
import type { EditorMode, FormValues } from "./editorForm";
import type { FieldDef } from "./fieldDefs";
import { ModalBackdrop } from "./ModalBackdrop";

export interface RecordEditorDialogProps {
  mode: EditorMode;
  /** The current tab's label, part of the title. */
  tabLabel: string;
  fields: readonly FieldDef[];
  values: FormValues;
  saving: boolean;
  onChange: (key: string, text: string) => void;
  onClose: () => void;
  onSave: () => void;
}

const textareaStyle: CSSProperties = {
  padding: "12px 16px",
  border: "1px solid var(--input-border)",
  borderRadius: "12px",
  background: "var(--input-bg)",
  color: "var(--text-primary)",
  fontFamily: "inherit",
  fontSize: "1rem",
  resize: "vertical",
  outline: "none",
};

function FieldInput({
  field,
  value,
  onChange,
}: {
  field: FieldDef;
  value: string;
  onChange: (key: string, text: string) => void;
}) {
  if (field.type === "select") {
    return (
      <select value={value} onChange={(e) => onChange(field.key, e.currentTarget.value)}>
        {field.options?.map((option) => (
          <option key={option} value={option}>
            {option}
          </option>
        ))}
      </select>
    );
  }
  if (field.type === "textarea") {
    return (
      <textarea
        rows={3}
        placeholder={field.placeholder}
        value={value}
        style={textareaStyle}
        onInput={(e) => onChange(field.key, e.currentTarget.value)}
      />
    );
  }
  return (
    <input
      type={field.type}
      placeholder={field.placeholder}
      required={field.required}
      value={value}
      onInput={(e) => onChange(field.key, e.currentTarget.value)}
    />
  );
}

/** The form that creates or edits one record of the current tab. */
export function RecordEditorDialog(props: RecordEditorDialogProps) {
  const { mode, tabLabel, fields, values, saving, onChange, onClose, onSave } = props;
  return (
    <ModalBackdrop onBackdropClick={onClose} labelledBy="record-editor-title">
      <div style={headingRowStyle}>
        <h3 id="record-editor-title" style={{ margin: "0", fontSize: "1.2rem", fontWeight: 700 }}>
          {mode === "create" ? "Add New" : "Edit"} {tabLabel}
        </h3>
        <button type="button" aria-label="Close" style={dialogCloseButtonStyle} onClick={onClose}>
          ✕
        </button>
      </div>
      <div
        style={{
          display: "flex",
          flexDirection: "column",
          gap: "16px",
          maxHeight: "65vh",
          overflowY: "auto",
          paddingRight: "4px",
        }}
      >
        {fields.map((field) => (
          <label key={field.key} class="field">
            {field.label}
            {field.required && <span style={{ color: "#f87171" }}>*</span>}
            <FieldInput field={field} value={values[field.key] ?? ""} onChange={onChange} />
          </label>
        ))}
      </div>
      <div style={{ display: "flex", gap: "12px", marginTop: "24px", justifyContent: "flex-end" }}>
        <button type="button" class="btn ghost" disabled={saving} onClick={onClose}>
          Cancel
        </button>
        <button type="button" class="btn" disabled={saving} onClick={onSave}>
          {saving ? "Saving..." : mode === "create" ? "Create" : "Save Changes"}
        </button>
      </div>
    </ModalBackdrop>
  );
}
