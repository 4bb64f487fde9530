// Answers can arrive after the state they were meant for has moved on (a newer
// request of the same kind, another trip opened, a sign-out). Each concern owns
// a gate; an answer is applied only while its request is still the latest one.

export class RequestGate {
  private latest = 0;

  /** Registers a new request; the returned check tells whether it is still the latest. */
  begin(): () => boolean {
    this.latest++;
    return this.track();
  }

  /** A check that holds until the next request of this concern, or until dropAll. */
  track(): () => boolean {
    const id = this.latest;
    return () => id === this.latest;
  }

  /** Makes every request started so far stale. */
  dropAll(): void {
    this.latest++;
  }
}
