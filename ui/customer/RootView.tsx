import { useEffect, useState } from "preact/hooks";
import { AdminDashboard } from "../admin/AdminDashboard";
import { useStateUpdates } from "../state/signal";
import { CustomerDashboard } from "./CustomerDashboard";
import { SeatSelectionView } from "./SeatSelectionView";
import { logout, startRootView } from "./sessionActions";
import { SignInView } from "./SignInView";
import { createRootState } from "./store";

export function RootView() {
  useStateUpdates();
  // Created once, with the theme applied before the first paint.
  const [state] = useState(() => createRootState());
  useEffect(() => {
    void startRootView(state);
  }, [state]);

  // Until the stored token is known, show nothing rather than flash the sign-in card.
  if (!state.sessionKnown.value) return null;
  if (state.token.value === null) return <SignInView state={state} />;
  if (state.userRole.value === "MANAGER") {
    return <AdminDashboard onLogout={() => void logout(state)} />;
  }
  if (state.selectedTrip.value !== null) return <SeatSelectionView state={state} />;
  return <CustomerDashboard state={state} />;
}
