#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "auth/AccountService.h"
#include "domain/BookingService.h"
#include "domain/CatalogService.h"
#include "http/Json.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace ferrovo::http {

struct ServerSettings {
  std::size_t threads = 32;
  std::size_t maxBodyBytes = 64 * 1024;
  int listenBacklog = 1024;
};

// The booking protocol over HTTP under /api: routing, access control by role, CORS for the
// app's origin, JSON errors and one log line per request.
class ApiServer {
 public:
  ApiServer(auth::AccountService& accounts, domain::CatalogService& catalog,
            domain::BookingService& booking, ServerSettings settings = {});
  ~ApiServer();

  // Binds the listening socket; port 0 picks a free one. Returns the bound port.
  int bind(const std::string& host, int port);
  // Serves until stop() is called.
  void run();
  void stop();

  struct Reply {
    int status = 200;
    std::optional<Json> body;
  };
  enum class Access { Anyone, SignedIn, Manager };
  using Action = std::function<Reply(const httplib::Request&, const auth::Caller*)>;

 private:
  class Server;

  void addRoutes();
  void on(const char* method, const char* pattern, Access access, Action action);
  auth::Caller callerOf(const httplib::Request& request);

  auth::AccountService& accounts_;
  domain::CatalogService& catalog_;
  domain::BookingService& booking_;
  ServerSettings settings_;
  std::unique_ptr<Server> server_;
};

}  // namespace ferrovo::http
