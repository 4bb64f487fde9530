#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace ferrovo::cli {

// A mistake on the command line; main prints it with the command's usage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `--name value` and `--name=value` options, plus `--help`. Unknown options are refused.
class Arguments {
 public:
  Arguments(const std::vector<std::string>& args, const std::set<std::string>& known);

  bool help() const { return help_; }
  std::optional<std::string> get(const std::string& name) const;
  std::string require(const std::string& name) const;
  std::string getOr(const std::string& name, const std::string& fallback) const;

 private:
  std::map<std::string, std::string> values_;
  bool help_ = false;
};

struct ListenAddress {
  std::string host;
  int port = 0;
};

// HOST:PORT or [IPv6]:PORT, port 0 to 65535.
ListenAddress parseListenAddress(const std::string& text);

// A whole number from `min` to `max` for option `name`.
long long parseCount(const std::string& text, const std::string& name, long long min,
                     long long max);

// A number of seconds with an optional unit: s, m, h or d ("30d", "12h", "3600").
long long parseDuration(const std::string& text);

}  // namespace ferrovo::cli
