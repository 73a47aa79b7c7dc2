#!/usr/bin/env bash
# Sets up a Debian machine and runs the whole test suite: a formatting
# check, an optimised build with every test (the installed package, the
# generated tables and the Python module included), the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests under
# ThreadSanitizer, and a bounded fuzzing run of the text reader, the tool's
# OBJ and PLY readers and the public interface (QELSUBD_FUZZ_SECONDS shared
# between them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --tests

jobs=$(nproc)
fuzz_seconds=${QELSUBD_FUZZ_SECONDS:-60}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

section() { printf '\n==== %s ====\n' "$*"; }

# Ninja schedules the whole build at once, so the tests compile while the
# library's slowest files do; a build folder made with another generator
# keeps it. lld links the large test programs faster. The sanitizer builds
# carry line tables only (-g1): all their reports need, and a third less to
# compile than full debug information.
generator() {
  if [[ ! -f $1/CMakeCache.txt ]] || grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$1/CMakeCache.txt"; then
    echo -G Ninja
  fi
}
configure() {
  local dir=$1
  shift
  # shellcheck disable=SC2046 # the generator is no words or two
  cmake -S . -B "$dir" $(generator "$dir") -DQELSUBD_LINKER=lld "$@" >/dev/null
}

section "formatting"
find src io include apps examples tests bench fuzz tools python \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror

section "release build and tests"
# The Python module is required here, and for Debian's interpreter even
# when another python3 comes first on PATH.
# Warnings are errors here: the optimised build sees the most of them.
configure build/release -DCMAKE_BUILD_TYPE=Release -DQELSUBD_WERROR=ON -DQELSUBD_BUILD_TOOLS=ON \
  -DQELSUBD_BUILD_BENCHMARKS=ON -DQELSUBD_BUILD_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

section "address and undefined-behaviour sanitizers"
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DQELSUBD_SANITIZE=address,undefined -DPython3_EXECUTABLE=/usr/bin/python3
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs" -LE tools

section "thread sanitizer (threaded tests)"
configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DQELSUBD_SANITIZE=thread -DQELSUBD_BUILD_APPS=OFF
cmake --build build/tsan -j"$jobs" --target qelsubd_thread_tests
ctest --test-dir build/tsan --output-on-failure -L threads

section "fuzzing for ${fuzz_seconds} s"
configure build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELSUBD_BUILD_FUZZERS=ON -DQELSUBD_BUILD_TESTS=OFF \
  -DQELSUBD_BUILD_APPS=OFF
# Each target with its seed corpus, one a line; they share the time.
fuzz_targets=(
  read:fuzz/corpus
  obj:fuzz/obj_corpus
  ply:fuzz/ply_corpus
  api:fuzz/api_corpus
)
fuzz_names=("${fuzz_targets[@]%%:*}")
cmake --build build/fuzz -j"$jobs" --target "${fuzz_names[@]/%/_fuzz}"
# At least a second each: a time of 0 would mean no limit.
fuzz_share=$((fuzz_seconds / ${#fuzz_targets[@]} > 0 ? fuzz_seconds / ${#fuzz_targets[@]} : 1))
fuzz() {
  mkdir -p "build/fuzz/$1_corpus"
  "build/fuzz/fuzz/$1_fuzz" -max_total_time="$fuzz_share" -timeout=10 \
    -rss_limit_mb=2048 "build/fuzz/$1_corpus" "$2"
}
# With more than one core they fuzz side by side, each still for its share.
if ((jobs >= 2)); then
  fuzz_pids=()
  for target in "${fuzz_targets[@]}"; do
    fuzz "${target%%:*}" "${target#*:}" >"build/fuzz/${target%%:*}_fuzz.log" 2>&1 &
    fuzz_pids+=($!)
  done
  failed=0
  for pid in "${fuzz_pids[@]}"; do wait "$pid" || failed=1; done
  for name in "${fuzz_names[@]}"; do cat "build/fuzz/${name}_fuzz.log"; done
  ((failed == 0))
else
  for target in "${fuzz_targets[@]}"; do fuzz "${target%%:*}" "${target#*:}"; done
fi

section "all tests passed"
