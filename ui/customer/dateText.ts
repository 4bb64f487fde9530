// Date texts of the customer screens, always in the local time zone.

function twoDigits(n: number): string {
  return String(n).padStart(2, "0");
}

/**
 * "HH:MM:SS MM/DD/YYYY" in local time. `Date` reads a date alone as UTC
 * midnight and a date-time without offset as local time, as the service's
 * texts need; an unreadable text gives NaN in every place.
 */
export function formatDateTime(text: string): string {
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return "NaN:NaN:NaN NaN/NaN/NaN";
  const time = [date.getHours(), date.getMinutes(), date.getSeconds()].map(twoDigits).join(":");
  const day = `${twoDigits(date.getMonth() + 1)}/${twoDigits(date.getDate())}/${date.getFullYear()}`;
  return `${time} ${day}`;
}

/** The local calendar date of a moment as "YYYY-MM-DD", the date input's form. */
export function localDateString(moment: Date): string {
  return `${moment.getFullYear()}-${twoDigits(moment.getMonth() + 1)}-${twoDigits(moment.getDate())}`;
}
