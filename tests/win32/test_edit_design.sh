#!/bin/sh
# Runs test_edit_design on a scratch catalog of seven designs, one of them in a ZIP file:
#   a1-convert.dst   converted to PES for the stand-in program, which saves it
#   a2-unsaved.dst  converted to PES for the stand-in program, which leaves it
#   b-opener.pec    set to open with PE-Design: goes through the outside opener, which is missing
#   c-rose.sew      opened with the stand-in: a blank picture c-rose.bmp beside it meanwhile
#   d-delete.exp    deleted
#   e-noassoc.hus   no program and no association: the question, answered No
#   z-kit.zip       holding z-inner.pes, opened with the stand-in, which saves it, and
#                   z-second.dst, converted to PES for the stand-in, which saves it
#   zz-last.zip     holding zz-only.pes alone, deleted with the ZIP file
# Screenshots of the Settings dialog's tabs and of "To Open DST Files:" go to SCREENSHOTS.
# Usage: test_edit_design.sh RUNNER TEST_EXE PROGRAM_EXE CORPUS SCRATCH SCREENSHOTS
set -u
runner=$1 test=$2 program=$3 corpus=$4 scratch=$5 screenshots=$6

rm -rf "$scratch"
mkdir -p "$scratch/designs" || exit 1
cp "$corpus/dst/emm-shamrockin.dst" "$scratch/designs/a1-convert.dst" &&
    cp "$corpus/dst/myemb-flower-corner.dst" "$scratch/designs/a2-unsaved.dst" &&
    cp "$corpus/pec/emm-shamrockin.pec" "$scratch/designs/b-opener.pec" &&
    cp "$(ls "$corpus"/sew/*.sew | head -n 1)" "$scratch/designs/c-rose.sew" &&
    cp "$corpus/exp/emm-embroidermodder.exp" "$scratch/designs/d-delete.exp" &&
    cp "$corpus/hus/emm-shamrockin.hus" "$scratch/designs/e-noassoc.hus" &&
    cp "$corpus/pes/emm-star.pes" "$scratch/z-inner.pes" &&
    cp "$corpus/pes/emm-star.pes" "$scratch/zz-only.pes" &&
    cp "$corpus/dst/myemb-love-bird-house.dst" "$scratch/z-second.dst" || exit 1
(cd "$scratch" && python3 -c "
import zipfile
for zip, entries in (('z-kit.zip', ('z-inner.pes', 'z-second.dst')), ('zz-last.zip', ('zz-only.pes',))):
    with zipfile.ZipFile('designs/' + zip, 'w', zipfile.ZIP_DEFLATED) as z:
        for entry in entries:
            z.write(entry)
") || exit 1
rm -f "$scratch/z-inner.pes" "$scratch/zz-only.pes" "$scratch/z-second.dst"
mkdir -p "$screenshots"
"$runner" "$test" "$program" "Z:$scratch" "Z:$screenshots"
status=$?
if command -v convert > /dev/null 2>&1; then
    for shot in settings-file-types settings-options settings-to-open; do
        [ -f "$screenshots/$shot.bmp" ] && convert "$screenshots/$shot.bmp" "$screenshots/$shot.png"
    done
fi
exit $status
