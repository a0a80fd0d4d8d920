#!/bin/sh
# The compiled help file holds every page of its project, its contents and its index: read back
# with extract_chmLib (Debian libchm-bin). Skipped (77) without the reader or the help file.
# Usage: test_help_file.sh HELP.chm PROJECT.hhp SCRATCH
set -u
chm=$1 project=$2 scratch=$3
command -v extract_chmLib > /dev/null 2>&1 || { echo "SKIP: extract_chmLib (libchm-bin) is not installed"; exit 77; }
[ -f "$chm" ] || { echo "SKIP: $chm was not built (no chmcmd)"; exit 77; }
rm -rf "$scratch"
mkdir -p "$scratch"
extract_chmLib "$chm" "$scratch" > /dev/null || { echo "FAIL: extract_chmLib cannot read $chm"; exit 1; }
failed=0
pages=$(sed -n '/^\[FILES\]/,/^\[/{/^\[/d;/^$/d;p}' "$project" | tr -d '\r')
for page in $pages contents.hhc index.hhk; do
    if [ -s "$scratch/$page" ]; then
        echo "ok   $page"
    else
        echo "FAIL $page is missing from the compiled help"
        failed=1
    fi
done
# Every page named in the contents is in the file.
for page in $(grep -o 'name="Local" value="[^"]*"' "$scratch/contents.hhc" | sed 's/.*value="//; s/"$//'); do
    [ -s "$scratch/$page" ] || { echo "FAIL the contents name $page, which is not in the file"; failed=1; }
done
exit $failed
