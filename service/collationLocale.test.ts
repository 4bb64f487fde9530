import { describe, expect, it } from "vitest";
import { collationLocaleFor } from "./collationLocale";

describe("collationLocaleFor", () => {
  it.each([
    ["en-US", "en-US"],
    ["vi-VN", "vi-VN"],
    ["de-de", "de-DE"],
    ["C", "en"],
    ["POSIX", "en"],
    ["posix", "en"],
    ["C.UTF-8", "en"],
    ["en_US.UTF-8", "en"],
    ["", "en"],
    [undefined, "en"],
  ])("takes %j as %s", (language, locale) => {
    expect(collationLocaleFor(language)).toBe(locale);
  });

  it("orders names by language, not by code points, when the web view reports C", () => {
    const names = ["Z", "b", "Á", "10", "B", "a", "2"];
    expect(names.sort(new Intl.Collator(collationLocaleFor("C")).compare)).toEqual([
      "10",
      "2",
      "a",
      "Á",
      "b",
      "B",
      "Z",
    ]);
  });
});
