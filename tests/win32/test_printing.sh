#!/bin/sh
# Runs test_printing: the program prints through the real "PDF" printer (cmake/pdf-printer.sh),
# pdftoppm turns each PDF into pictures, and the test checks them. Without the printer or
# pdftoppm it says so and answers 77, which CTest reports as skipped. The first printed summary
# page is kept as SCREENSHOTS/printed-summary.png.
# Usage: test_printing.sh RUNNER TEST_EXE PROGRAM_EXE CORPUS SCRATCH SCREENSHOTS
set -u
runner=$1 test=$2 program=$3 corpus=$4 scratch=$5 screenshots=$6
root=$(cd "$(dirname "$0")/../.." && pwd)

if ! command -v pdftoppm > /dev/null 2>&1; then
    echo "SKIP: pdftoppm (poppler-utils) is not installed"
    exit 77
fi
if ! lpstat -p PDF > /dev/null 2>&1; then
    echo "SKIP: no CUPS printer \"PDF\" (cmake/pdf-printer.sh start adds it)"
    exit 77
fi
pdfs=$(sh "$root/cmake/pdf-printer.sh" folder)
mkdir -p "$pdfs"

# 26 designs: 13 PES files twice over, four summary pages of eight cells.
rm -rf "$scratch"
mkdir -p "$scratch/designs"
for name in convkit-lobster emm-shamrockin libpes-frno7-complex-v1 myemb-big-bunny myemb-bunny-with-carrot \
    myemb-flower-corner myemb-keep-calm-and-work-out myemb-little-chick-in-egg myemb-love-bird-house \
    myemb-sheep-with-flower myemb-small-bunny-doodle-redwork myemb-big-bunny-redwork myemb-bunny-with-carrot-redwork; do
    cp "$corpus/pes/$name.pes" "$scratch/designs/$name-a.pes" || exit 1
    cp "$corpus/pes/$name.pes" "$scratch/designs/$name-b.pes" || exit 1
done

"$runner" "$test" print "$program" "Z:$scratch" "Z:$pdfs"
printed=$?
# Without anti-aliasing every pixel keeps a colour the page was drawn in.
for pdf in "$scratch"/*.pdf; do
    [ -f "$pdf" ] || continue
    pdftoppm -r 72 -aa no -aaVector no "$pdf" "${pdf%.pdf}" || echo "pdftoppm could not read $pdf"
    pdftotext -layout "$pdf" "${pdf%.pdf}.txt" || echo "pdftotext could not read $pdf"
done
if [ -f "$scratch/all.pdf" ]; then
    mkdir -p "$screenshots"
    pdftoppm -png -r 100 -f 1 -l 1 -singlefile "$scratch/all.pdf" "$screenshots/printed-summary" ||
        echo "pdftoppm could not make printed-summary.png"
fi
"$runner" "$test" check "Z:$scratch"
checked=$?
[ "$printed" -eq 0 ] && [ "$checked" -eq 0 ]
