import { describe, expect, it } from "vitest";
import { buildRequestUrl, encodeQueryComponent } from "./requestUrl";

describe("encodeQueryComponent", () => {
  it.each([
    ["letters, digits and the nine marks stay", "AZaz09-_.!~*'()", "AZaz09-_.!~*'()"],
    ["space is %20, never a plus", "a b+c", "a%20b%2Bc"],
    ["delimiters", "/?#&=%:@,;$[]", "%2F%3F%23%26%3D%25%3A%40%2C%3B%24%5B%5D"],
    ["quotes and others", '"<>\\^`{|}', "%22%3C%3E%5C%5E%60%7B%7C%7D"],
    ["UTF-8 with upper-case hex", "Hà Nội", "H%C3%A0%20N%E1%BB%99i"],
    ["a character outside the BMP", "🚆", "%F0%9F%9A%86"],
    ["a lone surrogate as U+FFFD instead of failing", "a\ud800b", "a%EF%BF%BDb"],
    ["control characters", "\t\n\u0000", "%09%0A%00"],
  ])("%s", (_case, text, encoded) => {
    expect(encodeQueryComponent(text)).toBe(encoded);
  });
});

describe("buildRequestUrl", () => {
  it.each([
    ["https://s.example/api", "/trips", undefined, "https://s.example/api/trips"],
    ["https://s.example/api/", "trips", undefined, "https://s.example/api/trips"],
    ["https://s.example/api/", "/trips", undefined, "https://s.example/api/trips"],
    ["https://s.example/api", "trips", undefined, "https://s.example/api/trips"],
    ["https://s.example/api//", "/trips", undefined, "https://s.example/api//trips"],
    ["https://s.example/api", "", undefined, "https://s.example/api/"],
    ["https://s.example/api", "/a b", undefined, "https://s.example/api/a b"],
    ["https://s.example/api", "/trips", [], "https://s.example/api/trips"],
    [
      "https://s.example/api",
      "/trips",
      [
        ["from", 1],
        ["to", 0],
        ["date", "2026-03-01"],
        ["x", ""],
        ["y", null],
        ["f", false],
      ],
      "https://s.example/api/trips?from=1&to=0&date=2026-03-01&f=false",
    ],
    [
      "https://s.example/api",
      "/x",
      [["n", 1e21]],
      "https://s.example/api/x?n=1000000000000000000000",
    ],
    ["https://s.example/api", "/x", [["n", -2.5]], "https://s.example/api/x?n=-2.5"],
    ["https://s.example/api", "/x", [["q", "   "]], "https://s.example/api/x?q=%20%20%20"],
  ] as const)("%s + %j + %j", (base, path, params, url) => {
    expect(buildRequestUrl(base, path, params)).toBe(url);
  });
});
