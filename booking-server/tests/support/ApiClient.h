#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace ferrovo::testing {

using Json = nlohmann::ordered_json;

struct Answer {
  int status = 0;  // 0 when no answer came
  std::string body;
  Json json;  // the parsed body, or null when it is not JSON
  httplib::Headers headers;

  std::string header(const std::string& name) const;
  std::string message() const { return json.is_object() ? json.value("message", "") : ""; }
};

// Requests to /api on a loopback port, one fresh connection each, so it can be used from many
// threads at once.
class ApiClient {
 public:
  explicit ApiClient(int port) : port_(port) {}

  Answer get(const std::string& path, const std::string& token = "") const;
  Answer post(const std::string& path, const Json& body, const std::string& token = "") const;
  Answer put(const std::string& path, const Json& body, const std::string& token = "") const;
  Answer del(const std::string& path, const std::string& token = "") const;
  // Any method and raw body; `path` is under /api.
  Answer send(const std::string& method, const std::string& path, const std::string& body,
              const std::string& token, const httplib::Headers& extra = {}) const;

 private:
  int port_;
};

}  // namespace ferrovo::testing
