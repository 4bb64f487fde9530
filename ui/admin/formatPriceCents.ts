// The one place that formats money on the administration screens.
const vietnameseAmount = new Intl.NumberFormat("vi-VN", { maximumFractionDigits: 3 });

/** Cents as a Vietnamese amount followed by "đ": 1234567 gives 12.345,67đ. */
export function formatPriceCents(cents: number): string {
  const text = vietnameseAmount.format(cents / 100).replace("\u2212", "-");
  // -0 (or a tiny negative amount rounded away) has no sign to show.
  return `${text === "-0" ? "0" : text}đ`;
}
