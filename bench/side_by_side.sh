#!/bin/bash
# Two builds' ShowDisplayFile figures side by side: each pass runs terminal_bench of the older
# build, then of the newer, so that both meet the machine in the same state.
#
#   bench/side_by_side.sh OLD_BUILD_DIR NEW_BUILD_DIR PASSES OUT_FILE
#
# Prints, for every case, the median over the passes of door / cat (the lowest and highest pass
# in brackets), of door / cat of the door's own bytes, and of the door's CPU.
set -euo pipefail
old=$1 new=$2 passes=$3 out=$4
: >"$out"
counter() { grep -oE " $1=[0-9.]+" <<<"$2" | cut -d= -f2; }
for _ in $(seq 1 "$passes"); do
  for build in old new; do
    dir=$old
    [ "$build" = new ] && dir=$new
    "$dir/terminal_bench" --benchmark_filter=ShowDisplayFile 2>/dev/null | grep '^ShowDisplayFile' |
      while read -r name rest; do
        case=$(sed -E 's#ShowDisplayFile/##; s#/iterations.*##' <<<"$name")
        echo "$build $case $(counter ratio "$rest") $(counter door_over_floor "$rest")" \
          "$(counter door_cpu_ms "$rest")" >>"$out"
      done
  done
done
python3 - "$out" <<'PY'
import collections, statistics as st, sys
runs = collections.defaultdict(list)
for line in open(sys.argv[1]):
    build, case, *figures = line.split()
    runs[(case, build)].append([float(f) for f in figures])
def spread(values):
    return "%.2f (%.2f-%.2f)" % (st.median(values), min(values), max(values))
print("| case | door / cat before | after | door / floor before | after | door CPU before / after |")
print("|---|---|---|---|---|---|")
for case in sorted({c for c, _ in runs}):
    old, new = runs[(case, "old")], runs[(case, "new")]
    column = lambda rows, i: [r[i] for r in rows]
    print("| %s | %s | %s | %.2f | %.2f | %.1f / %.1f ms |" % (
        case, spread(column(old, 0)), spread(column(new, 0)), st.median(column(old, 1)),
        st.median(column(new, 1)), st.median(column(old, 2)), st.median(column(new, 2))))
PY
