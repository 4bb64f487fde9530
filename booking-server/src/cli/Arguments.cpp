/*
 * Parses command-line options written as --name=value or --name value into a map, checked against
 * a set of known names. It also converts option texts into listen addresses, bounded counts and
 * durations in seconds. Bad input throws UsageError with a readable message.
 */
#include "cli/Arguments.h"

#include <charconv>

namespace ferrovo::cli {

namespace {

std::optional<long long> wholeNumber(std::string_view text) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits with an optional leading minus, so "12x", " 12" and "" all give
  // nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

Arguments::Arguments(const std::vector<std::string>& args, const std::set<std::string>& known) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // --help or -h may appear anywhere and takes no value.
    if (arg == "--help" || arg == "-h") {
      help_ = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) throw UsageError("unexpected argument: " + arg);
    std::string name = arg.substr(2);
    std::string value;
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else {
      // Without '=', the next argument is taken as the value even when it starts with --.
      if (i + 1 >= args.size()) throw UsageError("--" + name + " needs a value");
      value = args[++i];
    }
    if (!known.count(name)) throw UsageError("unknown option --" + name);
    // A repeated option keeps its last value.
    values_[name] = value;
  }
}

std::optional<std::string> Arguments::get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Arguments::require(const std::string& name) const {
  auto value = get(name);
  // An empty value, as from --name=, counts as missing.
  if (!value || value->empty()) throw UsageError("--" + name + " is required");
  return *value;
}

std::string Arguments::getOr(const std::string& name, const std::string& fallback) const {
  return get(name).value_or(fallback);
}

ListenAddress parseListenAddress(const std::string& text) {
  // The last colon splits host from port, so an IPv6 host like [::1]:8080 keeps its inner colons
  // and then loses its brackets.
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0)
    throw UsageError("--listen must be ADDRESS:PORT, e.g. 127.0.0.1:8787");
  std::string host = text.substr(0, colon);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  auto port = wholeNumber(std::string_view(text).substr(colon + 1));
  if (!port || *port < 0 || *port > 65535 || host.empty())
    throw UsageError("--listen must be ADDRESS:PORT with a port from 0 to 65535");
  return ListenAddress{host, static_cast<int>(*port)};
}

long long parseCount(const std::string& text, const std::string& name, long long min,
                     long long max) {
  auto value = wholeNumber(text);
  if (!value || *value < min || *value > max)
    throw UsageError("--" + name + " must be a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max));
  return *value;
}

long long parseDuration(const std::string& text) {
  if (text.empty()) throw UsageError("a duration cannot be empty");
  long long unit = 1;
  std::string_view digits = text;
  switch (text.back()) {
    case 's':
      digits.remove_suffix(1);
      break;
    case 'm':
      unit = 60;
      digits.remove_suffix(1);
      break;
    case 'h':
      unit = 3600;
      digits.remove_suffix(1);
      break;
    case 'd':
      unit = 86400;
      digits.remove_suffix(1);
      break;
    default:
      break;
  }
  auto count = wholeNumber(digits);
  // The cap is ten years in the chosen unit: 3650 for d, and 315360000 for s or a bare count. For
  // example, 12h gives 12 * 3600 = 43200 seconds.
  if (!count || *count <= 0 || *count > 3650LL * 86400 / unit)
    throw UsageError("not a duration: " + text + " (use e.g. 30d, 12h, 90m or 3600s)");
  return *count * unit;
}

}  // namespace ferrovo::cli
