// The one place that writes money on the customer screens.

const usDollars = new Intl.NumberFormat("en-US", { style: "currency", currency: "USD" });

/** Cents as US dollars in the en-US form: $2,500.00, -$0.05. */
export function formatPrice(cents: number): string {
  return usDollars.format(cents / 100);
}
