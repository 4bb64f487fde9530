const PAGE_LANGUAGE = "en";

/**
 * The locale for comparing names: the user's language when it is a real
 * language tag. WebKit reports "C" when LANG is unset or C, and a collator for
 * that compares by code points, so the page's own language stands in then.
 */
export function collationLocaleFor(language: string | undefined): string {
  if (!language || /^(c|posix)$/i.test(language)) return PAGE_LANGUAGE;
  try {
    return Intl.getCanonicalLocales(language)[0] ?? PAGE_LANGUAGE;
  } catch {
    return PAGE_LANGUAGE;
  }
}

export function collationLocale(): string {
  return collationLocaleFor(typeof navigator === "undefined" ? undefined : navigator.language);
}

/** Compares texts in the user's locale (the default collation of the interface's language). */
export function createNameCollator(): Intl.Collator {
  return new Intl.Collator(collationLocale());
}
