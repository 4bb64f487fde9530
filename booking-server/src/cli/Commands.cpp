/*
 * Implements the three commands. Each run function passes guarded its usage text, the option names
 * it accepts and a body, and guarded parses the arguments, prints help, or turns an exception into
 * a message and an exit status. A body first reads and checks every option, then opens the store
 * and builds a PasswordHasher and an AccountService over it; serve also builds the catalog and
 * booking services and an ApiServer. serve binds, then lets a StopOnSignal end server.run().
 * seed-demo and create-manager write through the account service and return.
 */
#include "cli/Commands.h"

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <thread>

#include "auth/AccessTokens.h"
#include "auth/AccountService.h"
#include "auth/PasswordHasher.h"
#include "cli/Arguments.h"
#include "domain/BookingService.h"
#include "domain/CatalogService.h"
#include "domain/Errors.h"
#include "domain/Timetable.h"
#include "http/ApiServer.h"
#include "seed/DemoNetwork.h"
#include "store/OpenStore.h"

namespace ferrovo::cli {

namespace {

const char* const kOverview =
    "Usage: booking-server COMMAND [OPTIONS]\n"
    "\n"
    "The Ferrovo reference booking service (HTTP/JSON under /api, stored in SQLite or\n"
    "PostgreSQL).\n"
    "\n"
    "Commands:\n"
    "  serve           serve the booking protocol\n"
    "  seed-demo       fill an empty database with a demonstration railway\n"
    "  create-manager  create a manager account (password read from standard input)\n"
    "\n"
    "Run `booking-server COMMAND --help` for a command's options.\n";

const char* const kServeUsage =
    "Usage: booking-server serve --db PATH|URI [--listen ADDRESS:PORT] [--threads N]\n"
    "                            [--db-pool N] [--token-lifetime DURATION]\n"
    "                            [--hash-cost standard|test]\n"
    "\n"
    "  --db PATH|URI             a SQLite database file, or a postgresql://USER@HOST/DB URI\n"
    "                            (password best in PGPASSWORD or ~/.pgpass); created or\n"
    "                            migrated when needed\n"
    "  --listen ADDRESS:PORT     where to listen (default 127.0.0.1:8787; port 0 picks one;\n"
    "                            IPv6 as [::1]:8787)\n"
    "  --threads N               request threads (default 32)\n"
    "  --db-pool N               PostgreSQL connections of this instance (default 8)\n"
    "  --token-lifetime DURATION how long a sign-in lasts: 30d, 12h, 90m, 3600s (default 30d)\n"
    "  --hash-cost NAME          Argon2id cost of new password hashes: standard (default;\n"
    "                            2 passes over 64 MiB) or test (minimal; test suites only)\n"
    "\n"
    "Logs one line per request to standard error. SIGINT or SIGTERM stops it.\n";

const char* const kSeedUsage =
    "Usage: booking-server seed-demo --db PATH|URI [--hash-cost standard|test]\n"
    "\n"
    "Fills an empty database with a demonstration railway: 15 stations on a north-south line\n"
    "and a coast branch, 6 trains, a trip of each train on each of the next 28 days (timetable\n"
    "in UTC+07:00), and two accounts:\n"
    "  manager@ferrovo.test   password from FERROVO_DEMO_MANAGER_PASSWORD\n"
    "  customer@ferrovo.test  password from FERROVO_DEMO_CUSTOMER_PASSWORD\n"
    "A password not set in the environment is generated and printed once to standard output.\n"
    "A database that already has stations is left unchanged.\n";

const char* const kCreateManagerUsage =
    "Usage: booking-server create-manager --db PATH|URI --email EMAIL [--name FULL_NAME]\n"
    "                                     [--hash-cost standard|test]\n"
    "\n"
    "Creates a manager account. The password (at least 8 characters) is read as one line\n"
    "from standard input, e.g.  printf '%s\\n' \"$PASSWORD\" | booking-server create-manager "
    "...\n";

// A missing option counts as "standard". A name that hashCostNamed does not know is a usage error,
// so the command exits with status 2 and prints its usage.
auth::HashCost hashCostFrom(const Arguments& args) {
  std::string name = args.getOr("hash-cost", "standard");
  auto cost = auth::hashCostNamed(name);
  if (!cost) throw UsageError("--hash-cost must be standard or test");
  // The warning is printed only for "test", before any store is opened, so it appears even when
  // the command later fails.
  if (name == "test")
    std::fprintf(stderr,
                 "booking-server: WARNING: --hash-cost test makes weak password hashes; "
                 "use it for test suites only\n");
  return *cost;
}

// A failure is told in one line, whatever the library's text looks like (libpq's runs over
// several lines).
std::string oneLine(std::string_view text) {
  // Each CR- or LF-separated piece is trimmed of spaces and tabs, and the pieces are joined with
  // "; ". For "ERROR: x\n  DETAIL: y\n" this gives "ERROR: x; DETAIL: y". Empty and blank pieces,
  // such as those between "\r\n" or after the final newline, are skipped.
  std::string line;
  std::size_t start = 0;
  // The loop runs while start <= size, so the piece after the last break is read too; start = size
  // + 1 ends it.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    std::size_t first = part.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      part = part.substr(first, part.find_last_not_of(" \t") - first + 1);
      if (!line.empty()) line += "; ";
      line += part;
    }
    start = end + 1;
  }
  return line;
}

// SQLite quietly opens a file it may not write read-only, and the service would then refuse
// every booking instead of failing at start.
void requireWritableSqliteFile(const std::string& location) {
  // PostgreSQL URIs are not files and are not checked here.
  if (store::isPostgresqlUri(location)) return;
  // The file is opened read-write only to test access and is closed straight away; O_CLOEXEC and
  // O_NOCTTY keep the probe from leaking into children or taking a terminal.
  int fd = ::open(location.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  // Any failure other than "does not exist", such as EACCES or EISDIR, stops the start with the
  // system's reason.
  if (errno != ENOENT)
    throw std::runtime_error("cannot write database " + location + ": " + std::strerror(errno));
  // For a file that does not exist yet, its folder must allow creating entries (W_OK) and entering
  // them (X_OK). A bare file name checks ".".
  std::filesystem::path folder = std::filesystem::path(location).parent_path();
  if (folder.empty()) folder = ".";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    throw std::runtime_error("cannot create database " + location + ": " + folder.string() + ": " +
                             std::strerror(errno));
}

// Runs a command body, turning its failures into a message and an exit status.
template <class Body>
int guarded(const char* usage, const std::vector<std::string>& rawArgs,
            const std::set<std::string>& options, Body&& body) {
  // Arguments is built inside the try, so refusals of the options themselves are reported like any
  // other failure.
  try {
    Arguments args(rawArgs, options);
    if (args.help()) {
      std::fputs(usage, stdout);
      return 0;
    }
    return body(args);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "booking-server: %s\n\n%s", e.what(), usage);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "booking-server: %s\n", oneLine(e.what()).c_str());
    return 1;
  }
}

std::string generatedPassword() {
  // 12 random bytes encode to 16 URL-safe base64 characters with no padding. The buffer size from
  // sodium_base64_ENCODED_LEN also makes room for the terminating NUL.
  unsigned char bytes[12];
  randombytes_buf(bytes, sizeof bytes);
  // randombytes_buf needs sodium_init to have run; runSeedDemo calls it before generating.
  char text[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(text, sizeof text, bytes, sizeof bytes,
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return text;
}

// Reads one line without echoing it when standard input is a terminal.
std::string readPasswordLine() {
  // Echo is turned off only on a terminal. Piped input is read as it stands, and no prompt is
  // written.
  bool terminal = ::isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    std::fputs("Password: ", stderr);
    ::tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  // The terminal settings are restored before the result is checked, so a failed read still puts
  // echo back.
  bool got = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The newline stands in for the one the user typed but that was not echoed.
    std::fputs("\n", stderr);
  }
  if (!got) throw std::runtime_error("no password on standard input");
  // A trailing CR from a CRLF line is removed, so "secret\r" becomes "secret".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// SIGINT and SIGTERM are taken by one thread that stops the server; every other thread keeps
// them blocked, so no request thread is ever interrupted.
class StopOnSignal {
 public:
  // The signals are blocked in the constructing thread. Threads it creates afterwards inherit that
  // mask, so it is built before server.run(). The waiter is then the only taker, through sigwait.
  explicit StopOnSignal(http::ApiServer& server) {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    // The lambda captures the server by reference, so the server must outlive this object; in
    // runServe it is declared first and therefore destroyed last.
    waiter_ = std::thread([this, &server] {
      int signal = 0;
      // sigwait returns once either signal is pending; which one arrived makes no difference.
      sigwait(&signals_, &signal);
      server.stop();
    });
  }
  // Sending the process a SIGTERM makes the signal pending, so a waiter still in sigwait returns
  // and join() can finish. This covers run() ending without a signal.
  ~StopOnSignal() {
    // Wakes the waiter if the server ended for another reason.
    ::kill(::getpid(), SIGTERM);
    waiter_.join();
  }

 private:
  // The set of blocked signals, shared by the constructor, the waiter and nothing else.
  sigset_t signals_;
  std::thread waiter_;
};

}  // namespace

const char* overviewUsage() { return kOverview; }

int runServe(const std::vector<std::string>& rawArgs) {
  return guarded(
      kServeUsage, rawArgs, {"db", "listen", "threads", "db-pool", "token-lifetime", "hash-cost"},
      [](const Arguments& args) {
        // Every option is read and range-checked before anything is opened, so a bad value fails
        // as a usage error without touching the database.
        std::string db = args.require("db");
        ListenAddress listen = parseListenAddress(args.getOr("listen", "127.0.0.1:8787"));
        // The defaults apply only when an option is absent. For example "--threads 0" falls
        // outside 1..1024 and is refused by parseCount.
        long long threads = parseCount(args.getOr("threads", "32"), "threads", 1, 1024);
        store::StoreOptions storeOptions;
        storeOptions.poolSize =
            static_cast<std::size_t>(parseCount(args.getOr("db-pool", "8"), "db-pool", 1, 256));
        std::chrono::seconds lifetime{parseDuration(args.getOr("token-lifetime", "30d"))};
        auth::HashCost cost = hashCostFrom(args);

        ::signal(SIGPIPE, SIG_IGN);
        // This runs before openStore, so a database that can only be read fails here instead of
        // being opened read-only.
        requireWritableSqliteFile(db);
        auto store = store::openStore(db, storeOptions);
        auth::PasswordHasher hasher(cost);
        auth::AccountService accounts(*store, hasher, lifetime);
        domain::CatalogService catalog(*store);
        domain::BookingService booking(*store);
        http::ServerSettings settings;
        settings.threads = static_cast<std::size_t>(threads);
        http::ApiServer server(accounts, catalog, booking, settings);

        // errno is cleared so that a value left over from an earlier call is not reported as the
        // bind failure.
        errno = 0;
        // The returned port is the one actually bound. It is used in the message below, because
        // --listen may ask for port 0.
        int port = server.bind(listen.host, listen.port);
        if (port <= 0) {
          // Only the reasons bind() gives; a name that does not resolve leaves errno unrelated.
          int reason = errno;
          bool known = reason == EADDRINUSE || reason == EACCES || reason == EADDRNOTAVAIL;
          std::fprintf(stderr, "booking-server: cannot listen on %s:%d%s%s\n", listen.host.c_str(),
                       listen.port, known ? ": " : "", known ? std::strerror(reason) : "");
          return 1;
        }
        // Told once the service is up, so that a failed start is a single line.
        std::fprintf(stderr, "booking-server: database %s\n", store::printableLocation(db).c_str());
        // A host containing ':' is an IPv6 literal and is printed in brackets, e.g. [::1]:8787.
        bool v6 = listen.host.find(':') != std::string::npos;
        std::fprintf(stderr, "booking-server: listening on http://%s%s%s:%d/api\n", v6 ? "[" : "",
                     listen.host.c_str(), v6 ? "]" : "", port);
        // The stopper lives until the body returns, so its destructor wakes and joins the waiter
        // after run() ends.
        StopOnSignal stopper(server);
        server.run();
        std::fprintf(stderr, "booking-server: stopped\n");
        return 0;
      });
}

int runSeedDemo(const std::vector<std::string>& rawArgs) {
  return guarded(kSeedUsage, rawArgs, {"db", "hash-cost"}, [](const Arguments& args) {
    std::string db = args.require("db");
    auth::HashCost cost = hashCostFrom(args);
    // Needed before generatedPassword draws random bytes.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");

    seed::DemoAccounts accounts;
    bool managerGenerated = false;
    bool customerGenerated = false;
    // An unset or empty variable leads to a generated password, and the flag records that it must
    // be printed.
    auto fromEnvironment = [](const char* name, bool& generated) {
      const char* value = std::getenv(name);
      if (value != nullptr && *value != '\0') return std::string(value);
      generated = true;
      return generatedPassword();
    };
    accounts.managerPassword = fromEnvironment("FERROVO_DEMO_MANAGER_PASSWORD", managerGenerated);
    accounts.customerPassword =
        fromEnvironment("FERROVO_DEMO_CUSTOMER_PASSWORD", customerGenerated);

    // Passwords are settled before the store is opened, so a failure in generatedPassword leaves
    // the database untouched.
    auto store = store::openStore(db);
    auth::PasswordHasher hasher(cost);
    auth::AccountService service(*store, hasher, std::chrono::hours{24});
    domain::Timetable timetable(seed::kDemoUtcOffsetMinutes);
    // Today is taken as the calendar day at the demo timetable's UTC offset, not the UTC day.
    domain::Date today = timetable.dateOf(domain::currentInstant());
    try {
      // A false result means the database already has stations. Any passwords generated on this
      // run are then never printed and were never used.
      if (!seed::seedDemoNetwork(*store, service, accounts, today, std::cerr)) {
        std::fprintf(stderr, "booking-server: %s already holds stations; nothing was seeded\n",
                     store::printableLocation(db).c_str());
        return 0;
      }
    } catch (const domain::DomainError& e) {
      // Wrapping keeps the exit status at 1 and gives the message a "seeding failed: " prefix.
      throw std::runtime_error(std::string("seeding failed: ") + e.what());
    }
    // Passwords are printed only after seeding succeeded, on standard output, and only those that
    // were generated.
    if (managerGenerated)
      std::printf("%s password: %s\n", seed::kDemoManagerEmail, accounts.managerPassword.c_str());
    if (customerGenerated)
      std::printf("%s password: %s\n", seed::kDemoCustomerEmail, accounts.customerPassword.c_str());
    std::fflush(stdout);
    return 0;
  });
}

int runCreateManager(const std::vector<std::string>& rawArgs) {
  return guarded(kCreateManagerUsage, rawArgs, {"db", "email", "name", "hash-cost"},
                 [](const Arguments& args) {
                   std::string db = args.require("db");
                   std::string email = args.require("email");
                   std::string name = args.getOr("name", "Manager");
                   auth::HashCost cost = hashCostFrom(args);
                   // The password is read before the store is opened, so a missing line fails
                   // without touching the database.
                   std::string password = readPasswordLine();

                   auto store = store::openStore(db);
                   auth::PasswordHasher hasher(cost);
                   auth::AccountService service(*store, hasher, std::chrono::hours{24});
                   try {
                     domain::User user = service.createManager(email, password, name);
                     // The password buffer is wiped only after createManager returns successfully.
                     sodium_memzero(password.data(), password.size());
                     std::fprintf(stderr, "booking-server: manager %s created (id %lld)\n",
                                  user.email.c_str(), static_cast<long long>(user.id));
                   } catch (const domain::DomainError& e) {
                     // A domain refusal, such as a rejected email or a short password, becomes a
                     // plain failure with exit status 1 and its message unchanged.
                     throw std::runtime_error(e.what());
                   }
                   return 0;
                 });
}

}  // namespace ferrovo::cli
