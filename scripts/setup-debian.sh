#!/usr/bin/env bash
# Installs the Debian packages that building qelsubd needs, when missing.
# With --tests also those of the test suite (sanitizer runtimes, clang for
# the fuzz target, clang-format, Google Test and Benchmark, Eigen for the
# table generator, Doxygen for the reference documentation).
set -euo pipefail

packages=(build-essential cmake pkg-config libtbb-dev libcli11-dev libtinyobjloader-dev libtinygltf-dev libpng-dev)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev clang clang-format libclang-rt-14-dev doxygen)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
((${#missing[@]} == 0)) && exit 0

sudo=()
[[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
