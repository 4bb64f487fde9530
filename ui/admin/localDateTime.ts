// The departure travels as a UTC instant but is edited in the datetime-local
// input, which knows no zone: both directions go through local time so that
// saving unchanged keeps the instant.
import { parseInstant } from "./parseInstant";

const two = (n: number) => String(n).padStart(2, "0");

/** The instant's local date and time as a datetime-local input value, YYYY-MM-DDTHH:MM. */
export function toDateTimeLocalValue(date: Date): string {
  const year = String(date.getFullYear()).padStart(4, "0");
  return (
    `${year}-${two(date.getMonth() + 1)}-${two(date.getDate())}` +
    `T${two(date.getHours())}:${two(date.getMinutes())}`
  );
}

/** A datetime-local value read as local time, as a UTC instant YYYY-MM-DDTHH:MM:SS.sssZ. */
export function dateTimeLocalToUtc(text: string): string {
  const date = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d+)?)?$/.test(text)
    ? parseInstant(text)
    : null;
  if (!date) throw new RangeError(`Invalid departure date/time: ${text}`);
  return date.toISOString();
}
