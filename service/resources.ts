/** The administration dashboard's tabs. */
export type ResourceKind = "stations" | "trains" | "trips" | "users" | "reports";

/** The kinds whose records are listed, created, updated and deleted at a resource path. */
export type EditableResourceKind = Exclude<ResourceKind, "reports">;

const RESOURCE_PATHS: Record<EditableResourceKind, string> = {
  stations: "/stations",
  trains: "/trains",
  trips: "/trips",
  users: "/users",
};

/** The resource path of a kind; reports have none (see revenueReportPath). */
export function resourcePath(kind: EditableResourceKind): string;
export function resourcePath(kind: ResourceKind): string | undefined;
export function resourcePath(kind: ResourceKind): string | undefined {
  return kind === "reports" ? undefined : RESOURCE_PATHS[kind];
}

/** The path of one record: the resource path, "/" and the id in decimal. */
export function recordPath(kind: EditableResourceKind, id: number): string {
  return `${RESOURCE_PATHS[kind]}/${id}`;
}

/** The revenue report for the local calendar year at `now`; the dates travel inside the path. */
export function revenueReportPath(now: Date = new Date()): string {
  const year = String(now.getFullYear()).padStart(4, "0");
  return `/reports/train-revenue?startDate=${year}-01-01&endDate=${year}-12-31`;
}
