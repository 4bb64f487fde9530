// Steps a user takes in the program's window, in the words of its screens.
import { join } from "node:path";
import { artifactsDir } from "./env.ts";
import { windowShot } from "./processes.ts";
import type { Element, Session } from "./webdriver.ts";

export async function fieldInput(session: Session, label: string): Promise<Element> {
  const labels = await session.findAll("label.field");
  for (const candidate of labels) {
    const text = await session.execute<string>(
      "return arguments[0].firstChild && arguments[0].firstChild.textContent",
      candidate,
    );
    if (text?.trim() === label) {
      return session.execute<Element>(
        "return arguments[0].querySelector('input, select')",
        candidate,
      );
    }
  }
  throw new Error(`no field labelled ${label}`);
}

export async function fill(session: Session, label: string, value: string): Promise<void> {
  const input = await fieldInput(session, label);
  await session.clear(input);
  await session.type(input, value);
}

export async function press(session: Session, text: string): Promise<void> {
  await session.click(await session.waitForText("button", text));
}

/** Picks the option of a selection list by its visible text, as a click would. */
export async function choose(session: Session, label: string, optionText: string): Promise<void> {
  const select = await fieldInput(session, label);
  await session.execute(
    `const [select, text] = arguments;
     const option = [...select.options].find(o => o.textContent === text);
     if (!option) throw new Error('no option ' + text);
     select.value = option.value;
     select.dispatchEvent(new Event('input', { bubbles: true }));
     select.dispatchEvent(new Event('change', { bubbles: true }));`,
    select,
    optionText,
  );
}

export async function setDate(session: Session, label: string, date: string): Promise<void> {
  const input = await fieldInput(session, label);
  await session.execute(
    `const [input, value] = arguments;
     input.value = value;
     input.dispatchEvent(new Event('input', { bubbles: true }));
     input.dispatchEvent(new Event('change', { bubbles: true }));`,
    input,
    date,
  );
}

export async function heading(session: Session): Promise<string> {
  return session.text(await session.find("h1"));
}

export async function waitForHeading(session: Session, text: string, timeoutMs = 20_000) {
  return session.waitForText("h1", text, timeoutMs);
}

/** Saves the window as it looks now; `display` is the virtual display it is on. */
export async function snap(display: string, name: string): Promise<void> {
  await windowShot(display, "Ferrovo", join(artifactsDir(), `${name}.png`));
}

export async function theme(session: Session): Promise<string | null> {
  return session.execute<string | null>(
    "return document.documentElement.getAttribute('data-theme')",
  );
}

/** The token as the page reads it through the host's credential bridge. */
export async function storedToken(session: Session): Promise<string | null> {
  return session.executeAsync<string | null>(
    `const done = arguments[arguments.length - 1];
     window.webkit.messageHandlers.ferrovo.postMessage({ op: 'credential.get' }).then(done, () => done(null));`,
  );
}
