import { ServiceClient } from "./ServiceClient";
import { sessionStore } from "./SessionStore";

/** The program's one client; the token is read from the session at each request, never kept. */
export const serviceClient = new ServiceClient({
  baseUrl: __FERROVO_SERVICE_URL__,
  timeoutMs: 10000,
  getAccessToken: () => sessionStore.readToken(),
});
