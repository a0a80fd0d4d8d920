#!/bin/sh
# Runs a Windows test and, once it has passed, turns the BMP pictures it saved into PNG files
# beside them for people to look at. The conversion is a step of the test, not a test of its own:
# it checks nothing about the program. A test that failed leaves its pictures as BMP.
# Usage: with_pictures.sh COUNT PICTURE.bmp... RUNNER TEST.exe [ARGUMENTS...]
set -u
count=$1
shift
# The pictures' paths, a line each (they may hold spaces), until the test has run.
list=$(mktemp) || exit 1
trap 'rm -f "$list"' EXIT
while [ "$count" -gt 0 ]; do
    printf '%s\n' "$1" >> "$list"
    shift
    count=$((count - 1))
done
"$@"
status=$?
[ "$status" -eq 0 ] || exit "$status"
if ! command -v convert > /dev/null 2>&1; then
    echo "pictures: ImageMagick's convert is not installed, the pictures stay BMP"
    exit 0
fi
while IFS= read -r picture; do
    if ! convert "$picture" "${picture%.bmp}.png"; then
        echo "FAIL the test passed but its picture $picture could not be turned into PNG"
        exit 1
    fi
done < "$list"
exit 0
