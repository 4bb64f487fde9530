// Records of the booking service as the interface reads them. Identifiers are
// integers, money is integer cents, date-times are ISO-8601 texts. The service
// may send more members; only the ones the interface uses are named here.

export type UserRole = "CUSTOMER" | "MANAGER";

export interface Station {
  id: number;
  code: string;
  name: string;
  phone?: string;
  address?: string;
  description?: string;
}

export interface Train {
  id: number;
  code: string;
  name: string;
}

export interface TripStop {
  station?: Station;
}

export interface Trip {
  id: number;
  code: string;
  train: Train;
  trainId: number;
  departureDate: string;
  /** In route order: the first stop is where the trip starts, the last where it ends. */
  stations?: TripStop[];
  /** Added by findTrips: the first stop's station name. */
  fromStationName?: string;
  /** Added by findTrips: the last stop's station name. */
  toStationName?: string;
}

export interface AvailableSeat {
  seatId: number;
  coachId: number;
  coachCode: string;
  coachIndex: number;
  /** Always a text, also when it reads as a number. */
  seatNumber: string;
  seatType: string;
  available: boolean;
}

export interface SeatAvailability {
  seats: AvailableSeat[];
  /** The price of one ticket, the same for every seat of the answer. */
  priceCents: number;
}

export interface Ticket {
  id: number;
  /** `BOOKED`, `CANCELED` or another upper-case state word. */
  status: string;
  trip: { code: string };
  fromStation: { name: string };
  toStation: { name: string };
  seat: { number: string; type: string; coach: { code: string } };
  bookedAt: string;
}

export interface UserRecord {
  id: number;
  email: string;
  fullName: string;
  role: UserRole;
  phone: string;
  address: string;
  /** Sent only, never read. */
  password?: string;
}

export interface AuthResult {
  accessToken: string;
  user: { id: number; role: string };
}
