import { describe, expect, it } from "vitest";
import { trimWhiteSpace } from "./whiteSpace";

const WHITE_SPACE = [
  0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
  0x2006, 0x2007, 0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff,
];
// Look like space or are invisible, but are not white space here.
const NOT_WHITE_SPACE = [0x85, 0x180e, 0x200b, 0x200c, 0x200d, 0x2060, 0x1c, 0x1f];

const hex = (c: number) => "U+" + c.toString(16).toUpperCase().padStart(4, "0");

describe("trimWhiteSpace", () => {
  it.each(WHITE_SPACE.map((c) => [hex(c), c]))("removes %s at both ends", (_name, code) => {
    const ws = String.fromCharCode(code);
    expect(trimWhiteSpace(`${ws}${ws}a${ws}b${ws}`)).toBe(`a${ws}b`);
  });

  it.each(NOT_WHITE_SPACE.map((c) => [hex(c), c]))("keeps %s", (_name, code) => {
    const ch = String.fromCharCode(code);
    expect(trimWhiteSpace(` ${ch}a${ch} `)).toBe(`${ch}a${ch}`);
  });

  it.each(["", " ", "\u3000\t\ufeff"])("leaves nothing of %j", (text) => {
    expect(trimWhiteSpace(text)).toBe("");
  });
});
