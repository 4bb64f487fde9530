import { describe, expect, it } from "vitest";
import { batch, computed, onStateChange, signal } from "./signal";

describe("state cells", () => {
  it("tell listeners of real changes only, once per batch, with every new value in place", () => {
    const a = signal(1);
    const b = signal("x");
    const seen: string[] = [];
    const stop = onStateChange(() => seen.push(`${a.value}${b.value}`));
    a.value = 1; // unchanged
    a.value = 2;
    batch(() => {
      a.value = 3;
      b.value = "y";
      batch(() => (b.value = "z"));
    });
    stop();
    a.value = 4;
    expect(seen).toEqual(["2x", "3z"]);
  });

  it("derive values from the cells' current contents", () => {
    const seats = signal([3, 1, 2]);
    const sorted = computed(() => [...seats.value].sort());
    expect(sorted.value).toEqual([1, 2, 3]);
    seats.value = [9, 8];
    expect(sorted.peek()).toEqual([8, 9]);
  });

  it("stay consistent when a change inside a batch throws", () => {
    const a = signal(0);
    const seen: number[] = [];
    const stop = onStateChange(() => seen.push(a.value));
    expect(() =>
      batch(() => {
        a.value = 1;
        throw new Error("boom");
      }),
    ).toThrow("boom");
    a.value = 2;
    stop();
    expect(seen).toEqual([1, 2]);
  });
});
