#!/usr/bin/env bash
# Every benchmark in a Release build, then one table of their figures beside the goals
# and beside the figures recorded in bench/recorded-figures.tsv. A figure more than 25%
# worse than its recorded value is flagged, and the script then exits with 1.
#
#   bash scripts/bench.sh                  every benchmark, full runs (the fault soak alone takes 10 minutes)
#   bash scripts/bench.sh --quick          the quick forms (a smoke check: too short to judge speed)
#   bash scripts/bench.sh NAME...          only these benchmarks (bench_link_path, bench_scale, ...)
#   bash scripts/bench.sh --skip NAME      all but this one (repeatable)
#   bash scripts/bench.sh --record         also write the figures of this run into the recorded file
#
# Figures are ratios against a baseline measured in the same run wherever the bench has
# one, so they move little between machines; run it on an otherwise idle machine.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0 record=0
names=() skips=()
while (($#)); do
  case "$1" in
    --quick) quick=1 ;;
    --record) record=1 ;;
    --skip) skips+=("$2"); shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) names+=("$1") ;;
  esac
  shift
done
all=(bench_link_path bench_conference_load bench_directory bench_vote bench_scale bench_soak bench_operator_view bench_operator_actions bench_fault_soak bench_meeting_store)
((${#names[@]})) || names=("${all[@]}")

bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_BENCH=ON >/dev/null
cmake --build build-release --parallel "$(nproc)" --target "${names[@]}" >/dev/null

recorded=bench/recorded-figures.tsv
mkdir -p out
figures=out/bench-figures.txt
: >"$figures"
export QT_QPA_PLATFORM=offscreen
for name in "${names[@]}"; do
  for s in "${skips[@]+"${skips[@]}"}"; do [ "$s" = "$name" ] && continue 2; done
  args=()
  ((quick)) && args+=(--quick)
  echo "== $name ${args[*]}" >&2
  log="out/$name.log"
  if ! "build-release/bench/$name" "${args[@]+"${args[@]}"}" >"$log" 2>&1; then
    echo "   $name failed its own checks (see $log)" >&2
    echo "FIGURE $name.checks 0 ok higher 1" >>"$figures"
  fi
  grep '^FIGURE ' "$log" >>"$figures" || echo "   $name reported no figures" >&2
done

# The table: figure, this run, goal, recorded, change against the recorded figure.
status=0
awk -v recorded="$recorded" -v quick="$quick" '
  BEGIN {
    while ((getline line < recorded) > 0) {
      if (line ~ /^#/ || line == "") continue
      split(line, f, "\t"); was[f[1]] = f[2]
    }
    printf "%-40s %12s %-6s %10s %-6s %12s %8s\n", "figure", "this run", "", "goal", "", "recorded", "change"
  }
  $1 == "FIGURE" {
    name = $2; value = $3 + 0; unit = $4; higher = ($5 == "higher"); goal = $6
    met = ""
    if (goal != "-") met = (higher ? value >= goal + 0 : value <= goal + 0) ? "met" : "MISSED"
    change = ""; flag = ""
    if (name in was && was[name] + 0 != 0) {
      r = was[name] + 0
      worse = higher ? (r - value) / r : (value - r) / r
      change = sprintf("%+.0f%%", (value - r) / r * 100)
      if (worse > 0.25 && !quick) { flag = "  <-- more than 25% worse than recorded"; bad = 1 }
    }
    printf "%-40s %12s %-6s %10s %-6s %12s %8s%s\n", name, sprintf("%.4g", value), unit, goal, met,
           (name in was) ? was[name] : "-", change, flag
  }
  END { exit bad }
' "$figures" || status=1

if ((record)); then
  # Figures of benchmarks not run this time keep their recorded values.
  merged=$(awk -v recorded="$recorded" '
    BEGIN { while ((getline line < recorded) > 0) if (line !~ /^#/ && line != "") { split(line, f, "\t"); v[f[1]] = line; order[++n] = f[1] } }
    $1 == "FIGURE" { if (!($2 in v)) order[++n] = $2; v[$2] = $2 "\t" $3 "\t" $4 }
    END { for (i = 1; i <= n; ++i) print v[order[i]] }
  ' "$figures")
  {
    echo "# Figures of scripts/bench.sh (name, value, unit), recorded $(date -u +%Y-%m-%d) on a $(nproc)-core machine."
    echo "# Update them in the commit that moves them."
    echo "$merged"
  } >"$recorded"
  echo "recorded in $recorded" >&2
fi
((quick)) && echo "(quick runs: too short to judge speed; no figure is flagged)" >&2
exit $status
