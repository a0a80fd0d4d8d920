#!/bin/sh
# Runs test_notes on a scratch catalog of two folders:
#   alpha   a-lobster.pes, b-star.pes, c-bunny.pes, rose.pes and rose.hus (one base name twice): page 1
#   zipped  the corpus's myemb-princess.zip: eight designs of one base name in its folder
#           "princess/", shown as files: page 2
# Usage: test_notes.sh RUNNER TEST_EXE PROGRAM_EXE CORPUS SCRATCH
set -u
runner=$1 test=$2 program=$3 corpus=$4 scratch=$5
rm -rf "$scratch"
mkdir -p "$scratch/designs/alpha" "$scratch/designs/zipped" || exit 1
cp "$corpus/pes/convkit-lobster.pes" "$scratch/designs/alpha/a-lobster.pes" &&
    cp "$corpus/pes/emm-star.pes" "$scratch/designs/alpha/b-star.pes" &&
    cp "$corpus/pes/myemb-big-bunny.pes" "$scratch/designs/alpha/c-bunny.pes" &&
    cp "$corpus/pes/myemb-flower-corner.pes" "$scratch/designs/alpha/rose.pes" &&
    cp "$corpus/hus/emm-shamrockin.hus" "$scratch/designs/alpha/rose.hus" &&
    cp "$corpus/zip/myemb-princess.zip" "$scratch/designs/zipped/" || exit 1
chmod -R u+w "$scratch/designs"
"$runner" "$test" "$program" "Z:$scratch"
