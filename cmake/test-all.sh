#!/bin/sh
# Runs every test: the native suite under the sanitizers, a short fuzz run of each fuzz target
# seeded with the real files, and the Windows suite under Wine. Ends with one summary line.
set -u
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${WREN_CORPUS_DIR:-$root/../shared/corpus}
fuzz_seconds=${WREN_FUZZ_SECONDS:-20}
passed=0
failed=0
skipped=0
skipped_names=""
log=$(mktemp)
xvfb_pid=

finish() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    sh "$root/cmake/pdf-printer.sh" stop
    rm -f "$log"
}
trap finish EXIT

# Adds the counts of a ctest run from its closing line. A test that answered 77 is skipped, not
# passed: ctest lists it under "did not run" with "(Skipped)", and its own "SKIP:" line says why.
count_ctest() {
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$line" ]; then
        echo "$1: ctest gave no summary"
        failed=$((failed + 1))
        return
    fi
    bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
    all=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
    skips=$(grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" | sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/')
    for name in $skips; do
        why=$(awk -v name="$name" '
            $0 ~ "^[0-9]+/[0-9]+ Test(ing)?: " name "$" { inside = 1; next }
            inside && /^SKIP: / { sub(/^SKIP: /, ""); print; exit }
            inside && /^<end of output>/ { inside = 0 }' "$2/Testing/Temporary/LastTest.log" 2>/dev/null)
        skipped=$((skipped + 1))
        skipped_names="$skipped_names
  skipped: $1 $name (${why:-no reason given})"
    done
    passed=$((passed + all - bad - $(echo "$skips" | grep -c .)))
    failed=$((failed + bad))
}

echo "== native tests"
# Each test process writes its scratch files in a folder of its own, so two can run at once.
rm -rf "$build/native/test-tmp"/p*
ctest --test-dir "$build/native" --output-on-failure -j 2 > "$log" 2>&1
cat "$log"
count_ctest native "$build/native"

for target in "$build"/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    format=${name#fuzz_}
    echo "== $name: $fuzz_seconds s"
    work="$build/fuzz/corpus-$format"
    mkdir -p "$work"
    # Seeds: the real files of the format, and PES files, which carry PEC blocks.
    cp "$corpus/$format"/* "$work"/ 2>/dev/null
    [ "$format" = pec ] && cp "$corpus"/pes/* "$root/catalog/resources/wrenbee.pec" "$work"/ 2>/dev/null
    # The PES object drawing walks the objects of every PES file, card data or not.
    [ "$format" = pes_draw ] && cp "$corpus"/pes/* "$work"/ 2>/dev/null
    # Formats and layouts the corpus lacks have small seeds of their own in the tree.
    [ -d "$root/tests/fuzz/seeds/$format" ] && cp "$root/tests/fuzz/seeds/$format"/* "$work"/ 2>/dev/null
    if "$target" -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/fuzz/" "$work" > "$log" 2>&1; then
        tail -n 1 "$log"
        passed=$((passed + 1))
    else
        tail -n 40 "$log"
        echo "$name FAILED"
        failed=$((failed + 1))
    fi
done

echo "== Windows tests under Wine"
# The print tests print to a real printer that writes PDF files; without one they skip.
sh "$root/cmake/pdf-printer.sh" start 2>&1 | grep -v 'drivers are deprecated'
if [ -z "${DISPLAY:-}" ]; then
    for n in 91 92 93 94 95 96 97 98 99; do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset > /dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        break
    done
    sleep 1
fi
ctest --test-dir "$build/win64" --output-on-failure --timeout 600 > "$log" 2>&1
cat "$log"
count_ctest win64 "$build/win64"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix} "$wineserver" -k > /dev/null 2>&1

echo
echo "tests: $passed passed, $failed failed, $skipped skipped$skipped_names"
[ "$failed" -eq 0 ]
