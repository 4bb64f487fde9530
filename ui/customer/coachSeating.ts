import { createNameCollator, type AvailableSeat } from "../../service";

export interface CoachEntry {
  id: number;
  code: string;
  index: number;
}

/** One entry per coach, by index; coaches with equal indexes keep the order they were met in. */
export function buildCoachList(seats: readonly AvailableSeat[]): CoachEntry[] {
  const coaches = new Map<number, CoachEntry>();
  for (const seat of seats) {
    const entry = coaches.get(seat.coachId);
    if (entry) {
      entry.code = seat.coachCode;
      entry.index = seat.coachIndex;
    } else {
      coaches.set(seat.coachId, { id: seat.coachId, code: seat.coachCode, index: seat.coachIndex });
    }
  }
  // Array sort is stable, which keeps the walk order for ties.
  return [...coaches.values()].sort((a, b) => a.index - b.index);
}

/** The coach's seats ordered by their number as text (so "10" before "2"), ties in answer order. */
export function seatsOfCoach(
  seats: readonly AvailableSeat[],
  coachId: number | "",
): AvailableSeat[] {
  const collator = createNameCollator();
  return seats
    .filter((seat) => seat.coachId === coachId)
    .sort((a, b) => collator.compare(a.seatNumber, b.seatNumber));
}
