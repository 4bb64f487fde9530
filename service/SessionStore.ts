import { credentialBridge } from "./credentialBridge";
import type { AuthResult } from "./records";
import { UnexpectedAnswerError } from "./UnexpectedAnswerError";

/** The role's key in the web view's persistent store (the token's lives with the host). */
export const USER_ROLE_KEY = "USER_ROLE";

export interface SessionStore {
  /** The stored access token, or null when signed out. */
  readToken(): Promise<string | null>;
  readRole(): string | null;
  /** Writes the token, then the role; nothing at all when the answer is unusable. */
  saveSession(result: AuthResult): Promise<void>;
  /** Removes the token only; the role goes with removeRole right after. */
  signOut(): Promise<void>;
  removeRole(): void;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export const sessionStore: SessionStore = {
  readToken: () => credentialBridge.get(),

  readRole: () => localStorage.getItem(USER_ROLE_KEY),

  async saveSession(result: AuthResult): Promise<void> {
    // Checked before any write: an answer without an account or a token must
    // neither sign anyone in nor leave half a session behind.
    const answer: unknown = result;
    if (!isObject(answer) || !isObject(answer.user)) throw new UnexpectedAnswerError();
    const { accessToken } = answer;
    if (typeof accessToken !== "string" || accessToken === "") throw new UnexpectedAnswerError();
    const role = answer.user.role;
    await credentialBridge.set(accessToken);
    // Without a role the customer screens apply; a previous user's role must not stay behind.
    if (typeof role === "string") localStorage.setItem(USER_ROLE_KEY, role);
    else localStorage.removeItem(USER_ROLE_KEY);
  },

  signOut: () => credentialBridge.delete(),

  removeRole: () => localStorage.removeItem(USER_ROLE_KEY),
};
