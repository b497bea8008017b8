#!/usr/bin/env bash
# Times the framework's XML reader (parse and arrays built, xmlbench) on a document of about 200,000
# elements against xmllint --noout --stream and, when Python has it, xml.etree.ElementTree.parse on
# the same file, and shows the floor of the read: the same parse with a handler that does nothing
# (xmlbench parse: Qt's parser and the framework's character source). The programs take turns, run
# after run, and each one's median elapsed time and processor time (of the whole process) and peak
# memory are printed with the ratios; on a machine that other work shares, the processor times are
# the steadier figures.
#
#   bench/run-xml-benchmark.sh [build dir]
# ZOR_BENCH_ELEMENTS sets the element count (default 200000), ZOR_BENCH_RUNS the runs per program
# (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
case $build in /*) ;; *) build=$PWD/$build ;; esac
elements=${ZOR_BENCH_ELEMENTS:-200000}
runs=${ZOR_BENCH_RUNS:-7}
bench=$build/bench/xmlbench

for tool in xmllint python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps)"; exit 1; }
done
[ -x "$bench" ] || cmake --build "$build" --target xmlbench

work=$(mktemp -d "${TMPDIR:-/tmp}/zor-xml-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
document=$work/document.xml

write_seconds=$("$bench" write "$document" "$elements")
printf 'document: %d elements, %s, written in %s s\n' "$elements" "$(du -h "$document" | cut -f1)" "$write_seconds"
cat "$document" > /dev/null   # every reader starts from a warm cache

python3 - "$bench" "$document" "$runs" <<'PY'
import os, statistics, subprocess, sys, time

bench, document, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
programs = {
    'ours': [bench, 'read', document],
    'parse': [bench, 'parse', document],
    'xmllint': ['xmllint', '--noout', '--stream', document],
}
if subprocess.run([sys.executable, '-c', 'import xml.etree.ElementTree'], capture_output=True).returncode == 0:
    programs['python'] = [sys.executable, '-c', 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])',
                          document]
labels = {'ours': 'xmlbench read (parse + arrays)', 'parse': 'xmlbench parse (parser alone)',
          'xmllint': 'xmllint --noout --stream', 'python': 'python ElementTree.parse'}

def once(name):
    # Elapsed time, processor time (user and system) and peak memory of one run.
    start = time.perf_counter()
    process = subprocess.Popen(programs[name], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = process.stdout.read(), process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f'{name} failed: {err.decode(errors="replace").strip()}')
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, out.decode().split()

elapsed = {name: [] for name in programs}
cpu = {name: [] for name in programs}
memory = {name: 0 for name in programs}
inner = []
order = list(programs)
for run in range(runs):
    # Each run starts with another program, so that none always follows the same one.
    for name in order[run % len(order):] + order[:run % len(order)]:
        seconds, processor, peak, out = once(name)
        elapsed[name].append(seconds)
        cpu[name].append(processor)
        memory[name] = max(memory[name], peak)
        if name == 'ours':
            inner.append(float(out[0]))

median = {name: statistics.median(values) for name, values in elapsed.items()}
cpu_median = {name: statistics.median(values) for name, values in cpu.items()}
print(f'{runs} runs per program, taking turns; medians of each process (elapsed, and processor time: user + system)')
for name in programs:
    spread = f'{min(elapsed[name]):.3f}-{max(elapsed[name]):.3f}'
    print(f'{labels[name]:<31}: {median[name]:6.3f} s (runs {spread}), processor {cpu_median[name]:6.3f} s, '
          f'peak {memory[name]:7d} KB')
print(f'{"of which the read itself":<31}: {statistics.median(inner):6.3f} s (xmlbench\'s own clock)')
for title, values in (('elapsed', median), ('processor', cpu_median)):
    ratios = f'ours / xmllint {values["ours"] / values["xmllint"]:.2f}'
    ratios += f', parser alone / xmllint {values["parse"] / values["xmllint"]:.2f}'
    if 'python' in values:
        ratios += f', ours / python {values["ours"] / values["python"]:.2f}'
    print(f'ratios ({title}): {ratios}')
PY
