#!/usr/bin/env bash
# Builds the benchmarks' corpus in the current folder, unless it is there already: the folder
# "corpus" of about <megabytes> MB (20 text documents, 10 blobs of noise, 5000 small files in 50
# folders, one large text and one large blob), its archive "payload.zip" made with Info-ZIP zip -e
# and the password, and "setup.exe": that archive appended to a binary (zip -A), as an installer
# carries it. With <small only> 1 only the small files.
#
#   bench/make-corpus.sh <megabytes> <small only: 0 or 1> <password>
set -euo pipefail
megabytes=$1
small_only=$2
password=$3
[ -f setup.exe ] && exit 0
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
