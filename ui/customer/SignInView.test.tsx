import { fireEvent, render, screen, waitFor } from "@testing-library/preact";
import { describe, expect, it } from "vitest";
import { sessionStore, USER_ROLE_KEY } from "../../service";
import { testService } from "../../service/testing/testService";
import { RootView } from "./RootView";
import { button, outline, stations, useCustomerWorld } from "./testing/customerWorld";

useCustomerWorld();

async function renderSignIn() {
  const view = render(<RootView />);
  await screen.findByRole("button", { name: "Login" });
  return view;
}

function type(label: string, value: string): void {
  fireEvent.input(screen.getByLabelText(label), { target: { value } });
}

function field(label: string): HTMLInputElement {
  return screen.getByLabelText(label) as HTMLInputElement;
}

function form(): HTMLFormElement {
  return document.querySelector("form")!;
}

function errorText(): string | null {
  return document.querySelector("p.error")?.textContent ?? null;
}

const welcome = { json: { accessToken: "token-new", user: { id: 7, role: "CUSTOMER" } } };

describe("the sign-in card", () => {
  it("has its elements in order, with the register-only field first in register mode", async () => {
    const { container } = await renderSignIn();
    expect(outline(container.firstElementChild!, 3)).toBe(
      "main.page.auth-page[section.card.auth-card[h1 p.subtle " +
        "form.stack[label.field label.field button.btn] button.btn.ghost]]",
    );
    expect(field("Email").type).toBe("email");
    expect(field("Email").required).toBe(true);
    expect(field("Email").placeholder).toMatch(/^[^@\s]+@[^@\s]+\.[a-z]+$/);
    expect(field("Password").type).toBe("password");
    expect(field("Password").minLength).toBe(8);
    expect(field("Password").placeholder).toBe("");

    fireEvent.click(button("No account? Register"));
    const fullName = field("Full name");
    expect(fullName.placeholder).toBe("Your full name");
    expect(fullName.required).toBe(true);
    expect(fullName.minLength).toBe(2);
    const labels = [...form().querySelectorAll("label")].map((l) => l.firstChild?.textContent);
    expect(labels).toEqual(["Full name", "Email", "Password"]);
    expect(button("Create account").type).toBe("submit");
    expect(button("Already have account? Login").type).toBe("button");
  });

  it("leaves a submission to the web view's prompt while a constraint fails", async () => {
    await renderSignIn();
    fireEvent.click(button("Login"));
    await new Promise((r) => setTimeout(r, 20));
    expect(errorText()).toBeNull();
    expect(testService.requests).toEqual([]);
  });

  // Constraints are the web view's; these go straight to the form's submission
  // to show the order in which the validators speak.
  it.each([
    {
      mode: "login",
      email: "ann@rail",
      password: "short",
      fullName: "",
      message: "Please enter a valid email address",
    },
    {
      mode: "login",
      email: "ann@rail.example",
      password: "1234567",
      fullName: "",
      message: "Password must be at least 8 characters",
    },
    {
      mode: "register",
      email: "ann@rail",
      password: "1234567",
      fullName: " a ",
      message: "Please enter a valid email address",
    },
    {
      mode: "register",
      email: "ann@rail.example",
      password: "1234567",
      fullName: " a ",
      message: "Password must be at least 8 characters",
    },
    {
      mode: "register",
      email: "ann@rail.example",
      password: "        ",
      fullName: "  a",
      message: "Full name is too short",
    },
  ])("in $mode mode shows “$message” and sends nothing", async (c) => {
    await renderSignIn();
    if (c.mode === "register") fireEvent.click(button("No account? Register"));
    if (c.mode === "register") type("Full name", c.fullName);
    type("Email", c.email);
    type("Password", c.password);
    fireEvent.submit(form());
    await waitFor(() => expect(errorText()).toBe(c.message));
    expect(testService.requests).toEqual([]);
  });

  it("accepts a host without a dot in the e-mail constraint but not in the validator", async () => {
    await renderSignIn();
    type("Email", "ann@rail");
    type("Password", "password-1");
    fireEvent.click(button("Login"));
    await waitFor(() => expect(errorText()).toBe("Please enter a valid email address"));
    expect(testService.requests).toEqual([]);
  });

  it.each([
    {
      reply: { status: 401, json: { message: "Invalid email or password" } },
      shown: "Invalid email or password",
    },
    { reply: { status: 401, json: { message: "" } }, shown: "Authentication failed" },
    {
      reply: { status: 200, json: { accessToken: "t" } },
      shown: "Unexpected answer from the service",
    },
  ])("on a failed sign-in shows “$shown” and keeps the card filled", async ({ reply, shown }) => {
    await renderSignIn();
    testService.route("POST", "/auth/login", reply);
    type("Email", "ann@rail.example");
    type("Password", "password-1");
    fireEvent.click(button("Login"));
    await waitFor(() => expect(errorText()).toBe(shown));
    expect(field("Email").value).toBe("ann@rail.example");
    expect(field("Password").value).toBe("password-1");
    expect(button("Login").disabled).toBe(false);
    expect(await sessionStore.readToken()).toBeNull();
  });

  it("is busy while the request runs, with the inputs and the mode switch still usable", async () => {
    await renderSignIn();
    const login = testService.hold("POST", "/auth/login");
    testService.route("GET", "/stations", { json: stations });
    testService.route("GET", "/tickets/mine", { json: [] });
    type("Email", "ann@rail.example");
    type("Password", "password-1");
    fireEvent.click(button("Login"));
    const received = await login.request;
    expect(received.body).toEqual({ email: "ann@rail.example", password: "password-1" });
    const submit = button("Please wait...");
    expect(submit.disabled).toBe(true);
    expect(field("Email").disabled).toBe(false);
    // Switching the mode meanwhile does not turn the sign-in into a registration.
    fireEvent.click(button("No account? Register"));
    expect(button("Please wait...").disabled).toBe(true);
    login.reply(welcome);
    await screen.findByText("Ferrovo Dashboard");
    await waitFor(() => expect(screen.queryByText("Loading tickets...")).toBeNull());
    expect(testService.requests.filter((r) => r.method === "POST").map((r) => r.path)).toEqual([
      "/auth/login",
    ]);
  });

  it("registers with the texts as typed, signs in and loads with the new token", async () => {
    await renderSignIn();
    testService.route("POST", "/auth/register", welcome);
    testService.route("GET", "/stations", { json: stations });
    testService.route("GET", "/tickets/mine", { json: [] });
    fireEvent.click(button("No account? Register"));
    type("Full name", "  Ann Lee ");
    type("Email", "ann@rail.example");
    type("Password", " pass word ");
    fireEvent.click(button("Create account"));
    await screen.findByText("Ferrovo Dashboard");
    await waitFor(() => expect(screen.queryByText("Loading tickets...")).toBeNull());
    const [register, stationLoad, ticketLoad] = testService.requests;
    expect(register!.body).toEqual({
      email: "ann@rail.example",
      password: " pass word ",
      fullName: "  Ann Lee ",
    });
    expect([stationLoad!.path, ticketLoad!.path]).toEqual(["/stations", "/tickets/mine"]);
    expect(ticketLoad!.headers.authorization).toBe("Bearer token-new");
    expect(localStorage.getItem(USER_ROLE_KEY)).toBe("CUSTOMER");

    // After Logout the card keeps its mode, with the fields emptied by the sign-in.
    fireEvent.click(button("Logout"));
    await screen.findByRole("button", { name: "Create account" });
    expect([field("Full name").value, field("Email").value, field("Password").value]).toEqual([
      "",
      "",
      "",
    ]);
  });

  it("keeps the fields and the error across mode switches and sends no full name when signing in", async () => {
    await renderSignIn();
    testService.route("POST", "/auth/login", { status: 401, json: { message: "Nope" } });
    fireEvent.click(button("No account? Register"));
    type("Full name", "Ann Lee");
    fireEvent.click(button("Already have account? Login"));
    type("Email", "ann@rail.example");
    type("Password", "password-1");
    fireEvent.click(button("Login"));
    await waitFor(() => expect(errorText()).toBe("Nope"));
    expect(testService.requests[0]!.body).toEqual({
      email: "ann@rail.example",
      password: "password-1",
    });
    fireEvent.click(button("No account? Register"));
    expect(field("Full name").value).toBe("Ann Lee");
    expect(field("Email").value).toBe("ann@rail.example");
    expect(errorText()).toBe("Nope");
  });
});
