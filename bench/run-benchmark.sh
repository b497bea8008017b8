#!/usr/bin/env bash
# Times the framework's extraction (zipextract) against Info-ZIP unzip on the same encrypted
# archive appended to a binary, checks both trees and prints the ratio and peak memory of each.
#
#   bench/run-benchmark.sh [build dir] [work dir]
# ZOR_BENCH_MB scales the corpus (default about 300 MB); ZOR_BENCH_RUNS the timed runs (best is taken).
# ZOR_BENCH_SMALL=1 keeps only the 5000 small files, for a quick look at the cost per file (use a
# work dir of its own: a corpus already there is reused).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ -n "${2:-}" ]; then
  work=$2
else
  # A work folder of our own is removed at the end; one named by the caller is kept.
  work=$(mktemp -d "${TMPDIR:-/tmp}/zor-bench-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
megabytes=${ZOR_BENCH_MB:-300}
runs=${ZOR_BENCH_RUNS:-3}
small_only=${ZOR_BENCH_SMALL:-0}
password=0123456789abcdef0123456789ABCDEF
extract=$PWD/$build/bench/zipextract

for tool in zip unzip python3 /usr/bin/time diff; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps)"; exit 1; }
done
[ -x "$extract" ] || cmake --build "$build" --target zipextract

mkdir -p "$work"
cd "$work"
echo "work folder: $work"

if [ ! -f setup.exe ]; then
  echo "building a corpus of about $megabytes MB"
  rm -rf corpus && mkdir corpus
  python3 - "$megabytes" "$small_only" <<'PY'
import os, random, sys
mb = int(sys.argv[1])
small_only = sys.argv[2] == '1'
random.seed(1)
words = [''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(2, 10)))
         for _ in range(5000)]
def text(size):
    out, n = [], 0
    while n < size:
        line = ' '.join(random.choices(words, k=12)) + '\n'
        out.append(line)
        n += len(line)
    return ''.join(out)[:size].encode()
block = text(4 << 20)
def textfile(path, size):
    with open(path, 'wb') as f:
        offset = random.randrange(len(block))
        while size > 0:
            piece = block[offset:offset + size]
            f.write(piece)
            size -= len(piece)
            offset = 0
def randomfile(path, size):
    with open(path, 'wb') as f:
        while size > 0:
            piece = min(size, 1 << 20)
            f.write(os.urandom(piece))
            size -= piece
unit = mb * (1 << 20) // 300
if not small_only:
    os.makedirs('corpus/text', exist_ok=True)
    for i in range(20):
        textfile(f'corpus/text/document{i:02}.txt', 5 * unit)       # 100 units of text
    os.makedirs('corpus/random', exist_ok=True)
    for i in range(10):
        randomfile(f'corpus/random/blob{i}.bin', 8 * unit)          # 80 units of noise
for d in range(50):
    os.makedirs(f'corpus/small/d{d:02}', exist_ok=True)
    for i in range(100):                                            # 5000 small files, about 50 units
        path = f'corpus/small/d{d:02}/f{i:03}'
        if i % 3 == 0:
            randomfile(path + '.bin', random.randint(1, 20 * unit // 1000))
        else:
            textfile(path + '.txt', random.randint(1, 20 * unit // 1000))
if not small_only:
    os.makedirs('corpus/large', exist_ok=True)
    textfile('corpus/large/manual.txt', 50 * unit)                 # a few large files
    randomfile('corpus/large/image.bin', 20 * unit)
PY
  echo "archiving with zip -e"
  (cd corpus && zip -q -r -e -P "$password" ../payload.zip .)
  cp /usr/bin/true setup.exe
  cat payload.zip >> setup.exe
  zip -q -A setup.exe
fi
du -sh corpus setup.exe

cat setup.exe > /dev/null   # both readers start from a warm cache

best() {  # best elapsed seconds and its peak memory (KB) over the runs of a command
  local name=$1; shift
  local best_time="" best_mem=""
  for _ in $(seq "$runs"); do
    rm -rf "out-$name"
    mkdir "out-$name"
    /usr/bin/time -f "%e %M" -o "time-$name" "$@" >/dev/null
    read -r seconds memory < "time-$name"
    if [ -z "$best_time" ] || awk "BEGIN{exit !($seconds < $best_time)}"; then
      best_time=$seconds
      best_mem=$memory
    fi
  done
  echo "$best_time $best_mem"
}

read -r ours ours_mem < <(best ours "$extract" setup.exe out-ours "$password")
read -r theirs theirs_mem < <(best unzip unzip -q -P "$password" setup.exe -d out-unzip)

diff -r corpus out-ours
diff -r corpus out-unzip
echo "trees identical: corpus, zipextract, unzip"
printf 'zipextract: %6.2f s, peak %7d KB\n' "$ours" "$ours_mem"
printf 'unzip     : %6.2f s, peak %7d KB\n' "$theirs" "$theirs_mem"
awk "BEGIN{printf \"ratio (unzip time / zipextract time): %.2f\n\", $theirs / $ours}"
