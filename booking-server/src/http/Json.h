#pragma once

#include <nlohmann/json.hpp>

namespace ferrovo::http {

// Members keep the order in which they are written: the dashboard takes its columns from it.
using Json = nlohmann::ordered_json;

}  // namespace ferrovo::http
