// The service layer as the screens see it: they never call fetch or build URLs themselves.
export * from "./ServiceClient";
export { serviceClient } from "./client";
export * from "./credentialBridge";
export * from "./SessionStore";
export * from "./validation";
export type * from "./records";
export * from "./protocol";
export * from "./resources";
export * from "./collationLocale";
export { UnexpectedAnswerError } from "./UnexpectedAnswerError";
export { trimWhiteSpace } from "./whiteSpace";
