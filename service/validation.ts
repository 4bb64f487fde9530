import { trimWhiteSpace, WHITE_SPACE_CLASS } from "./whiteSpace";

/** Shared by the validators and by the sign-in card's input constraints. */
export const ValidationRules = Object.freeze({
  fullNameMinLength: 2,
  passwordMinLength: 8,
  // One at sign, no white space, and a full stop that is neither first nor last after the at sign.
  emailRegex: new RegExp(
    `^[^${WHITE_SPACE_CLASS}@]+@[^${WHITE_SPACE_CLASS}@]+\\.[^${WHITE_SPACE_CLASS}@]+$`,
  ),
});

// Each validator yields null when the text passes, else the message to show.
// Lengths are UTF-16 code units, as the input constraints count them.

export function validateEmail(text: string): string | null {
  return ValidationRules.emailRegex.test(text) ? null : "Please enter a valid email address";
}

export function validatePassword(text: string): string | null {
  return text.length >= ValidationRules.passwordMinLength
    ? null
    : `Password must be at least ${ValidationRules.passwordMinLength} characters`;
}

export function validateFullName(text: string): string | null {
  return trimWhiteSpace(text).length >= ValidationRules.fullNameMinLength
    ? null
    : "Full name is too short";
}
