/**
 * The number with exactly `decimals` decimals, an exact half going away from zero.
 * Rounds the number's shortest decimal text, as the service wrote it, rather than
 * its binary value: 1.005 is a half here, though its double lies just below it.
 */
export function roundHalfAwayFromZero(value: number, decimals: number): string {
  if (!Number.isFinite(value)) return String(value);
  const [mantissa = "0", exponent = "0"] = String(Math.abs(value)).split("e");
  const [whole = "0", fraction = ""] = mantissa.split(".");
  let digits = whole + fraction;
  let point = whole.length + Number(exponent);
  if (point < 0) {
    digits = "0".repeat(-point) + digits;
    point = 0;
  }
  const kept = point + decimals;
  digits = digits.padEnd(kept + 1, "0");
  let scaled = BigInt(digits.slice(0, kept) || "0");
  if (digits.charAt(kept) >= "5") scaled += 1n;
  const text = scaled.toString().padStart(decimals + 1, "0");
  const fixed = decimals > 0 ? `${text.slice(0, -decimals)}.${text.slice(-decimals)}` : text;
  return value < 0 && scaled !== 0n ? `-${fixed}` : fixed;
}
