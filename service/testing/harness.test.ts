import { beforeEach, expect, it } from "vitest";
import { testService } from "./testService";

beforeEach(() => testService.reset());

it("serves routes and delivers held answers in the order the test chooses", async () => {
  testService.route("GET", "/ping", { json: { ok: true } });
  const first = testService.hold("GET", "/slow");
  const second = testService.hold("GET", "/slow");
  const base = __FERROVO_SERVICE_URL__;
  const a = fetch(`${base}/slow`).then((r) => r.json());
  const b = fetch(`${base}/slow`).then((r) => r.json());
  await first.request;
  await second.request;
  second.reply({ json: 2 });
  expect(await b).toBe(2);
  first.reply({ json: 1 });
  expect(await a).toBe(1);
  expect(await (await fetch(`${base}/ping`)).json()).toEqual({ ok: true });
  expect((await fetch(`${base}/nothing`)).status).toBe(404);
});
