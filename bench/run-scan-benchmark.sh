#!/usr/bin/env bash
# Times the upgrade page's scan of planted settings archives (scanbench, offscreen) against reading
# the same archives with `unzip -p` in a loop, one process per archive: for each count, candidates in
# 100 version folders of the shared data folder, each naming a CMM settings file of its own beside
# it, so that the scan reads two archives per candidate and unzip the same two. The two take turns;
# the medians of the runs, the time per candidate and the ratio are printed. With
# ZOR_BENCH_SHARED=1 every candidate names one CMM settings file, read once by the scan and once by
# unzip; with ZOR_BENCH_UNREADABLE=1 the archives are garbage files of the same names (unzip then
# reads them as well as it can).
#
#   bench/run-scan-benchmark.sh [build dir]
# ZOR_BENCH_SIZES the candidate counts (default "1000 10000"); ZOR_BENCH_RUNS the runs per count
# and program (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
case $build in /*) ;; *) build=$PWD/$build ;; esac
program=$build/bench/scanbench
for tool in unzip python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps)"; exit 1; }
done
[ -x "$program" ] || cmake --build "$build" --target scanbench
work=$(mktemp -d "${TMPDIR:-/tmp}/zor-scan-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

QT_QPA_PLATFORM=offscreen python3 - "$program" "$work" "${ZOR_BENCH_SIZES:-1000 10000}" "${ZOR_BENCH_RUNS:-3}" \
  "${ZOR_BENCH_UNREADABLE:-0}" "${ZOR_BENCH_SHARED:-0}" <<'PY'
import os, statistics, subprocess, sys, time

program, work, sizes, runs, unreadable, shared = sys.argv[1], sys.argv[2], [int(n) for n in sys.argv[3].split()], \
    int(sys.argv[4]), sys.argv[5] == '1', sys.argv[6] == '1'
kind = ['unreadable'] if unreadable else ['shared'] if shared else []

def plant(count):
    drive = os.path.join(work, f'drive-{count}')
    started = time.perf_counter()
    subprocess.run([program, 'plant', drive, str(count)] + kind, check=True)
    archives = []
    with open(os.path.join(drive, 'archives.txt'), encoding='utf-8') as listing:
        for line in listing:
            path, password = line.rstrip('\n').split('\t')
            archives.append((path, bytes.fromhex(password)))
    print(f'{count} candidates planted ({len(archives)} archives) in {time.perf_counter() - started:.1f} s')
    return drive, archives

def ours(drive, count):
    out = subprocess.run([program, 'scan', drive], check=True, capture_output=True, text=True).stdout.split('\n')
    listed = sum(int(line.split()[2]) for line in out if line.startswith('status '))
    if listed != count:
        sys.exit(f'scanbench listed {listed} candidates, {count} planted')
    return int(next(line for line in out if line.startswith('scan ')).split()[1]) / 1e6

def unzip(archives):
    started = time.perf_counter()
    for path, password in archives:
        command = ['unzip', '-p'] + (['-P', password] if password else []) + [path]
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0 and not unreadable:
            sys.exit(f'unzip failed on {path} ({result.returncode})')
    return time.perf_counter() - started

print(f'{runs} runs per count and program, taking turns; medians')
rows = []
for count in sizes:
    drive, archives = plant(count)
    times = {'ours': [], 'unzip': []}
    for run in range(runs):
        for name in (('ours', 'unzip') if run % 2 == 0 else ('unzip', 'ours')):
            times[name].append(ours(drive, count) if name == 'ours' else unzip(archives))
    rows.append((count, statistics.median(times['ours']), statistics.median(times['unzip'])))
    subprocess.run(['rm', '-rf', drive], check=True)

print(f'{"candidates":>10} {"scan s":>8} {"unzip -p s":>11} {"scan us/cand.":>14} {"unzip us/cand.":>15} {"ratio":>6}')
for count, scan, loop in rows:
    print(f'{count:>10} {scan:>8.3f} {loop:>11.3f} {scan / count * 1e6:>14.1f} {loop / count * 1e6:>15.1f} '
          f'{scan / loop:>6.2f}')
print('ratio: the scan\'s time over the unzip loop\'s')
PY
