// All state of the customer screens, owned by the RootView. Screens are views
// over it, so a screen left and shown again looks as it was.
import { computed, signal, type ReadonlySignal, type Signal } from "../state/signal";
import type { AvailableSeat, Station, Ticket, Trip } from "../../service";
import { buildCoachList, seatsOfCoach, type CoachEntry } from "./coachSeating";
import { localDateString } from "./dateText";
import { RequestGate } from "./requestGate";
import { ThemeController, type Theme } from "./ThemeController";

export type AuthMode = "login" | "register";

/** A station's id, or "" while none is chosen. */
export type StationChoice = number | "";

export interface RootState {
  themeController: ThemeController;
  theme: ReadonlySignal<Theme>;
  /** False until the stored token has been read at start; nothing is shown before. */
  sessionKnown: Signal<boolean>;
  token: Signal<string | null>;
  userRole: Signal<string | null>;
  authMode: Signal<AuthMode>;
  emailText: Signal<string>;
  passwordText: Signal<string>;
  fullNameText: Signal<string>;
  authError: Signal<string | null>;
  authBusy: Signal<boolean>;
  stationList: Signal<Station[]>;
  stationsLoading: Signal<boolean>;
  stationsError: Signal<string | null>;
  originId: Signal<StationChoice>;
  destinationId: Signal<StationChoice>;
  travelDate: Signal<string>;
  tripResults: Signal<Trip[]>;
  searchBusy: Signal<boolean>;
  searchError: Signal<string | null>;
  ticketList: Signal<Ticket[]>;
  ticketsLoading: Signal<boolean>;
  ticketsError: Signal<string | null>;
  selectedTrip: Signal<Trip | null>;
  seatList: Signal<AvailableSeat[]>;
  tripPriceCents: Signal<number>;
  seatsLoading: Signal<boolean>;
  seatsError: Signal<string | null>;
  selectedSeat: Signal<AvailableSeat | null>;
  activeCoachId: Signal<number | "">;
  actionBusy: Signal<boolean>;

  originStation: ReadonlySignal<Station | undefined>;
  destinationStation: ReadonlySignal<Station | undefined>;
  coachList: ReadonlySignal<CoachEntry[]>;
  coachSeats: ReadonlySignal<AvailableSeat[]>;

  /** One gate per kind of request; sign-out makes them all stale. */
  gates: {
    stations: RequestGate;
    tickets: RequestGate;
    search: RequestGate;
    seats: RequestGate;
    action: RequestGate;
  };
}

export function createRootState(now: Date = new Date()): RootState {
  const themeController = new ThemeController();
  const stationList = signal<Station[]>([]);
  const originId = signal<StationChoice>("");
  const destinationId = signal<StationChoice>("");
  const seatList = signal<AvailableSeat[]>([]);
  const activeCoachId = signal<number | "">("");
  const stationById = (id: StationChoice) => stationList.value.find((station) => station.id === id);

  return {
    themeController,
    theme: themeController.theme,
    sessionKnown: signal(false),
    token: signal(null),
    userRole: signal(null),
    authMode: signal("login"),
    emailText: signal(""),
    passwordText: signal(""),
    fullNameText: signal(""),
    authError: signal(null),
    authBusy: signal(false),
    stationList,
    stationsLoading: signal(false),
    stationsError: signal(null),
    originId,
    destinationId,
    travelDate: signal(localDateString(now)),
    tripResults: signal([]),
    searchBusy: signal(false),
    searchError: signal(null),
    ticketList: signal([]),
    ticketsLoading: signal(false),
    ticketsError: signal(null),
    selectedTrip: signal(null),
    seatList,
    tripPriceCents: signal(0),
    seatsLoading: signal(false),
    seatsError: signal(null),
    selectedSeat: signal(null),
    activeCoachId,
    actionBusy: signal(false),

    originStation: computed(() => stationById(originId.value)),
    destinationStation: computed(() => stationById(destinationId.value)),
    coachList: computed(() => buildCoachList(seatList.value)),
    coachSeats: computed(() => seatsOfCoach(seatList.value, activeCoachId.value)),

    gates: {
      stations: new RequestGate(),
      tickets: new RequestGate(),
      search: new RequestGate(),
      seats: new RequestGate(),
      action: new RequestGate(),
    },
  };
}
