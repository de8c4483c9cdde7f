#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds each; fails when any of them finds a
# crash. Targets run in parallel. Each starts from its seed corpus kept in the repository
# (fuzz/corpus/<target>: real files of the kind the target reads, and inputs that once crashed
# it), which is only read; what a run finds is kept in the build's own corpus/<target>, beside
# the run's log and any crashing input.
set -euo pipefail
build=$(cd "$1" && pwd)  # absolute: some targets work in a directory of their own
seconds=${2:-10}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shopt -s nullglob
targets=("$build"/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
pids=()
for t in "${targets[@]}"; do
  name=$(basename "$t")
  found="$build/corpus/$name"
  mkdir -p "$found"
  seeds="$repo/fuzz/corpus/$name"
  # libFuzzer writes new inputs to the first corpus folder only.
  args=("$found")
  if [ -d "$seeds" ]; then
    args+=("$seeds")
  else
    echo "fuzz $name: no seed corpus in fuzz/corpus/$name" >&2
  fi
  # -timeout turns an input that hangs into a reported failure; timeout(1) guards the rest.
  timeout $((seconds + 120)) "$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$build/$name-" \
    "${args[@]}" >"$build/$name.log" 2>&1 &
  pids+=("$!:$name")
done
status=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz $name: ok ($(grep -Eo '#[0-9]+' "$build/$name.log" | tail -1) runs)"
  else
    echo "fuzz $name: FAILED"; tail -40 "$build/$name.log"; status=1
  fi
done
exit $status
