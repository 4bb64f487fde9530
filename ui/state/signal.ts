// The interface's state cells. Each screen tree re-renders as a whole when any
// cell changes (useStateUpdates), which for screens this small is cheaper than
// a dependency-tracking library in the script every start has to load.
import { useEffect, useState } from "preact/hooks";

export interface ReadonlySignal<T> {
  readonly value: T;
  peek(): T;
}

export interface Signal<T> extends ReadonlySignal<T> {
  value: T;
}

type Listener = () => void;

const listeners = new Set<Listener>();
let batchDepth = 0;
let changedInBatch = false;

function changed(): void {
  if (batchDepth > 0) {
    changedInBatch = true;
    return;
  }
  for (const listener of [...listeners]) listener();
}

class Cell<T> implements Signal<T> {
  constructor(private current: T) {}

  get value(): T {
    return this.current;
  }

  set value(next: T) {
    if (Object.is(next, this.current)) return;
    this.current = next;
    changed();
  }

  peek(): T {
    return this.current;
  }
}

export function signal<T>(initial: T): Signal<T> {
  return new Cell(initial);
}

/** A value derived from cells, worked out afresh at each read. */
export function computed<T>(derive: () => T): ReadonlySignal<T> {
  return {
    get value() {
      return derive();
    },
    peek: derive,
  };
}

/** Runs `change` and tells the screens once, after every cell it sets has its new value. */
export function batch<T>(change: () => T): T {
  batchDepth += 1;
  try {
    return change();
  } finally {
    batchDepth -= 1;
    if (batchDepth === 0 && changedInBatch) {
      changedInBatch = false;
      changed();
    }
  }
}

/** Calls `listener` after every change of any cell; returns the way to stop. */
export function onStateChange(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Re-renders the calling component, and so its subtree, whenever a cell changes. */
export function useStateUpdates(): void {
  const [, setTick] = useState(0);
  useEffect(() => onStateChange(() => setTick((tick) => tick + 1)), []);
}
