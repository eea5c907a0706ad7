#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each on its own corpus, seeded with every file of
# tests/data. Prints one line per target: runs, new corpus size, and whether it ended clean.
#
#   tools/fuzz.sh [RUNS] [TARGET...]     RUNS defaults to 1000000; TARGET defaults to every
#                                        open_*_fuzz target (one per open format code)
#   MAX_LEN=N tools/fuzz.sh ...          longest input tried (default 65536 bytes); shorter
#                                        inputs run faster
#
# A crash, a leak or a timeout (10 s per input) stops that target with its input saved in
# build/fuzz/findings/TARGET/, and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1000000}
shift || true

cmake --preset fuzz >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(cmake --build --preset fuzz --target help | sed -n 's/^\(open_[a-z]*_fuzz\):.*/\1/p')
fi
cmake --build --preset fuzz --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  findings=build/fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  log=build/fuzz/$t.log
  if build/fuzz/fuzz/"$t" -runs="$runs" -max_len="${MAX_LEN:-65536}" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" tests/data >"$log" 2>&1; then
    result=clean
  else
    result="FAILED (see $log)"
    status=1
  fi
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "$t: ${executed:-?} runs, $(ls "$corpus" | wc -l) corpus files, $result"
done
exit $status
