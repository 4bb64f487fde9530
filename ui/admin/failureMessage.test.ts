import { expect, it } from "vitest";
import { HttpError } from "../../service";
import { failureMessage } from "./failureMessage";

it.each([
  ["an HttpError's message", new HttpError("Code already exists", 409, {}), "Code already exists"],
  ["an HttpError's empty message, empty", new HttpError("", 409, { message: "" }), ""],
  ["a transport failure's own text", new TypeError("Failed to fetch"), "Failed to fetch"],
  [
    "a time-out's text",
    new DOMException("The operation was aborted.", "AbortError"),
    "The operation was aborted.",
  ],
  ["an error made without a message, the fallback", new Error(), "Delete failed"],
  ["a thrown text, the fallback", "boom", "Delete failed"],
  ["a thrown nothing, the fallback", undefined, "Delete failed"],
])("gives %s", (_, failure, text) => {
  expect(failureMessage(failure, "Delete failed")).toBe(text);
});
