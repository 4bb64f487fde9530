#pragma once

#include <string>
#include <vector>

namespace ferrovo::cli {

// Each returns the process exit status.
int runServe(const std::vector<std::string>& args);
int runSeedDemo(const std::vector<std::string>& args);
int runCreateManager(const std::vector<std::string>& args);

// The text of `booking-server --help`.
const char* overviewUsage();

}  // namespace ferrovo::cli
