#pragma once

#include <string>
#include <string_view>

// SQL both backends run word for word. Each text ends before its WHERE clause, so the backend
// adds the conditions with its own placeholders (?1 or $1) and locks; column order is what
// RowMapping.h reads.
namespace ferrovo::store::queries {

// Columns as stationAt.
inline constexpr std::string_view kStationSelect =
    "SELECT id, code, name, phone, address, description FROM stations ";

inline constexpr std::string_view kTrainSelect = "SELECT id, code, name FROM trains ";

// Columns as coachAt; the backend adds the train condition, then kCoachGroup.
inline constexpr std::string_view kCoachSelect =
    "SELECT c.id, c.code, c.coach_index, COALESCE(MIN(s.seat_type), ''), COUNT(s.id)"
    " FROM coaches c LEFT JOIN seats s ON s.coach_id = c.id ";
inline constexpr std::string_view kCoachGroup = " GROUP BY c.id ORDER BY c.coach_index";

// Columns as routeStopAt.
inline constexpr std::string_view kRouteSelect =
    "SELECT r.stop_order, r.distance_km, r.arrival_offset_min, r.departure_offset_min,"
    " st.id, st.code, st.name"
    " FROM route_stops r JOIN stations st ON st.id = r.station_id ";

// Columns as tripAt.
inline constexpr std::string_view kTripSelect =
    "SELECT t.id, t.code, t.departure_at, tr.id, tr.code, tr.name"
    " FROM trips t JOIN trains tr ON tr.id = t.train_id ";

// Columns as TripCollector::addStop.
inline constexpr std::string_view kTripStopSelect =
    "SELECT ts.trip_id, ts.stop_order, ts.distance_km, ts.arrival_at, ts.departure_at,"
    " st.id, st.code, st.name"
    " FROM trip_stops ts JOIN stations st ON st.id = ts.station_id ";
inline constexpr std::string_view kTripStopOrder = " ORDER BY ts.trip_id, ts.stop_order";

// Columns as ticketAt.
inline constexpr std::string_view kTicketSelect =
    "SELECT tk.id, tk.user_id, tk.status, tk.price_cents, tk.booked_at, tk.canceled_at,"
    " t.id, t.code, t.departure_at, tr.id, tr.code, tr.name,"
    " fs.id, fs.code, fs.name, ds.id, ds.code, ds.name, a.departure_at, b.arrival_at,"
    " s.id, s.number, s.seat_type, c.id, c.code, c.coach_index"
    " FROM tickets tk"
    " JOIN trips t ON t.id = tk.trip_id"
    " JOIN trains tr ON tr.id = t.train_id"
    " JOIN trip_stops a ON a.trip_id = tk.trip_id AND a.stop_order = tk.from_stop"
    " JOIN stations fs ON fs.id = a.station_id"
    " JOIN trip_stops b ON b.trip_id = tk.trip_id AND b.stop_order = tk.to_stop"
    " JOIN stations ds ON ds.id = b.station_id"
    " JOIN seats s ON s.id = tk.seat_id"
    " JOIN coaches c ON c.id = s.coach_id ";

// Columns as userAt, then the password hash.
inline constexpr std::string_view kUserSelect =
    "SELECT id, email, full_name, role, phone, address, created_at, password_hash FROM users ";

// Columns as userAt.
inline constexpr std::string_view kSessionUserSelect =
    "SELECT u.id, u.email, u.full_name, u.role, u.phone, u.address, u.created_at"
    " FROM sessions se JOIN users u ON u.id = se.user_id ";

// Columns as revenueRowAt, over trips departing in [from, before), given as placeholders.
inline std::string trainRevenue(std::string_view from, std::string_view before) {
  return "WITH period_trips AS ("
         "   SELECT t.id, t.train_id, (SELECT MAX(distance_km) FROM trip_stops"
         "     WHERE trip_id = t.id) AS km"
         "   FROM trips t WHERE t.departure_at >= " +
         std::string(from) + " AND t.departure_at < " + std::string(before) +
         "),"
         " seat_counts AS ("
         "   SELECT c.train_id, COUNT(*) AS seats FROM coaches c JOIN seats s ON s.coach_id = c.id"
         "   GROUP BY c.train_id),"
         " offered AS ("
         "   SELECT p.train_id, SUM(COALESCE(p.km, 0) * COALESCE(sc.seats, 0)) AS seat_km"
         "   FROM period_trips p LEFT JOIN seat_counts sc ON sc.train_id = p.train_id"
         "   GROUP BY p.train_id),"
         " sold AS ("
         "   SELECT p.train_id, COUNT(*) AS tickets, SUM(tk.price_cents) AS revenue,"
         "     SUM(b.distance_km - a.distance_km) AS seat_km"
         "   FROM tickets tk JOIN period_trips p ON p.id = tk.trip_id"
         "   JOIN trip_stops a ON a.trip_id = tk.trip_id AND a.stop_order = tk.from_stop"
         "   JOIN trip_stops b ON b.trip_id = tk.trip_id AND b.stop_order = tk.to_stop"
         "   WHERE tk.status = 'BOOKED' GROUP BY p.train_id)"
         " SELECT tr.id, tr.code, tr.name, COALESCE(sold.tickets, 0), COALESCE(sold.revenue, 0),"
         "   COALESCE(sold.seat_km, 0), COALESCE(offered.seat_km, 0)"
         " FROM trains tr LEFT JOIN offered ON offered.train_id = tr.id"
         " LEFT JOIN sold ON sold.train_id = tr.id ORDER BY tr.id";
}

}  // namespace ferrovo::store::queries
