// How long the web view waits on the compiled-in bundle: serveAsset for each
// file, against a plain copy of the same bytes (what serving them stored
// uncompressed would cost). Counters give each file's stored and served bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AssetBundle.hpp"

namespace {

using ferrovo::assets::AssetEntry;
using ferrovo::assets::compiledBundle;
using ferrovo::assets::serveAsset;

void serve(benchmark::State& state, const AssetEntry* entry) {
  const auto& bundle = compiledBundle();
  std::size_t served = 0;
  for (auto _ : state) {
    auto response = serveAsset(bundle, entry->path);
    served = response.body.size();
    benchmark::DoNotOptimize(response.body.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * served));
  state.counters["stored_bytes"] = static_cast<double>(entry->bytes.size());
  state.counters["served_bytes"] = static_cast<double>(served);
}

void copyServed(benchmark::State& state, const AssetEntry* entry) {
  const std::vector<std::uint8_t> plain = serveAsset(compiledBundle(), entry->path).body;
  for (auto _ : state) {
    std::vector<std::uint8_t> copy(plain);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
  state.counters["served_bytes"] = static_cast<double>(plain.size());
}

}  // namespace

int main(int argc, char** argv) {
  for (const AssetEntry& entry : compiledBundle().entries()) {
    const std::string path(entry.path);
    benchmark::RegisterBenchmark(("serveAsset" + path).c_str(), serve, &entry);
    benchmark::RegisterBenchmark(("copyServed" + path).c_str(), copyServed, &entry);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
