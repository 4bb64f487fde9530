import { ValidationRules } from "../../service";
import { submitAuthForm, switchAuthMode } from "./sessionActions";
import type { RootState } from "./store";

export function SignInView({ state }: { state: RootState }) {
  const registering = state.authMode.value === "register";
  const busy = state.authBusy.value;
  const submitText = busy ? "Please wait..." : registering ? "Create account" : "Login";

  return (
    <main class="page auth-page">
      <section class="card auth-card">
        <h1>Ferrovo</h1>
        <p class="subtle">Book train tickets, fast.</p>
        <form
          class="stack"
          onSubmit={(event) => {
            event.preventDefault();
            void submitAuthForm(state);
          }}
        >
          {registering && (
            <label class="field">
              Full name
              <input
                type="text"
                placeholder="Your full name"
                required
                minLength={ValidationRules.fullNameMinLength}
                value={state.fullNameText.value}
                onInput={(event) => (state.fullNameText.value = event.currentTarget.value)}
              />
            </label>
          )}
          <label class="field">
            Email
            <input
              type="email"
              placeholder="jane.doe@company.com"
              required
              value={state.emailText.value}
              onInput={(event) => (state.emailText.value = event.currentTarget.value)}
            />
          </label>
          <label class="field">
            Password
            <input
              type="password"
              required
              minLength={ValidationRules.passwordMinLength}
              value={state.passwordText.value}
              onInput={(event) => (state.passwordText.value = event.currentTarget.value)}
            />
          </label>
          {state.authError.value !== null && <p class="error">{state.authError.value}</p>}
          <button type="submit" class="btn" disabled={busy}>
            {submitText}
          </button>
        </form>
        <button type="button" class="btn ghost" onClick={() => switchAuthMode(state)}>
          {registering ? "Already have account? Login" : "No account? Register"}
        </button>
      </section>
    </main>
  );
}
