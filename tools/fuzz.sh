#!/bin/bash
# Runs every libFuzzer target built in BUILD (fuzz_<name>), FUZZ_JOBS of them at a time, each in
# one process until FUZZ_RUNS inputs or FUZZ_SECONDS have passed, whichever comes first.
# Prints one line per target: inputs run, seconds, findings. A finding (crash, leak, timeout,
# out-of-memory) is kept in BUILD/found/<name>/; fix it, then keep the input in
# fuzz/corpus/<name>/ so that `make test` replays it. Exits 1 when anything was found.
#   usage: tools/fuzz.sh BUILD [target ...]
set -u
build=${1:?usage: tools/fuzz.sh BUILD [target ...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
seconds=${FUZZ_SECONDS:-60}
runs=${FUZZ_RUNS:-1000000000}
jobs=${FUZZ_JOBS:-1}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for t in "$build"/fuzz_*; do [ -x "$t" ] && targets+=("${t##*/fuzz_}"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $build" >&2; exit 1; }

one() {
    local n=$1 work="$build/work/$1" found="$build/found/$1" log="$build/found/$1.log"
    mkdir -p "$work" "$found" "$root/fuzz/corpus/$n"
    # New inputs go to the first folder (scratch); the kept corpus only seeds the run. The
    # readers refuse absurd sizes, so an allocation over 256 MB is itself a finding.
    local start=$(date +%s)
    (cd "$found" && ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=0 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/fuzz_$n" -runs="$runs" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
        -rss_limit_mb=2048 -malloc_limit_mb=256 -artifact_prefix="$found/" -print_final_stats=1 \
        "$work" "$root/fuzz/corpus/$n" >"$log" 2>&1)
    local status=$? time=$(($(date +%s) - start))
    local inputs findings
    inputs=$(grep -E '^stat::number_of_executed_units:' "$log" | tail -1 | awk '{print $2}')
    findings=$(find "$found" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \) | wc -l)
    printf '%-14s %12s inputs %6s s  %s finding(s)  exit %s\n' "$n" "${inputs:-?}" "${time:-?}" "$findings" "$status"
    [ "$status" -eq 0 ] && [ "$findings" -eq 0 ]
}
export -f one
export build root seconds runs

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'one "$@"' _ {}
status=$?
[ $status -eq 0 ] || echo "fuzz: findings or failures; see $build/found/" >&2
exit $((status != 0))
