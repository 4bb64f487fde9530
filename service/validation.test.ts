import { describe, expect, it } from "vitest";
import { validateEmail, validateFullName, validatePassword } from "./validation";

const EMAIL_MESSAGE = "Please enter a valid email address";

describe("validateEmail", () => {
  it.each([
    ["ann@example.com", true],
    ["ANN@EXAMPLE.COM", true],
    ["a@b.c", true],
    ["a@.b.c", true], // a full stop may open the host part when another follows
    ["a@b..c", true],
    ["first.last+tag@mail.example.co.uk", true],
    ["nguyễn@hà.vn", true],
    ["ann@localhost", false], // the e-mail input kind accepts this; we do not
    ["a@b.", false],
    ["a@.b", false],
    ["@b.c", false],
    ["a@", false],
    ["a@@b.c", false],
    ["a@b@c.d", false],
    [" a@b.c", false],
    ["a@b.c ", false],
    ["a b@c.d", false],
    ["a@b.c\n", false],
    ["a@b.c\u00a0", false],
    ["a@b\u3000c.d", false],
    ["", false],
  ])("%j passes: %s", (text, passes) => {
    expect(validateEmail(text)).toBe(passes ? null : EMAIL_MESSAGE);
  });
});

describe("validatePassword", () => {
  const message = "Password must be at least 8 characters";
  it.each([
    ["1234567", false],
    ["12345678", true],
    ["        ", true], // untrimmed: eight spaces count
    ["abcdef🚆", true], // the emoji counts two UTF-16 units: 8
    ["abcde🚆", false],
    ["", false],
  ])("%j passes: %s", (text, passes) => {
    expect(validatePassword(text)).toBe(passes ? null : message);
  });
});

describe("validateFullName", () => {
  it.each([
    [" a ", false],
    ["  ab  ", true],
    ["ab", true],
    ["a", false],
    ["\u3000a\ufeff", false],
    ["\u00a0An\u2028", true],
    ["a\u200b", true], // a zero-width space is not white space
    ["🚆", true], // one emoji is two UTF-16 units
    ["", false],
  ])("%j passes: %s", (text, passes) => {
    expect(validateFullName(text)).toBe(passes ? null : "Full name is too short");
  });
});
