#!/bin/sh
# Runs test_find on a scratch catalog of two folders, each starting a page of 4 x 2 cells:
#   alpha  a01.pes .. a09.pes and a05.txt ("Use COTTON thread"): pages 1 and 2
#   beta   b01.pes, b02.txt (a zero byte, then "cotton and silk"), and kit.zip holding
#          flower-rose.pes, shown as a file: page 3
# Usage: test_find.sh RUNNER TEST_EXE PROGRAM_EXE CORPUS SCRATCH
set -u
runner=$1 test=$2 program=$3 corpus=$4 scratch=$5
rm -rf "$scratch"
mkdir -p "$scratch/designs/alpha" "$scratch/designs/beta" || exit 1
n=1
for name in convkit-lobster emm-shamrockin emm-star libpes-frno7-complex-v1 myemb-big-bunny myemb-bunny-with-carrot \
    myemb-flower-corner myemb-keep-calm-and-work-out myemb-little-chick-in-egg; do
    cp "$corpus/pes/$name.pes" "$scratch/designs/alpha/a0$n.pes" || exit 1
    n=$((n + 1))
done
printf 'Use COTTON thread\r\n' > "$scratch/designs/alpha/a05.txt"
cp "$corpus/pes/myemb-love-bird-house.pes" "$scratch/designs/beta/b01.pes" || exit 1
printf 'stabiliser: tear-away\0\r\ncotton and silk\r\n' > "$scratch/designs/beta/b02.txt"
cp "$corpus/pes/myemb-sheep-with-flower.pes" "$scratch/flower-rose.pes" || exit 1
(cd "$scratch" && python3 -c "
import zipfile
with zipfile.ZipFile('designs/beta/kit.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.write('flower-rose.pes')
") || exit 1
rm -f "$scratch/flower-rose.pes"
"$runner" "$test" "$program" "Z:$scratch"
