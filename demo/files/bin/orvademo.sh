#!/bin/sh
# Prints the notes that come with the demo.
cd "$(dirname "$0")/.." || exit 1
for note in notes/*.txt; do
  echo "== $note"
  cat "$note"
done
