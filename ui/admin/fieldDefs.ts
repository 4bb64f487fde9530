import type { ResourceKind } from "../../service";

export type FieldType =
  "text" | "number" | "datetime-local" | "email" | "password" | "textarea" | "select";

/** One input of the record editor. */
export interface FieldDef {
  /** The member name in the record and in the request body. */
  key: string;
  label: string;
  type: FieldType;
  /** Shows the required mark; nothing enforces it, the service decides. */
  required?: boolean;
  placeholder?: string;
  options?: readonly string[];
}

const stationFields: readonly FieldDef[] = [
  { key: "code", label: "Code", type: "text", required: true, placeholder: "HAN" },
  { key: "name", label: "Name", type: "text", required: true, placeholder: "Hà Nội" },
  { key: "phone", label: "Phone", type: "text", placeholder: "+84..." },
  { key: "address", label: "Address", type: "text" },
  { key: "description", label: "Description", type: "textarea" },
];

const trainFields: readonly FieldDef[] = [
  { key: "code", label: "Code", type: "text", required: true, placeholder: "SE1" },
  { key: "name", label: "Name", type: "text", required: true, placeholder: "Thống Nhất" },
];

const tripFields: readonly FieldDef[] = [
  { key: "code", label: "Trip Code", type: "text", required: true, placeholder: "SE1-20260501" },
  { key: "trainId", label: "Train ID", type: "number", required: true },
  { key: "departureDate", label: "Departure Date/Time", type: "datetime-local", required: true },
];

const userFields: readonly FieldDef[] = [
  { key: "email", label: "Email", type: "email", required: true },
  { key: "fullName", label: "Full Name", type: "text", required: true },
  { key: "password", label: "Password (leave blank to keep)", type: "password" },
  { key: "role", label: "Role", type: "select", required: true, options: ["CUSTOMER", "MANAGER"] },
  { key: "phone", label: "Phone", type: "text" },
  { key: "address", label: "Address", type: "text" },
];

/** The editor fields of each tab; the revenue report has none and is read-only. */
export const FIELD_DEFS: Readonly<Record<ResourceKind, readonly FieldDef[] | undefined>> = {
  stations: stationFields,
  trains: trainFields,
  trips: tripFields,
  users: userFields,
  reports: undefined,
};
