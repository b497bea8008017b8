#!/usr/bin/env bash
# Times the framework's extraction (zipextract) against Info-ZIP unzip and against the serial limit
# of the machine (seriallimit: plain C loops that read, decrypt, inflate, check and write one entry
# after another) on the same encrypted archive appended to a binary, with all processors and on
# one (taskset -c 0). The three run alternately; each report shows the median and the best time and
# the peak memory of each, the ratios, and the load of the machine. Every tree is checked by diff.
#
#   bench/run-benchmark.sh [build dir] [work dir]
# ZOR_BENCH_MB scales the corpus (default about 300 MB); ZOR_BENCH_RUNS the timed runs of each
# program (default 5). ZOR_BENCH_SMALL=1 keeps only the 5000 small files, for the cost per file (use
# a work dir of its own: a corpus already there is reused).
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD/bench
build=${1:-build/release}
case $build in
  /*) ;;
  *) build=$PWD/$build ;;
esac
if [ -n "${2:-}" ]; then
  work=$2
else
  # A work folder of our own is removed at the end; one named by the caller is kept.
  work=$(mktemp -d "${TMPDIR:-/tmp}/zor-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
megabytes=${ZOR_BENCH_MB:-300}
runs=${ZOR_BENCH_RUNS:-5}
small_only=${ZOR_BENCH_SMALL:-0}
password=0123456789abcdef0123456789ABCDEF
extract=$build/bench/zipextract
limit=$build/bench/seriallimit

for tool in zip unzip python3 /usr/bin/time diff taskset; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps)"; exit 1; }
done
cmake --build "$build" --target zipextract seriallimit >/dev/null

mkdir -p "$work"
cd "$work"
echo "work folder: $work"

bash "$here/make-corpus.sh" "$megabytes" "$small_only" "$password"
files=$(find corpus -type f | wc -l)
echo "corpus: $files files, $(du -sh corpus | cut -f1); archive: $(du -sh setup.exe | cut -f1) (setup.exe)"
echo "machine: $(nproc) processors; load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "runs: $runs of each program, alternating"

cat setup.exe > /dev/null   # every reader starts from a warm cache

# One timed run of a program: appends "seconds peak-KB" to times-<mode>-<name>.
timed() {
  local mode=$1 name=$2; shift 2
  local pin=()
  [ "$mode" = one ] && pin=(taskset -c 0)
  rm -rf "out-$name"
  mkdir "out-$name"
  /usr/bin/time -f "%e %M" -o "time-$name" "${pin[@]}" "$@" >/dev/null
  cat "time-$name" >> "times-$mode-$name"
}

# The median and the best seconds of a series, and its highest peak memory (KB).
summary() {
  sort -n "$1" | awk '{t[NR]=$1; m[NR]=$2} END {
    mid = (NR % 2) ? t[(NR+1)/2] : (t[NR/2] + t[NR/2+1]) / 2
    peak = 0; for (i = 1; i <= NR; i++) if (m[i] > peak) peak = m[i]
    printf "%.2f %.2f %d\n", mid, t[1], peak }'
}

# "a takes x of b's time (y times faster)", or slower, from two medians.
ratio() {
  awk -v a="$1" -v b="$2" -v an="$3" -v bn="$4" 'BEGIN {
    r = a / b
    if (r <= 1) printf "%s takes %.2f of the time of %s (%.2fx faster)", an, r, bn, b / a
    else printf "%s takes %.2f times the time of %s (%.2fx slower)", an, r, bn, r }'
}

for mode in all one; do
  rm -f times-$mode-*
  for _ in $(seq "$runs"); do
    timed $mode ours "$extract" setup.exe out-ours "$password"
    timed $mode unzip unzip -q -P "$password" setup.exe -d out-unzip
    timed $mode limit "$limit" setup.exe out-limit "$password"
  done
  for name in ours unzip limit; do
    diff -r corpus "out-$name"
  done
done
echo "trees identical: corpus and the output of zipextract, unzip and seriallimit"
echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

printf '%-14s %24s   %24s\n' "" "all processors ($(nproc))" "one processor (taskset -c 0)"
printf '%-14s %7s %7s %9s   %7s %7s %9s\n' "seconds" median best "peak KB" median best "peak KB"
for name in ours unzip limit; do
  case $name in
    ours) label=zipextract ;;
    unzip) label=unzip ;;
    limit) label="serial limit" ;;
  esac
  read -r all_median all_best all_peak < <(summary times-all-$name)
  read -r one_median one_best one_peak < <(summary times-one-$name)
  printf '%-14s %7.2f %7.2f %9d   %7.2f %7.2f %9d\n' "$label" "$all_median" "$all_best" "$all_peak" \
    "$one_median" "$one_best" "$one_peak"
done
echo
for mode in all one; do
  read -r ours _ _ < <(summary times-$mode-ours)
  read -r theirs _ _ < <(summary times-$mode-unzip)
  read -r serial _ _ < <(summary times-$mode-limit)
  label=$([ $mode = all ] && echo "all processors" || echo "one processor ")
  echo "$label: $(ratio "$ours" "$theirs" zipextract unzip); zipextract/serial limit $(awk -v a="$ours" -v b="$serial" 'BEGIN {printf "%.2f", a / b}')"
done
