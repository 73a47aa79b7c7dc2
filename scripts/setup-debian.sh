#!/usr/bin/env bash
# Installs the Debian packages that building qelsubd needs, when missing
# (Python, numpy and pybind11 for the Python module, Eigen for the
# eigenstructures computed at run time among them). With --tests also those
# of the test suite (sanitizer runtimes, clang for the fuzz target,
# clang-format, Google Test and Benchmark, Ninja and lld for faster builds,
# Doxygen for the reference documentation, pytest, OpenSubdiv, the
# independent library the oracle tests compare with, and meshio, a PLY
# reader that is not ours).
set -euo pipefail

packages=(build-essential cmake pkg-config libtbb-dev libcli11-dev nlohmann-json3-dev libpng-dev
  libeigen3-dev python3 python3-dev python3-numpy pybind11-dev)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(libtinygltf-dev libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev
    lld ninja-build doxygen python3-pytest libosd-dev python3-meshio)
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
