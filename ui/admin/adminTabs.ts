import type { ResourceKind } from "../../service";

export interface AdminTab {
  kind: ResourceKind;
  /** The tab's button text, the content card's heading and part of the editor's title. */
  label: string;
}

/** The dashboard's tabs, in the order of the side list. */
export const ADMIN_TABS: readonly AdminTab[] = [
  { kind: "stations", label: "Stations" },
  { kind: "trains", label: "Trains & Coaches" },
  { kind: "trips", label: "Schedule Trips" },
  { kind: "users", label: "Users" },
  { kind: "reports", label: "Revenue Reports" },
];

export function tabLabel(kind: ResourceKind): string {
  return ADMIN_TABS.find((tab) => tab.kind === kind)?.label ?? kind;
}
