#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one briefly on its seed corpus
# (fuzz/corpus/<target>/): a bounded number of inputs per target, so it fits a CI run.
# Fails on the first crash, sanitizer report or broken invariant. Nothing touches the
# network. Usage: scripts/fuzz-smoke.sh [runs per target, default 2000]; a long run
# (scripts/fuzz-smoke.sh 10000000) prints each target's figures the same way.
# FUZZ_TARGETS="fuzz_frames fuzz_ini" picks targets; FUZZ_MAX_LEN bounds the input length.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-2000}
build=${FUZZ_BUILD_DIR:-build-fuzz}
read -r -a targets <<<"${FUZZ_TARGETS:-fuzz_frames fuzz_data_frame fuzz_ini fuzz_http_response fuzz_peer_requests fuzz_listing fuzz_instance_request fuzz_thumbnail}"
length=()
[ -z "${FUZZ_MAX_LEN:-}" ] || length=(-max_len="$FUZZ_MAX_LEN")

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S . -B "$build" -DDOZOZADUR_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${JOBS:-2}" --target "${targets[@]}"

# New inputs go to a scratch folder; the committed seeds stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    echo "== $target: $runs runs"
    "$build/fuzz/$target" -runs="$runs" "${length[@]}" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz/$target-" "$scratch/$target" "fuzz/corpus/$target" 2>"$scratch/$target.log" || {
        tail -n 60 "$scratch/$target.log"
        echo "$target failed" >&2
        exit 1
    }
    # One line of figures: executions, time, rate, edges covered and the corpus it ended with.
    printf '%s: %s, ' "$target" "$(sed -nE 's/^Done ([0-9]+) runs in ([0-9]+) second.*/\1 runs in \2 s/p' "$scratch/$target.log")"
    grep -E '#[0-9]+[[:space:]]+DONE' "$scratch/$target.log" | sed -E 's/.*cov: ([0-9]+).*corp: ([^ ]+).*exec\/s: ([0-9]+).*/\3 exec\/s, cov \1, corpus \2/' || true
done
echo "all fuzz targets passed"
