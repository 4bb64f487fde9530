/** A success answer whose shape the interface cannot use (no user after sign-in, trips that are no list). */
export class UnexpectedAnswerError extends Error {
  override name = "UnexpectedAnswerError";

  constructor() {
    super("Unexpected answer from the service");
  }
}
