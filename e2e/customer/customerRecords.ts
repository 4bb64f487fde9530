// Answers of the loopback service for the customer screens in the browser.
import type { AvailableSeat, Station, Ticket, Trip } from "../../service";

export const stations: Station[] = [
  { id: 1, code: "MIC", name: "Milano Centrale" },
  { id: 2, code: "BOL", name: "Bologna Centrale" },
  { id: 3, code: "FIR", name: "Firenze S.M.N." },
  { id: 4, code: "ROM", name: "Roma Termini" },
  { id: 5, code: "NAP", name: "Napoli Centrale" },
];

const stop = (id: number) => ({ station: stations.find((s) => s.id === id)! });

export const trips: Trip[] = [
  {
    id: 11,
    code: "FR9511",
    train: { id: 1, code: "FR", name: "Frecciarossa 1000" },
    trainId: 1,
    departureDate: "2026-05-01T06:05:00Z",
    stations: [stop(1), stop(2), stop(3), stop(4)],
  },
  {
    id: 12,
    code: "IC602",
    train: { id: 2, code: "IC", name: "Intercity Tirreno" },
    trainId: 2,
    departureDate: "2026-05-01T09:40:00Z",
    stations: [stop(1), stop(2), stop(4), stop(5)],
  },
];

function coachSeats(
  coachId: number,
  code: string,
  index: number,
  taken: number[],
): AvailableSeat[] {
  return Array.from({ length: 16 }, (_, i) => ({
    seatId: coachId * 100 + i + 1,
    coachId,
    coachCode: code,
    coachIndex: index,
    seatNumber: String(i + 1),
    seatType: i % 4 === 0 || i % 4 === 3 ? "WINDOW" : "AISLE",
    available: !taken.includes(i + 1),
  }));
}

export const seatAnswer = {
  // The answer starts with coach 2, which is therefore the coach shown first.
  seats: [
    ...coachSeats(2, "B", 2, [3, 4, 9]),
    ...coachSeats(1, "A", 1, [1, 2, 5, 6, 7]),
    ...coachSeats(3, "C", 3, []),
  ],
  priceCents: 4590,
};

export const tickets: Ticket[] = [
  {
    id: 901,
    status: "BOOKED",
    trip: { code: "FR9511" },
    fromStation: { name: "Milano Centrale" },
    toStation: { name: "Firenze S.M.N." },
    seat: { number: "12", type: "WINDOW", coach: { code: "B" } },
    bookedAt: "2026-04-20T09:30:00Z",
  },
  {
    id: 902,
    status: "CANCELED",
    trip: { code: "IC602" },
    fromStation: { name: "Bologna Centrale" },
    toStation: { name: "Napoli Centrale" },
    seat: { number: "3", type: "AISLE", coach: { code: "A" } },
    bookedAt: "2026-04-12T17:05:00Z",
  },
];
