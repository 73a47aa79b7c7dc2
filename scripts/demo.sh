#!/usr/bin/env bash
# Sets up a Debian machine, builds qelsubd and runs the command-line tool on
# its bundled mesh: a tessellation of the exact limit surface and a picture
# of it, written to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh

cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=Release -DQELSUBD_BUILD_TESTS=OFF >/dev/null
cmake --build build/demo -j"$(nproc)"

mkdir -p out
tool=build/demo/apps/qelsubd
"$tool" info
"$tool" tessellate -n 16 -o out/default.ply
"$tool" render --size 800x600 --color curvature --cage -o out/default.png
echo "Wrote out/default.ply and out/default.png"
