import type { ResourceKind } from "../../service";
import type { FieldDef } from "./fieldDefs";
import { dateTimeLocalToUtc, toDateTimeLocalValue } from "./localDateTime";
import { parseInstant } from "./parseInstant";
import { recordMembers, type AdminRecord } from "./recordColumns";

/** The editor's texts, one per field key, in field-list order. */
export type FormValues = Record<string, string>;

export type EditorMode = "create" | "edit";

/** A new record: each field at its first option, or empty. */
export function initialFormValues(fields: readonly FieldDef[]): FormValues {
  return Object.fromEntries(fields.map((field) => [field.key, field.options?.[0] ?? ""]));
}

/** The form of an existing record, with the departure in local time and no password. */
export function formValuesFromRecord(fields: readonly FieldDef[], record: AdminRecord): FormValues {
  const members = recordMembers(record);
  return Object.fromEntries(
    fields.map((field) => {
      if (field.key === "password") return [field.key, ""];
      const value = members[field.key];
      let text = value === null || value === undefined ? "" : String(value);
      if (field.type === "datetime-local" && text !== "") {
        const instant = parseInstant(text);
        if (instant) text = toDateTimeLocalValue(instant);
      }
      return [field.key, text];
    }),
  );
}

/**
 * The create or update body. Fields go as texts, empty ones as "" (the service
 * decides what is missing); the trip's train as a number and its departure as a
 * UTC instant. Throws when a stored departure could not be read.
 */
export function buildRequestBody(
  kind: ResourceKind,
  mode: EditorMode,
  fields: readonly FieldDef[],
  values: FormValues,
): Record<string, unknown> {
  const body: Record<string, unknown> = {};
  for (const field of fields) body[field.key] = values[field.key] ?? "";
  if (kind === "trips") {
    const trainId = Number(body.trainId);
    body.trainId = Number.isFinite(trainId) ? trainId : null;
    if (body.departureDate !== "")
      body.departureDate = dateTimeLocalToUtc(String(body.departureDate));
  }
  if (kind === "users" && mode === "edit" && body.password === "") delete body.password;
  return body;
}
