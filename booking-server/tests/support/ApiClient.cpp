#include "support/ApiClient.h"

namespace ferrovo::testing {

std::string Answer::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(key[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    if (same) return value;
  }
  return "";
}

Answer ApiClient::get(const std::string& path, const std::string& token) const {
  return send("GET", path, "", token);
}

Answer ApiClient::post(const std::string& path, const Json& body, const std::string& token) const {
  return send("POST", path, body.dump(), token);
}

Answer ApiClient::put(const std::string& path, const Json& body, const std::string& token) const {
  return send("PUT", path, body.dump(), token);
}

Answer ApiClient::del(const std::string& path, const std::string& token) const {
  return send("DELETE", path, "", token);
}

Answer ApiClient::send(const std::string& method, const std::string& path, const std::string& body,
                       const std::string& token, const httplib::Headers& extra) const {
  httplib::Client client("127.0.0.1", port_);
  client.set_connection_timeout(10);
  client.set_read_timeout(30);
  httplib::Request request;
  request.method = method;
  request.path = "/api" + path;
  request.headers = extra;
  if (!token.empty()) request.headers.emplace("Authorization", "Bearer " + token);
  if (!body.empty() || method == "POST" || method == "PUT") {
    request.body = body;
    request.headers.emplace("Content-Type", "application/json");
  }
  Answer answer;
  httplib::Result result = client.send(request);
  if (!result) return answer;
  answer.status = result->status;
  answer.body = result->body;
  answer.headers = result->headers;
  answer.json = Json::parse(answer.body, nullptr, false);
  if (answer.json.is_discarded()) answer.json = nullptr;
  return answer;
}

}  // namespace ferrovo::testing
