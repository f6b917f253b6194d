#!/usr/bin/env bash
# Builds the fuzzers with clang, AddressSanitizer and UndefinedBehaviorSanitizer and runs each
# on its corpus: scripts/fuzz.sh SECONDS [TARGET...]. SECONDS 0 replays the committed corpus
# only (regression mode). New inputs go to build-fuzz/found/, never into the committed corpus;
# any finding fails the run and leaves its input in the build folder. QV_FUZZ_SEED fixes the
# random seed (0, the default, draws one), so that a bounded run in CI can be repeated exactly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(clipfile respack rows interaction)

build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DQV_FUZZ=ON -DQV_SANITIZE=ON \
  -DQV_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  found="$build/found/$t"
  mkdir -p "$found"
  if [ "$seconds" -eq 0 ]; then
    echo "fuzz_$t: corpus replay"
    (cd "$build" && "$build/bin/fuzz_$t" -runs=0 -timeout=10 -rss_limit_mb=2048 \
      "$root/fuzz/corpus/$t")
  else
    echo "fuzz_$t: $seconds s"
    (cd "$build" && "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=30 \
      -rss_limit_mb=2048 -seed="${QV_FUZZ_SEED:-0}" -print_final_stats=1 "$found" \
      "$root/fuzz/corpus/$t")
  fi
done
