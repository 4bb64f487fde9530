/*
 * Serves the booking JSON API over httplib, handing the work to the account, catalog and booking
 * services. The constructor sets up the thread pool, limits, CORS, error answers and logging.
 * addRoutes then registers every endpoint through on(), which wraps each action with sign-in and
 * manager checks and turns any exception into a JSON reply through writeFailure. Callers construct
 * the server, call bind, then run, which blocks until stop; requestStart and logMutex are shared
 * by the pre-routing handler, the logger and logError.
 */
#include "http/ApiServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "domain/Errors.h"
#include "domain/Instant.h"
#include "http/JsonInput.h"
#include "http/JsonViews.h"
#include "store/Store.h"

namespace ferrovo::http {

// httplib listens with a backlog of 5, too short for a burst of connections; this subclass can
// reach the listening socket to widen it.
class ApiServer::Server : public httplib::Server {
 public:
  // Calls listen again on the socket bind_to_port opened, with the configured backlog; a failure
  // is only reported on stderr, and bind still succeeds.
  void widenBacklog(int backlog) {
    if (::listen(svr_sock_, backlog) != 0) std::perror("booking-server: listen backlog");
  }
};

namespace {

using domain::DomainError;
using domain::ErrorKind;
using httplib::Request;
using httplib::Response;
using Reply = ApiServer::Reply;
using Access = ApiServer::Access;

constexpr const char* kJsonType = "application/json; charset=utf-8";

// Keeps request and error log lines written from pool threads from interleaving on stderr.
std::mutex logMutex;
// Set by the pre-routing handler and read by the logger; because it is per thread, requests on
// other workers do not overwrite each other's start time.
thread_local std::chrono::steady_clock::time_point requestStart;

void writeJson(Response& res, int status, const Json& body) {
  res.status = status;
  // The replace handler puts U+FFFD in place of invalid UTF-8 in strings instead of letting dump
  // throw; -1 gives compact output.
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), kJsonType);
}

void writeMessage(Response& res, int status, const std::string& message) {
  writeJson(res, status, Json{{"message", message}});
}

// Paths go to the log with control characters blanked and a bounded length.
std::string printable(const std::string& text) {
  std::string out = text.substr(0, 200);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

void logError(const Request& req, const char* what) {
  std::lock_guard lock(logMutex);
  // Uses the same timestamp format as the request log and writes under logMutex.
  std::fprintf(stderr, "%s error in %s %s: %s\n",
               domain::formatInstant(domain::currentInstant()).c_str(), req.method.c_str(),
               printable(req.path).c_str(), what);
}

int statusOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::BadRequest:
      return 400;
    case ErrorKind::Unauthorized:
      return 401;
    case ErrorKind::Forbidden:
      return 403;
    case ErrorKind::NotFound:
      return 404;
    case ErrorKind::Conflict:
      return 409;
  }
  // Reached only for a kind value outside the listed cases.
  return 400;
}

// The one place where a failure becomes an answer.
void writeFailure(const Request& req, Response& res, std::exception_ptr failure) {
  try {
    // Rethrowing the stored exception lets the catch clauses sort it by type. Domain errors carry
    // a message meant for the client and are not logged; everything else is logged and answered
    // with a generic message, so internal text stays out of responses.
    std::rethrow_exception(failure);
  } catch (const DomainError& e) {
    writeMessage(res, statusOf(e.kind()), e.what());
    // A 401 also names the Bearer scheme that callerOf expects.
    if (e.kind() == ErrorKind::Unauthorized) res.set_header("WWW-Authenticate", "Bearer");
  } catch (const store::StoreUnavailable& e) {
    // The database is down or out of reach; the client may try again, on this or another
    // instance.
    logError(req, e.what());
    writeMessage(res, 503,
                 "The booking service cannot reach its database; please try again shortly");
    // Asks clients to wait 5 seconds before retrying.
    res.set_header("Retry-After", "5");
  } catch (const std::exception& e) {
    logError(req, e.what());
    writeMessage(res, 500, "Internal server error");
  } catch (...) {
    logError(req, "unknown failure");
    writeMessage(res, 500, "Internal server error");
  }
}

std::optional<std::string> queryValue(const Request& req, const char* name) {
  // A parameter given with an empty value counts as absent, so ?date= behaves like no date at all.
  if (!req.has_param(name)) return std::nullopt;
  std::string value = req.get_param_value(name);
  if (value.empty()) return std::nullopt;
  return value;
}

std::optional<domain::Id> positiveInteger(const std::string& text) {
  domain::Id value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse: for "12a" parsing stops before the a, " 5" and "+5" do not parse,
  // an out-of-range value sets an error, and "0" or "-3" fail the sign test.
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

domain::Id queryId(const Request& req, const char* name) {
  auto text = queryValue(req, name);
  // Missing and malformed values get different messages.
  if (!text) domain::badRequest(std::string("Query parameter ") + name + " is required");
  auto id = positiveInteger(*text);
  if (!id)
    domain::badRequest(std::string("Query parameter ") + name + " must be a positive integer");
  return *id;
}

domain::Date queryDate(const Request& req, const char* name) {
  auto text = queryValue(req, name);
  if (!text) domain::badRequest(std::string("Query parameter ") + name + " is required");
  auto date = domain::parseDate(*text);
  if (!date)
    domain::badRequest(std::string("Query parameter ") + name + " must be a YYYY-MM-DD date");
  return *date;
}

domain::Id pathId(const Request& req) {
  // matches[1] is the segment captured by the /([^/]+) pattern. Since any segment matches,
  // /api/stations/abc reaches this point and is refused with 400 rather than 404.
  auto id = positiveInteger(req.matches[1].str());
  if (!id) domain::badRequest("The id in the path must be a positive integer");
  return *id;
}

domain::StationInput stationInputFrom(const JsonBody& body) {
  return domain::StationInput{body.text("code"), body.text("name"), body.optionalText("phone"),
                              body.optionalText("address"), body.optionalText("description")};
}

domain::TrainInput trainInputFrom(const JsonBody& body) {
  // coaches and route stay nullopt when their members are absent, which keeps "not given" apart
  // from an empty list.
  domain::TrainInput input{body.text("code"), body.text("name"), std::nullopt, std::nullopt};
  if (auto coaches = body.objects("coaches")) {
    input.coaches.emplace();
    for (const JsonBody& c : *coaches)
      input.coaches->push_back({c.text("code"), c.text("seatType"), c.integer("seatCount")});
  }
  if (auto route = body.objects("route")) {
    input.route.emplace();
    for (std::size_t i = 0; i < route->size(); ++i) {
      const JsonBody& r = (*route)[i];
      // The first stop's arrival stays 0 and its departure defaults to 0. A later stop's departure
      // defaults to its arrival, so a stop arriving at 90 without departureOffsetMinutes also
      // departs at 90.
      domain::RouteStopSpec stop{r.id("stationId"), r.integer("distanceKm"), 0, 0};
      if (i == 0) {
        stop.departureOffsetMinutes = r.integer("departureOffsetMinutes", 0);
      } else {
        stop.arrivalOffsetMinutes = r.integer("arrivalOffsetMinutes");
        stop.departureOffsetMinutes =
            r.integer("departureOffsetMinutes", stop.arrivalOffsetMinutes);
      }
      input.route->push_back(stop);
    }
  }
  return input;
}

domain::TripInput tripInputFrom(const JsonBody& body) {
  return domain::TripInput{body.text("code"), body.id("trainId"), body.instant("departureDate")};
}

auth::UserFields userFieldsFrom(const JsonBody& body) {
  // role defaults to CUSTOMER when absent, and password is passed on as maybeText returns it, so
  // it may be absent.
  return auth::UserFields{body.text("email"),
                          body.text("fullName"),
                          body.maybeText("role").value_or("CUSTOMER"),
                          body.optionalText("phone"),
                          body.optionalText("address"),
                          body.maybeText("password")};
}

Reply ok(Json body) { return Reply{200, std::move(body)}; }
Reply created(Json body) { return Reply{201, std::move(body)}; }
// A 204 carries no body, so on() sets only the status.
Reply noContent() { return Reply{204, std::nullopt}; }

}  // namespace

ApiServer::ApiServer(auth::AccountService& accounts, domain::CatalogService& catalog,
                     domain::BookingService& booking, ServerSettings settings)
    : accounts_(accounts),
      catalog_(catalog),
      booking_(booking),
      settings_(settings),
      server_(std::make_unique<Server>()) {
  // Copied out so that the factory lambda, which httplib calls to make its task queue, captures a
  // number rather than this.
  std::size_t threads = settings_.threads;
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Bodies beyond this size get 413, which the error handler below turns into JSON.
  server_->set_payload_max_length(settings_.maxBodyBytes);
  server_->set_tcp_nodelay(true);
  // A connection serves at most 100 requests and is closed after 5 idle seconds.
  server_->set_keep_alive_max_count(100);
  server_->set_keep_alive_timeout(5);
  // Only SO_REUSEADDR: SO_REUSEPORT would let a second server share the port unnoticed.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  // Authentication is by bearer header, never by cookie, so any origin may call; preflights are
  // answered here for every path.
  server_->set_pre_routing_handler([](const Request& req, Response& res) {
    requestStart = std::chrono::steady_clock::now();
    std::string origin = req.get_header_value("Origin");
    // The caller's Origin is echoed back, or * is sent when there is none; Vary tells caches that
    // the answer depends on that header.
    res.set_header("Access-Control-Allow-Origin", origin.empty() ? "*" : origin);
    res.set_header("Vary", "Origin");
    // Other methods go on to routing. OPTIONS is answered here, before any route or token check,
    // because no route is registered for it.
    if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
    res.set_header("Access-Control-Allow-Headers",
                   "authorization, content-type, access-control-allow-origin");
    // Browsers may reuse this preflight answer for 600 seconds.
    res.set_header("Access-Control-Max-Age", "600");
    res.status = 204;
    return httplib::Server::HandlerResponse::Handled;
  });

  std::size_t maxBody = settings_.maxBodyBytes;
  // Answers httplib makes by itself (no route, body too large) get a JSON message too.
  server_->set_error_handler(httplib::Server::HandlerWithResponse([maxBody](const Request& req,
                                                                            Response& res) {
    // A response that already has a body, such as one written by writeFailure, is left as it is.
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    std::string message = "Request failed";
    if (res.status == 404) message = "No such endpoint: " + req.method + " " + req.path;
    if (res.status == 413)
      message = "Request body is too large (at most " + std::to_string(maxBody / 1024) + " KiB)";
    if (res.status == 400) message = "Malformed request";
    writeMessage(res, res.status, message);
    return httplib::Server::HandlerResponse::Handled;
  }));
  server_->set_exception_handler([](const Request& req, Response& res, std::exception_ptr failure) {
    // A fallback for exceptions that reach httplib directly; the wrappers built by on() already
    // catch their own.
    writeFailure(req, res, failure);
  });

  server_->set_logger([](const Request& req, const Response& res) {
    // Measured from requestStart, so it covers routing as well as the handler.
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart)
            .count();
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "%s %s %s %d %.1fms\n",
                 domain::formatInstant(domain::currentInstant()).c_str(), req.method.c_str(),
                 printable(req.path).c_str(), res.status, ms);
  });

  addRoutes();
}

ApiServer::~ApiServer() = default;

int ApiServer::bind(const std::string& host, int port) {
  // Port 0 asks for any free port and returns its number; otherwise the result is the given port
  // or -1. Both failure forms end as -1 below. bind must come before run, which listens on the
  // socket bound here.
  int bound =
      port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return -1;
  server_->widenBacklog(settings_.listenBacklog);
  return bound;
}

// Blocks, serving requests, until stop is called from another thread.
void ApiServer::run() { server_->listen_after_bind(); }

void ApiServer::stop() { server_->stop(); }

auth::Caller ApiServer::callerOf(const Request& req) {
  std::string header = req.get_header_value("Authorization");
  if (header.empty())
    throw DomainError(ErrorKind::Unauthorized, "Sign-in required: no access token was sent");
  constexpr std::string_view scheme = "bearer ";
  // The scheme "bearer " is matched case-insensitively, its space included, and the header must be
  // longer so that a token follows. "Bearer abc" passes "abc" to authenticate, while "Basic xyz"
  // or a bare "Bearer " falls through to the invalid-session 401.
  bool isBearer = header.size() > scheme.size();
  for (std::size_t i = 0; isBearer && i < scheme.size(); ++i)
    isBearer = std::tolower(static_cast<unsigned char>(header[i])) == scheme[i];
  std::optional<auth::Caller> caller;
  if (isBearer) caller = accounts_.authenticate(std::string_view(header).substr(scheme.size()));
  if (!caller)
    throw DomainError(ErrorKind::Unauthorized,
                      "Your session is invalid or has expired; please sign in again");
  return *caller;
}

void ApiServer::on(const char* method, const char* pattern, Access access, Action action) {
  // Every route runs inside this wrapper. SignedIn and Manager routes resolve the caller first,
  // and Manager routes also need isManager or get 403. Any failure, these included, goes through
  // writeFailure, so every error answer is JSON. Actions on Anyone routes receive a null caller.
  auto handler = [this, access, action = std::move(action)](const Request& req, Response& res) {
    try {
      std::optional<auth::Caller> caller;
      if (access != Access::Anyone) caller = callerOf(req);
      // caller is set here, because for any access other than Anyone, callerOf either returned or
      // threw.
      if (access == Access::Manager && !caller->isManager())
        throw DomainError(ErrorKind::Forbidden, "Only managers may do this");
      Reply reply = action(req, caller ? &*caller : nullptr);
      if (reply.body) {
        writeJson(res, reply.status, *reply.body);
      } else {
        res.status = reply.status;
      }
    } catch (...) {
      writeFailure(req, res, std::current_exception());
    }
  };
  std::string_view m = method;
  // A method string other than these four registers nothing.
  if (m == "GET") server_->Get(pattern, handler);
  if (m == "POST") server_->Post(pattern, handler);
  if (m == "PUT") server_->Put(pattern, handler);
  if (m == "DELETE") server_->Delete(pattern, handler);
}

void ApiServer::addRoutes() {
  // Captures one path segment as the id, which pathId then validates.
  constexpr const char* kId = "/([^/]+)";
  auto withId = [kId](const char* base) { return std::string(base) + kId; };

  on("GET", "/api/health", Access::Anyone, [](const Request&, const auth::Caller*) {
    return ok(Json{{"status", "ok"}});
  });

  // Accounts
  on("POST", "/api/auth/register", Access::Anyone, [this](const Request& req, const auth::Caller*) {
    JsonBody body = JsonBody::parse(req.body);
    std::string email = body.text("email");
    std::string password = body.text("password");
    std::string fullName = body.text("fullName");
    return created(toJson(accounts_.registerCustomer(email, password, fullName)));
  });
  on("POST", "/api/auth/login", Access::Anyone, [this](const Request& req, const auth::Caller*) {
    JsonBody body = JsonBody::parse(req.body);
    std::string email = body.text("email");
    std::string password = body.text("password");
    return ok(toJson(accounts_.signIn(email, password)));
  });

  // Stations
  on("GET", "/api/stations", Access::SignedIn, [this](const Request& req, const auth::Caller*) {
    // An absent q reaches findStations as an empty string.
    return ok(toJson(catalog_.findStations(req.get_param_value("q"))));
  });
  on("GET", withId("/api/stations").c_str(), Access::SignedIn,
     [this](const Request& req, const auth::Caller*) {
       return ok(toJson(catalog_.station(pathId(req))));
     });
  on("POST", "/api/stations", Access::Manager, [this](const Request& req, const auth::Caller*) {
    return created(toJson(catalog_.createStation(stationInputFrom(JsonBody::parse(req.body)))));
  });
  on("PUT", withId("/api/stations").c_str(), Access::Manager,
     [this](const Request& req, const auth::Caller*) {
       domain::Id id = pathId(req);
       return ok(toJson(catalog_.updateStation(id, stationInputFrom(JsonBody::parse(req.body)))));
     });
  on("DELETE", withId("/api/stations").c_str(), Access::Manager,
     [this](const Request& req, const auth::Caller*) {
       catalog_.deleteStation(pathId(req));
       return noContent();
     });

  // Trains
  on("GET", "/api/trains", Access::SignedIn,
     [this](const Request&, const auth::Caller*) { return ok(toJson(catalog_.trains())); });
  on("GET", withId("/api/trains").c_str(), Access::SignedIn,
     [this](const Request& req, const auth::Caller*) {
       return ok(toJson(catalog_.train(pathId(req))));
     });
  on("POST", "/api/trains", Access::Manager, [this](const Request& req, const auth::Caller*) {
    return created(toJson(catalog_.createTrain(trainInputFrom(JsonBody::parse(req.body)))));
  });
  on("PUT", withId("/api/trains").c_str(), Access::Manager,
     [this](const Request& req, const auth::Caller*) {
       domain::Id id = pathId(req);
       return ok(toJson(catalog_.updateTrain(id, trainInputFrom(JsonBody::parse(req.body)))));
     });
  on("DELETE", withId("/api/trains").c_str(), Access::Manager,
     [this](const Request& req, const auth::Caller*) {
       catalog_.deleteTrain(pathId(req));
       return noContent();
     });

  // Trips: without a query the whole schedule; with one, a search.
  on("GET", "/api/trips", Access::SignedIn, [this](const Request& req, const auth::Caller*) {
    // The full schedule is returned only when from, to and date are all absent or empty. Any one
    // of them makes this a search that needs both from and to, so a date alone gets 400.
    if (!queryValue(req, "from") && !queryValue(req, "to") && !queryValue(req, "date"))
      return ok(toJson(catalog_.trips()));
    domain::Id from = queryId(req, "from");
    domain::Id to = queryId(req, "to");
    std::optional<domain::Date> date;
    // The date is optional in a search.
    if (queryValue(req, "date")) date = queryDate(req, "date");
    return ok(toJson(booking_.searchTrips(from, to, date)));
  });
  on("GET", withId("/api/trips").c_str(), Access::SignedIn,
     [this](const Request& req, const auth::Caller*) {
       return ok(toJson(catalog_.trip(pathId(req))));
     });
  on("POST", "/api/trips", Access::Manager, [this](const Request& req, const auth::Caller*) {
    return created(toJson(catalog_.createTrip(tripInputFrom(JsonBody::parse(req.body)))));
  });
  on("PUT", withId("/api/trips").c_str(), Access::Manager,
     [this](const Request& req, const auth::Caller*) {
       domain::Id id = pathId(req);
       return ok(toJson(catalog_.updateTrip(id, tripInputFrom(JsonBody::parse(req.body)))));
     });
  on("DELETE", withId("/api/trips").c_str(), Access::Manager,
     [this](const Request& req, const auth::Caller*) {
       catalog_.deleteTrip(pathId(req));
       return noContent();
     });

  // Seats and tickets
  on("GET", "/api/seats/available", Access::SignedIn,
     [this](const Request& req, const auth::Caller*) {
       domain::Id trip = queryId(req, "tripId");
       domain::Id from = queryId(req, "from");
       domain::Id to = queryId(req, "to");
       return ok(toJson(booking_.seats(trip, from, to)));
     });
  on("POST", "/api/tickets/book", Access::SignedIn,
     [this](const Request& req, const auth::Caller* caller) {
       JsonBody body = JsonBody::parse(req.body);
       domain::Id trip = body.id("tripId");
       domain::Id seat = body.id("seatId");
       domain::Id from = body.id("fromStationId");
       domain::Id to = body.id("toStationId");
       // The ticket is booked for the signed-in user's id, not for an id taken from the body;
       // caller is non-null on SignedIn routes.
       return created(toJson(booking_.book(caller->user.id, trip, seat, from, to)));
     });
  on("POST", "/api/tickets/cancel", Access::SignedIn,
     [this](const Request& req, const auth::Caller* caller) {
       JsonBody body = JsonBody::parse(req.body);
       // The caller's id goes along with the ticket id.
       return ok(toJson(booking_.cancel(caller->user.id, body.id("ticketId"))));
     });
  on("GET", "/api/tickets/mine", Access::SignedIn,
     [this](const Request&, const auth::Caller* caller) {
       return ok(toJson(booking_.ticketsOf(caller->user.id)));
     });

  // Users
  on("GET", "/api/users", Access::Manager,
     [this](const Request&, const auth::Caller*) { return ok(toJson(accounts_.users())); });
  on("GET", withId("/api/users").c_str(), Access::Manager,
     [this](const Request& req, const auth::Caller*) {
       return ok(toJson(accounts_.user(pathId(req))));
     });
  on("POST", "/api/users", Access::Manager, [this](const Request& req, const auth::Caller*) {
    return created(toJson(accounts_.createUser(userFieldsFrom(JsonBody::parse(req.body)))));
  });
  on("PUT", withId("/api/users").c_str(), Access::Manager,
     [this](const Request& req, const auth::Caller* caller) {
       domain::Id id = pathId(req);
       // The signed-in manager is passed along with the target id and fields.
       return ok(
           toJson(accounts_.updateUser(id, userFieldsFrom(JsonBody::parse(req.body)), *caller)));
     });
  on("DELETE", withId("/api/users").c_str(), Access::Manager,
     [this](const Request& req, const auth::Caller*) {
       accounts_.deleteUser(pathId(req));
       return noContent();
     });

  // Reports
  on("GET", "/api/reports/train-revenue", Access::Manager,
     [this](const Request& req, const auth::Caller*) {
       // Both report dates are required and are handed to revenue as the first and last day of the
       // period.
       domain::Date first = queryDate(req, "startDate");
       domain::Date last = queryDate(req, "endDate");
       return ok(toJson(booking_.revenue(first, last)));
     });
}

}  // namespace ferrovo::http
