import { batch } from "../state/signal";
import {
  registerAccount,
  sessionStore,
  signIn,
  validateEmail,
  validateFullName,
  validatePassword,
} from "../../service";
import { loadStations, loadTickets } from "./dashboardActions";
import { failureText } from "./failureText";
import type { RootState } from "./store";

function presentToken(token: string | null | undefined): string | null {
  return typeof token === "string" && token !== "" ? token : null;
}

/** Each new session loads the stations and the tickets, whatever the role. */
function startSessionLoads(state: RootState): void {
  void loadStations(state);
  void loadTickets(state);
}

/** Reads the stored session once at start. */
export async function startRootView(state: RootState): Promise<void> {
  let stored: string | null = null;
  try {
    stored = await sessionStore.readToken();
  } catch {
    // An unreadable credential store leaves the user signed out, not facing a blank window.
  }
  const token = presentToken(stored);
  batch(() => {
    state.token.value = token;
    state.userRole.value = sessionStore.readRole();
    state.sessionKnown.value = true;
  });
  if (token) startSessionLoads(state);
}

export function switchAuthMode(state: RootState): void {
  state.authMode.value = state.authMode.value === "login" ? "register" : "login";
}

export async function submitAuthForm(state: RootState): Promise<void> {
  state.authError.value = null;
  // A mode switch while the request runs must not change what is under way.
  const mode = state.authMode.value;
  const email = state.emailText.value;
  const password = state.passwordText.value;
  const fullName = state.fullNameText.value;
  const problem =
    validateEmail(email) ??
    validatePassword(password) ??
    (mode === "register" ? validateFullName(fullName) : null);
  if (problem !== null) {
    state.authError.value = problem;
    return;
  }

  state.authBusy.value = true;
  try {
    if (mode === "login") await signIn(email, password);
    else await registerAccount(email, password, fullName);
    const token = presentToken(await sessionStore.readToken());
    batch(() => {
      state.token.value = token;
      state.userRole.value = sessionStore.readRole();
      state.emailText.value = "";
      state.passwordText.value = "";
      state.fullNameText.value = "";
    });
    if (token) startSessionLoads(state);
  } catch (failure) {
    state.authError.value = failureText(failure, "Authentication failed");
  } finally {
    state.authBusy.value = false;
  }
}

export async function logout(state: RootState): Promise<void> {
  try {
    await sessionStore.signOut();
  } catch {
    // The user asked to leave: the session ends here even if the host could not forget the token.
  }
  sessionStore.removeRole();
  // Whatever the previous user still has in flight must not reach the next one.
  for (const gate of Object.values(state.gates)) gate.dropAll();
  batch(() => {
    state.token.value = null;
    state.userRole.value = null;
    state.tripResults.value = [];
    state.ticketList.value = [];
    // The dropped requests can no longer clear their own flags.
    state.stationsLoading.value = false;
    state.ticketsLoading.value = false;
    state.searchBusy.value = false;
    state.seatsLoading.value = false;
    state.actionBusy.value = false;
  });
}
