#!/usr/bin/env bash
# Times the set-up program on a payload of about 300 MB (the extraction benchmark's corpus, built by
# bench/make-corpus.sh), offscreen through installerbench, which drives the real wizard on the
# installer that mkinstaller builds from the corpus:
# - the start-up: the time from the start of the process to the first page shown, against the same
#   program showing a plain window of the wizard's size (what the windowing system alone costs),
#   the two taking turns;
# - the installation step alone (from Next on the directory page until the final page), against
#   the engine's own extraction (zipextract, on all threads and on one) and Info-ZIP unzip -P of the
#   corpus archive, all taking turns.
# Prints the medians and bests, the ratios of the medians and the goals (first page within 0.15 s;
# installation within 1.2 times zipextract). Every installed tree is checked against the corpus by
# diff.
#
#   bench/run-installer.sh [build dir] [work dir]
# ZOR_BENCH_MB scales the corpus (default about 300 MB); ZOR_BENCH_RUNS the timed installations and
# extractions of each kind (default 5); ZOR_BENCH_START_RUNS the timed start-ups of each kind
# (default 21). A work dir of the extraction benchmark may be given: its corpus is reused.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD/bench
build=${1:-build/release}
case $build in /*) ;; *) build=$PWD/$build ;; esac
if [ -n "${2:-}" ]; then
  work=$2
else
  # A work folder of our own is removed at the end; one named by the caller is kept.
  work=$(mktemp -d "${TMPDIR:-/tmp}/zor-installer-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
megabytes=${ZOR_BENCH_MB:-300}
runs=${ZOR_BENCH_RUNS:-5}
start_runs=${ZOR_BENCH_START_RUNS:-21}
password=0123456789abcdef0123456789ABCDEF
driver=$build/bench/installerbench
extract=$build/bench/zipextract

for tool in zip unzip python3 /usr/bin/time diff; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps)"; exit 1; }
done
cmake --build "$build" --target installer mkinstaller installerbench zipextract >/dev/null

mkdir -p "$work"
cd "$work"
echo "work folder: $work"
bash "$here/make-corpus.sh" "$megabytes" 0 "$password"

# The installer of the corpus: every file under its own path below the chosen directory; no
# licence and no shortcuts, so the wizard has the directory, installation and final pages.
printf '[script]\nmoduleId = 2\ncaption = Benchmark\ndirectory = $${PROGRAM_FILES}\\Benchmark\n' >bench.txt
"$build/tools/mkinstaller/mkinstaller" --program "$build/src/installer" --files corpus --description bench.txt \
  --output installer.exe >/dev/null
export ZOR_DRIVE_C=$work/drive_c
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

files=$(find corpus -type f | wc -l)
echo "corpus: $files files, $(du -sh corpus | cut -f1); installer: $(du -sh installer.exe | cut -f1);" \
  "zip -e archive: $(du -sh setup.exe | cut -f1) (setup.exe)"
echo "machine: $(nproc) processors; load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "runs: $start_runs start-ups and $runs installations of each kind, alternating"
cat installer.exe setup.exe >/dev/null # every reader starts from a warm cache

rm -f times-*
export LC_ALL=C # a point before the fraction of $EPOCHREALTIME
# One run of the driver, launched now; its messages go to driver.log, shown when it fails.
drive() {
  ZOR_BENCH_LAUNCH=$EPOCHREALTIME "$driver" "$@" >result 2>driver.log || { cat driver.log result >&2; exit 1; }
}
drive --bare # the libraries and the fonts in the cache, not counted
for _ in $(seq "$start_runs"); do
  # The process is started, shows its first page (or the plain window) and ends.
  drive installer.exe
  awk '$1 == "first-page" {print $2 / 1e6}' result >>times-first
  drive --bare
  awk '$1 == "first-page" {print $2 / 1e6}' result >>times-bare
done

for _ in $(seq "$runs"); do
  # The installation, into an empty directory (on Z:, the host's root).
  rm -rf out-installer && mkdir out-installer
  drive installer.exe "Z:${work//\//\\}\\out-installer"
  awk '$1 == "install" {print $2 / 1e6}' result >>times-install

  rm -rf out-zipextract && mkdir out-zipextract
  /usr/bin/time -f %e -a -o times-zipextract "$extract" setup.exe out-zipextract "$password" >/dev/null
  rm -rf out-serial && mkdir out-serial
  ZOR_EXTRACT_THREADS=1 /usr/bin/time -f %e -a -o times-serial "$extract" setup.exe out-serial "$password" >/dev/null
  rm -rf out-unzip && mkdir out-unzip
  /usr/bin/time -f %e -a -o times-unzip unzip -q -P "$password" setup.exe -d out-unzip
done
diff -r corpus out-installer
diff -r corpus out-zipextract
diff -r corpus out-unzip
diff -r corpus out-serial
echo "trees identical: corpus and what the installer, zipextract and unzip wrote"
echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# The median and the best of a series.
summary() {
  sort -n "$1" | awk '{t[NR]=$1} END {
    mid = (NR % 2) ? t[(NR+1)/2] : (t[NR/2] + t[NR/2+1]) / 2
    printf "%.3f %.3f\n", mid, t[1] }'
}
printf '%-40s %8s %8s\n' seconds median best
for series in first bare install zipextract serial unzip; do
  case $series in
    first) label="first page shown (from process start)" ;;
    bare) label="plain window shown (from process start)" ;;
    install) label="installation step (installer)" ;;
    zipextract) label="zipextract (engine, all threads)" ;;
    serial) label="zipextract (engine, one thread)" ;;
    unzip) label="unzip -P" ;;
  esac
  read -r median best < <(summary times-$series)
  printf '%-40s %8.3f %8.3f\n' "$label" "$median" "$best"
done
echo
read -r first _ < <(summary times-first)
read -r bare _ < <(summary times-bare)
read -r install _ < <(summary times-install)
read -r ours _ < <(summary times-zipextract)
read -r serial _ < <(summary times-serial)
read -r theirs _ < <(summary times-unzip)
awk -v f="$first" -v b="$bare" -v i="$install" -v z="$ours" -v s="$serial" -v u="$theirs" 'BEGIN {
  printf "first page: %.3f s (goal 0.15 s: %s)\n", f, f <= 0.15 ? "met" : "missed"
  printf "first page / plain window: %.2f\n", f / b
  printf "installation / zipextract: %.2f (goal 1.2: %s)\n", i / z, i / z <= 1.2 ? "met" : "missed"
  printf "installation / zipextract on one thread: %.2f\n", i / s
  printf "installation / unzip -P: %.2f\n", i / u }'
