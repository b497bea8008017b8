#!/usr/bin/env bash
# Times the creation of many files in one folder through the framework (manyfiles) against Python,
# in the same run: for each size the two take turns, each in a fresh empty folder, and the median of
# the runs is compared. Prints the time per file of each and the ratio.
#
#   bench/run-many-files.sh [build dir]
# ZOR_BENCH_SIZES the file counts (default "5000 20000 50000"); ZOR_BENCH_RUNS the runs per size and
# program (default 5); ZOR_BENCH_BYTES the bytes written to each file (default 100).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
case $build in /*) ;; *) build=$PWD/$build ;; esac
program=$build/bench/manyfiles
command -v python3 >/dev/null || { echo "missing python3 (scripts/install-deps)"; exit 1; }
[ -x "$program" ] || cmake --build "$build" --target manyfiles
work=$(mktemp -d "${TMPDIR:-/tmp}/zor-manyfiles-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$program" "$work" "${ZOR_BENCH_SIZES:-5000 20000 50000}" "${ZOR_BENCH_RUNS:-5}" \
  "${ZOR_BENCH_BYTES:-100}" <<'PY'
import os, shutil, statistics, subprocess, sys

program, work, sizes, runs, size = sys.argv[1], sys.argv[2], [int(n) for n in sys.argv[3].split()], \
    int(sys.argv[4]), sys.argv[5]
# The same loop as the framework's: one file opened, written and closed at a time.
creator = '''
import os, sys, time
folder, count, data = sys.argv[1], int(sys.argv[2]), b"x" * int(sys.argv[3])
start = time.perf_counter()
for i in range(count):
    with open(os.path.join(folder, "File%05d.txt" % i), "wb") as f:
        f.write(data)
print(int((time.perf_counter() - start) * 1e6))
'''
commands = {'ours': [program], 'python': [sys.executable, '-c', creator]}

def once(name, count):
    folder = os.path.join(work, name)
    os.mkdir(folder)
    try:
        out = subprocess.run(commands[name] + [folder, str(count), size], check=True, capture_output=True,
                             text=True).stdout
        made = len(os.listdir(folder))
        if made != count:
            sys.exit(f'{name}: {made} files made, {count} asked')
        return int(out.split()[-1]) / 1e6
    finally:
        shutil.rmtree(folder)

print(f'{runs} runs per size and program, taking turns; medians')
print(f'{"files":>7} {"ours s":>9} {"python s":>9} {"ours us/file":>13} {"python us/file":>15} {"ratio":>6}')
per_file = {}
for count in sizes:
    times = {'ours': [], 'python': []}
    for run in range(runs):
        for name in (('ours', 'python') if run % 2 == 0 else ('python', 'ours')):
            times[name].append(once(name, count))
    ours, python = statistics.median(times['ours']), statistics.median(times['python'])
    per_file[count] = (ours / count * 1e6, python / count * 1e6)
    print(f'{count:>7} {ours:>9.3f} {python:>9.3f} {per_file[count][0]:>13.2f} {per_file[count][1]:>15.2f} '
          f'{ours / python:>6.2f}')
if len(sizes) > 1:
    first, last = min(sizes), max(sizes)
    print(f'time per file at {last} over that at {first}: ours {per_file[last][0] / per_file[first][0]:.2f}, '
          f'python {per_file[last][1] / per_file[first][1]:.2f}')
PY
