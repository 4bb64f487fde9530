import { parseInstant } from "./parseInstant";

const two = (n: number) => String(n).padStart(2, "0");

/** HH:MM DD/MM/YYYY in local time; a text that is not a readable date is shown as it came. */
export function formatCellDate(text: string): string {
  const date = parseInstant(text);
  if (!date) return text;
  return (
    `${two(date.getHours())}:${two(date.getMinutes())} ` +
    `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()}`
  );
}
