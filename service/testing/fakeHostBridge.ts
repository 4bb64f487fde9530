// A stand-in for the host's WebKit message handler "ferrovo", recording what
// the page sends. The handler's messages and answers are the host's contract.
import type { CredentialMessage } from "../credentialBridge";

export interface FakeHostBridge {
  messages: CredentialMessage[];
  stored: string | null;
  /** When set, every message is rejected with this value, as the host rejects with a short text. */
  failWith: unknown;
  remove(): void;
}

interface WebKitGlobal {
  webkit?: unknown;
}

export function installFakeHostBridge(): FakeHostBridge {
  const bridge: FakeHostBridge = {
    messages: [],
    stored: null,
    failWith: undefined,
    remove: () => delete (globalThis as WebKitGlobal).webkit,
  };
  const ferrovo = {
    postMessage(message: CredentialMessage): Promise<unknown> {
      bridge.messages.push(structuredClone(message));
      if (bridge.failWith !== undefined) return Promise.reject(bridge.failWith);
      if (message.op === "credential.get") return Promise.resolve(bridge.stored);
      bridge.stored = message.op === "credential.set" ? message.value : null;
      return Promise.resolve(null);
    },
  };
  (globalThis as WebKitGlobal).webkit = { messageHandlers: { ferrovo } };
  return bridge;
}
