#!/usr/bin/env bash
# Times the framework's XML reader (parse and arrays built, xmlbench) on a document of about 200,000
# elements against xmllint --noout --stream and Python's xml.etree.ElementTree.parse on the same
# file, and prints each one's best time and peak memory.
#
#   bench/run-xml-benchmark.sh [build dir]
# ZOR_BENCH_ELEMENTS sets the element count (default 200000), ZOR_BENCH_RUNS the timed runs (best is
# taken).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
elements=${ZOR_BENCH_ELEMENTS:-200000}
runs=${ZOR_BENCH_RUNS:-3}
bench=$PWD/$build/bench/xmlbench

for tool in xmllint python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps)"; exit 1; }
done
[ -x "$bench" ] || cmake --build "$build" --target xmlbench

work=$(mktemp -d "${TMPDIR:-/tmp}/zor-xml-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
document=$work/document.xml

write_seconds=$("$bench" write "$document" "$elements")
printf 'document: %d elements, %s, written in %s s\n' "$elements" "$(du -h "$document" | cut -f1)" "$write_seconds"
cat "$document" > /dev/null   # every reader starts from a warm cache

best() {  # best elapsed seconds and its peak memory (KB) over the runs of a command
  local best_time="" best_mem=""
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
    read -r seconds memory < "$work/time"
    if [ -z "$best_time" ] || awk "BEGIN{exit !($seconds < $best_time)}"; then
      best_time=$seconds
      best_mem=$memory
    fi
  done
  echo "$best_time $best_mem"
}

read -r ours ours_mem < <(best "$bench" read "$document")
read -r lint lint_mem < <(best xmllint --noout --stream "$document")
read -r python python_mem < <(best python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' "$document")

printf 'xmlbench read (parse + arrays): %6.2f s, peak %7d KB\n' "$ours" "$ours_mem"
printf 'xmllint --noout --stream      : %6.2f s, peak %7d KB\n' "$lint" "$lint_mem"
printf 'python ElementTree.parse      : %6.2f s, peak %7d KB\n' "$python" "$python_mem"
awk "BEGIN{printf \"ratios: ours / python %.2f, ours / xmllint %.2f\n\", $ours / $python, $ours / $lint}"
