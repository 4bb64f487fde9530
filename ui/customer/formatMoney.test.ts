import { expect, it } from "vitest";
import { formatPrice } from "./formatMoney";

it.each([
  [250000, "$2,500.00"],
  [5, "$0.05"],
  [0, "$0.00"],
  [-5, "-$0.05"],
  [123456789, "$1,234,567.89"],
])("writes %i cents as %s", (cents, text) => {
  expect(formatPrice(cents)).toBe(text);
});
