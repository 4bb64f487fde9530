#!/usr/bin/env bash
# Installs what the benchmarks need beyond scripts/install-deps.sh: wrk for the
# service under load and Google Benchmark for the asset-serving benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

packages=(wrk libbenchmark-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
