import { describe, expect, it } from "vitest";
import { checkServiceUrl, DEFAULT_SERVICE_URL } from "./serviceUrl";

describe("checkServiceUrl", () => {
  it.each([
    "https://booking.example.com/api",
    "https://booking.example.com:8443/api",
    "https://[2001:db8::1]/api",
    "http://127.0.0.1:8787/api",
    "http://localhost:1/api",
    "http://[::1]:65535/api",
  ])("accepts %s", (url) => {
    expect(checkServiceUrl(url)).toBe(url);
  });

  it.each([
    "http://booking.example.com/api",
    "http://10.0.0.5:8080/api",
    "http://127.0.0.1/api",
    "https://booking.example.com/api/",
    "https://booking.example.com/v1",
    "https://user@booking.example.com/api",
    "https://booking.example.com:0/api",
    "https://booking.example.com:70000/api",
    "ftp://booking.example.com/api",
    "https://booking.example.com/api?x=1",
  ])("refuses %s", (url) => {
    expect(() => checkServiceUrl(url)).toThrow(/FERROVO_SERVICE_URL/);
  });

  it("falls back to the local reference service when unset", () => {
    expect(checkServiceUrl(undefined)).toBe(DEFAULT_SERVICE_URL);
    expect(checkServiceUrl("")).toBe(DEFAULT_SERVICE_URL);
  });
});
