// The page's one road to the host: the access token lives in the host's
// protected credential store, reached through the WebKit message handler
// "ferrovo". Where that handler does not exist (the page in an ordinary
// browser), an in-memory store stands in for the life of the page.

export type CredentialMessage =
  { op: "credential.get" } | { op: "credential.set"; value: string } | { op: "credential.delete" };

export interface CredentialHandler {
  postMessage(message: CredentialMessage): Promise<unknown> | unknown;
}

interface WebKitWindow {
  webkit?: { messageHandlers?: { ferrovo?: CredentialHandler } };
}

let memoryToken: string | null = null;

function memoryStandIn(message: CredentialMessage): string | null {
  if (message.op === "credential.get") return memoryToken;
  memoryToken = message.op === "credential.set" ? message.value : null;
  return null;
}

/** Looked up on every call, so the bridge is found whenever the host has installed it. */
function hostHandler(): CredentialHandler | undefined {
  return (globalThis as WebKitWindow).webkit?.messageHandlers?.ferrovo;
}

/** Whether the host's bridge serves the token (false: the in-memory stand-in does). */
export function hasHostBridge(): boolean {
  return hostHandler() !== undefined;
}

async function send(message: CredentialMessage): Promise<unknown> {
  const handler = hostHandler();
  if (!handler) return memoryStandIn(message);
  try {
    return await handler.postMessage(message);
  } catch (failure) {
    // The host rejects with a short text; screens show a failure's message, so make it one.
    if (failure instanceof Error) throw failure;
    throw new Error(String(failure));
  }
}

export const credentialBridge = {
  async get(): Promise<string | null> {
    const answer = await send({ op: "credential.get" });
    return typeof answer === "string" ? answer : null;
  },
  async set(value: string): Promise<void> {
    await send({ op: "credential.set", value });
  },
  async delete(): Promise<void> {
    await send({ op: "credential.delete" });
  },
};
