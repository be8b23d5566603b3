# The small figures shared by the benchmark scripts, which source this file: a field of a probe's
# line, the median of numbers on standard input, a ratio, a verdict against a target, a table row.
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
at_most() { awk -v v="$1" -v t="$2" 'BEGIN { print (v ~ /^[0-9.]+$/ && v + 0 <= t + 0) ? "met" : "MISSED" }'; }
below() { awk -v v="$1" -v t="$2" 'BEGIN { print (v ~ /^[0-9.]+$/ && v + 0 < t + 0) ? "met" : "MISSED" }'; }
row() { printf '%-44s %12s %12s %8s  %-16s %s\n' "$@"; }
