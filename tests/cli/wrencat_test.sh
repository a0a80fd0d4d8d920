#!/bin/sh
# wrencat on real files: the JSON keys, figures checked by hand, exit codes, stitch listing.
set -eu
wrencat=$1
corpus=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

status=0
"$wrencat" info --json "$corpus"/pec/*.pec > "$out/info.json" || status=$?
[ "$status" -eq 1 ] || { echo "expected exit 1 (one PEC file is misnamed), got $status"; exit 1; }

python3 - "$out/info.json" <<'PY'
import json, sys
base = ["path", "type", "result", "message"]
design = ["stitchCount", "recordCount", "colourCount", "colours", "extents", "hoop", "width", "height", "flags"]
rows = {}
for line in open(sys.argv[1]):
    row = json.loads(line)
    keys = list(row)
    expected = base + design if row["result"] == 0 else base
    assert keys == expected, (row["path"], keys)
    rows[row["path"].rsplit("/", 1)[-1]] = row
r = rows["emm-shamrockin.pec"]
assert (r["type"], r["stitchCount"], r["colours"], r["extents"], r["width"], r["height"]) == \
    (3, 1473, [14], [0, 1, 499, 494], 499, 493), r
assert r["hoop"] == [0, 0, 999, 999] and r["flags"] == [], r
r = rows["emm-embroidermodder.pec"]
assert r["hoop"] == [0, 0, 1299, 1800] and r["flags"] == ["tooBig"], r
r = rows["pemb-pembroider_shape_hatching_1.pec"]
assert (r["result"], r["message"]) == (4, "Corrupted\nFile"), r
print("wrencat info: %d files checked" % len(rows))
PY

"$wrencat" info "$corpus/pec/emm-shamrockin.pec" > "$out/info.txt"
grep -q 'emm-shamrockin.pec: PEC, 1473 stitches, 1 colours, 49.9 x 49.3 mm$' "$out/info.txt" ||
    { echo "unexpected text line:"; cat "$out/info.txt"; exit 1; }

"$wrencat" stitches "$corpus/pec/convkit-trims.pec" > "$out/stitches.txt"
records=$(wc -l < "$out/stitches.txt")
[ "$records" -eq 15 ] || { echo "expected 15 records (13 stitches, 2 colour changes), got $records"; exit 1; }
head -n 2 "$out/stitches.txt" | tr '\n' ' ' | grep -q '^3 0 0 0 0 0 $' ||
    { echo "unexpected first records:"; head -n 2 "$out/stitches.txt"; exit 1; }

"$wrencat" convert "$corpus/pec/emm-shamrockin.pec" "$out/shamrock.dst" > /dev/null
"$wrencat" info "$out/shamrock.dst" | grep -q ': DST, [0-9]* stitches, 1 colours, 49.9 x 49.3 mm$' ||
    { echo "convert to DST:"; "$wrencat" info "$out/shamrock.dst"; exit 1; }
# SEW and CSD out and back: the size and colours survive both writers.
"$wrencat" convert "$corpus/sew/myemb-big-bunny.sew" "$out/bunny.csd" > /dev/null
"$wrencat" info "$out/bunny.csd" | grep -q ': CSD, [0-9]* stitches, 7 colours, 79.0 x 65.6 mm$' ||
    { echo "convert to CSD:"; "$wrencat" info "$out/bunny.csd"; exit 1; }
"$wrencat" convert "$out/bunny.csd" "$out/bunny.sew" > /dev/null
"$wrencat" info "$out/bunny.sew" | grep -q ': SEW, [0-9]* stitches, 7 colours, 79.0 x 65.6 mm$' ||
    { echo "convert to SEW:"; "$wrencat" info "$out/bunny.sew"; exit 1; }
if "$wrencat" convert "$corpus/pec/emm-shamrockin.pec" "$out/shamrock.abc" 2>/dev/null; then
    echo "converting to an unknown type must fail"; exit 1
fi
[ ! -e "$out/shamrock.abc" ] || { echo "a failed convert left a file"; exit 1; }

# Entries of ZIP files as paths: the ZIP file, a slash or a backslash, and the entry's name.
pack="$corpus/zip/myemb-knight.zip"
unzip -p "$pack" knight/knight.pes > "$out/knight.pes"
plain=$("$wrencat" info "$out/knight.pes" | sed 's/^[^:]*://')
for entry in "$pack/knight/knight.pes" "$pack\\knight/KNIGHT.PES"; do
    inside=$("$wrencat" info "$entry" | sed 's/^[^:]*://')
    [ "$inside" = "$plain" ] || { echo "$entry: '$inside', outside the ZIP: '$plain'"; exit 1; }
done
cp "$pack" "$out/pack.zip"
chmod u+w "$out/pack.zip"
"$wrencat" convert "$out/pack.zip/knight/knight.pes" "$out/pack.zip/knight/copy.xxx" > /dev/null
unzip -tqq "$out/pack.zip" > /dev/null || { echo "the ZIP written into does not test clean"; exit 1; }
unzip -l "$out/pack.zip" | grep -q ' knight/copy.bmc$' || { echo "no XXX picture beside the entry"; exit 1; }
"$wrencat" info "$out/pack.zip/knight/copy.xxx" | grep -q ': XXX, 9681 stitches, 8 colours' ||
    { echo "convert into a ZIP:"; "$wrencat" info "$out/pack.zip/knight/copy.xxx"; exit 1; }

# Outputs keep the names the pack stores, whatever case the path came in, and never a name that
# steps out of the archive: the pack lists only folders it had, and every new entry is safe.
cp "$corpus/zip/myemb-unicorn-redwork.zip" "$out/unicorn.zip"
chmod u+w "$out/unicorn.zip"
"$wrencat" convert --to exp "$out/unicorn.zip/Unicorn-Redwork/Unicorn-Redwork.PES" > /dev/null
unzip -Z1 "$out/unicorn.zip" | grep -qx 'unicorn-redwork/unicorn-redwork-2.exp' ||
    { echo "converted entry not under the stored names:"; unzip -Z1 "$out/unicorn.zip"; exit 1; }
python3 - "$out/hostile.zip" "$out/knight.pes" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as pack:
    for name in ["../evil.pes", "..\\evil2.pes", "/abs/evil3.pes", "sub/../../evil4.pes", "C:/drive/evil5.pes"]:
        pack.writestr(zipfile.ZipInfo(name), open(sys.argv[2], "rb").read())
PY
for entry in '../evil.pes' '..\evil2.pes' '/abs/evil3.pes' 'sub/../../evil4.pes' 'C:/drive/evil5.pes'; do
    "$wrencat" convert --to dst "$out/hostile.zip/$entry" > /dev/null
done
python3 - "$out/hostile.zip" "$out/unicorn.zip" "$corpus/zip/myemb-unicorn-redwork.zip" <<'PY'
import sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).namelist()
new = [n for n in names if n.endswith(".dst")]
assert new == ["evil.dst", "evil2.dst", "abs/evil3.dst", "evil4.dst", "drive/evil5.dst"], new
folders = lambda path: {n.rsplit("/", 1)[0] for n in zipfile.ZipFile(path).namelist() if "/" in n}
assert folders(sys.argv[2]) == folders(sys.argv[3]), (folders(sys.argv[2]), folders(sys.argv[3]))
PY

# --split. A design within the target's limits (PCS defaults: 14 colours, 14000 stitches) is
# written whole under its plain name.
bunny="$corpus/dst/myemb-big-bunny.dst"
"$wrencat" convert --split "$bunny" "$out/whole.pcs" > /dev/null
[ -e "$out/whole.pcs" ] && [ ! -e "$out/whole-a.pcs" ] || { echo "--split within the limits"; ls "$out"; exit 1; }
size=$("$wrencat" info "$bunny" | sed 's/.*colours, //')
# The criteria come from the settings file beside the program: a copy of wrencat with its own.
mkdir "$out/bin"
cp "$wrencat" "$out/bin/wrencat"
printf '[Split Criteria]\r\nDST=0,1,2,0,0,1,1\r\n' > "$out/bin/Wren-Tools.ini"
"$out/bin/wrencat" convert --split "$bunny" "$out/parts.dst" > /dev/null
for part in a b c d; do
    # Two colours a part (one in the last), each around the whole design's corners.
    colours=2
    [ "$part" = d ] && colours=1
    "$wrencat" info "$out/parts-$part.dst" | grep -q ": DST, [0-9]* stitches, $colours colours, $size\$" ||
        { echo "part $part:"; "$wrencat" info "$out/parts-$part.dst"; exit 1; }
done
[ ! -e "$out/parts.dst" ] && [ ! -e "$out/parts-e.dst" ] || { echo "--split wrote more than four parts"; ls "$out"; exit 1; }
# More than nine parts are refused, and nothing is written.
printf '[Split Criteria]\r\nDST=1,0,0,1,1000,0,0\r\n' > "$out/bin/Wren-Tools.ini"
if "$out/bin/wrencat" convert --split "$bunny" "$out/many.dst" 2> "$out/many.txt"; then
    echo "a split into more than nine parts must fail"; exit 1
fi
grep -q 'more than 9 parts' "$out/many.txt" || { echo "refusal:"; cat "$out/many.txt"; exit 1; }
[ -z "$(ls "$out" | grep '^many.*\.dst$')" ] || { echo "a refused split wrote files"; ls "$out"; exit 1; }

# --setting "SECTION/KEY=VALUE": the writers' settings as they stand in the settings file,
# given on the command line in front of the file's own. CSD is written in the old layout ("|"
# first) unless "Old File Format" is NO; the current layout carries 2788 bytes more.
first_byte() { od -An -c -N1 "$1" | tr -d ' '; }
shamrock="$corpus/pec/emm-shamrockin.pec"
rm -f "$out/bin/Wren-Tools.ini"
"$out/bin/wrencat" convert "$shamrock" "$out/old.csd" > /dev/null
"$out/bin/wrencat" convert --setting "CSD/Old File Format=NO" "$shamrock" "$out/current.csd" > /dev/null
# The last of repeated settings counts; sections, keys and values are matched without regard to case.
"$out/bin/wrencat" convert --setting "CSD/Old File Format=NO" --setting "csd/old file format=yes" \
    "$shamrock" "$out/again-old.csd" > /dev/null
[ "$(first_byte "$out/old.csd")" = "|" ] && [ "$(first_byte "$out/again-old.csd")" = "|" ] &&
    [ "$(first_byte "$out/current.csd")" != "|" ] ||
    { echo "--setting CSD/Old File Format:"; od -An -c -N1 "$out/old.csd" "$out/current.csd" "$out/again-old.csd"; exit 1; }
[ $(($(wc -c < "$out/current.csd") - $(wc -c < "$out/old.csd"))) -eq 2788 ] ||
    { echo "the current layout's size:"; ls -l "$out"/*.csd; exit 1; }
cmp -s "$out/old.csd" "$out/again-old.csd" || { echo "the last --setting did not count"; exit 1; }
[ "$("$wrencat" info "$out/current.csd" | sed 's/^[^:]*: //')" = "$("$wrencat" info "$out/old.csd" | sed 's/^[^:]*: //')" ] ||
    { echo "the two layouts read differently:"; "$wrencat" info "$out/old.csd" "$out/current.csd"; exit 1; }
# A value in the settings file counts, and a --setting takes its place; the batch form takes them too.
printf '[CSD]\r\nOld File Format=NO\r\n' > "$out/bin/Wren-Tools.ini"
"$out/bin/wrencat" convert "$shamrock" "$out/from-ini.csd" > /dev/null
"$out/bin/wrencat" convert --setting "CSD/Old File Format=YES" "$shamrock" "$out/over-ini.csd" > /dev/null
cmp -s "$out/from-ini.csd" "$out/current.csd" && cmp -s "$out/over-ini.csd" "$out/old.csd" ||
    { echo "--setting against the settings file"; exit 1; }
rm -f "$out/bin/Wren-Tools.ini"
mkdir "$out/settings"
cp "$shamrock" "$out/settings/Shamrock.pec"
"$out/bin/wrencat" convert --to csd --setting "CSD/Old File Format=NO" "$out/settings/Shamrock.pec" > /dev/null
cmp -s "$out/settings/Shamrock.csd" "$out/current.csd" || { echo "convert --to --setting"; exit 1; }
# Split criteria can be given the same way: two colours a part make four parts of the bunny.
"$out/bin/wrencat" convert --split --setting "Split Criteria/DST=0,1,2,0,0,1,1" "$bunny" "$out/set-parts.dst" > /dev/null
for part in a b c d; do
    # The same stitches (the label in the header is each file's own name).
    "$wrencat" stitches "$out/set-parts-$part.dst" > "$out/set-part.txt"
    "$wrencat" stitches "$out/parts-$part.dst" | cmp -s - "$out/set-part.txt" ||
        { echo "--setting split criteria, part $part"; exit 1; }
done
[ ! -e "$out/set-parts-e.dst" ] || { echo "--setting split criteria: more than four parts"; exit 1; }
# PCS "Colors": Standard keeps the writers to their palettes, Best matches each colour.
"$out/bin/wrencat" convert --setting "PCS/Colors=Standard" "$corpus/sew/myemb-big-bunny.sew" "$out/standard.csd" > /dev/null
"$out/bin/wrencat" convert --setting "PCS/Colors=Best" "$corpus/sew/myemb-big-bunny.sew" "$out/best.csd" > /dev/null
! cmp -s "$out/standard.csd" "$out/best.csd" || { echo "PCS/Colors changed nothing"; exit 1; }
# Wrong settings are a wrong command line, and nothing is written.
for setting in "CSD/Old File Format=MAYBE" "CSD/No Such Key=NO" "Old File Format=NO" "CSD/=NO" "CSD/Old File Format"; do
    status=0
    "$out/bin/wrencat" convert --setting "$setting" "$shamrock" "$out/wrong.csd" > /dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] && [ ! -e "$out/wrong.csd" ] || { echo "--setting $setting: exit $status"; exit 1; }
done
status=0
"$out/bin/wrencat" convert "$shamrock" "$out/wrong.csd" --setting "CSD/Old File Format=NO" > /dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] && [ ! -e "$out/wrong.csd" ] || { echo "a --setting after the files: exit $status"; exit 1; }

# convert --to: the convert wizard's batch over the files named, outputs beside their sources.
batch="$out/batch"
mkdir "$batch"
cp "$corpus/dst/emm-shamrockin.dst" "$batch/Shamrock.dst"
cp "$corpus/pes/emm-shamrockin.pes" "$batch/Same.pes"
chmod u+w "$batch"/*
"$wrencat" convert --to PES "$batch/Shamrock.dst" "$batch/Same.pes" > "$out/first.txt"
printf '%s\n' "$batch/Shamrock.dst: converted: $batch/Shamrock.pes" \
    "$batch/Same.pes: not a type to convert from, or already the target's: passed over" "" \
    "1 designs were Converted." |
    cmp -s - "$out/first.txt" || { echo "convert --to, first run:"; cat "$out/first.txt"; exit 1; }
"$wrencat" info "$batch/Shamrock.pes" | grep -q ': PES, [0-9]* stitches, 1 colours, 49.9 x 49.3 mm$' ||
    { echo "convert --to PES:"; "$wrencat" info "$batch/Shamrock.pes"; exit 1; }
# Again: written as "-2", the same bytes as the first output, deleted again.
ls "$batch" > "$out/before.txt"
"$wrencat" convert --to pes "$batch/Shamrock.dst" > "$out/second.txt"
printf '%s\n' "$batch/Shamrock.dst: the same as an earlier conversion: deleted $batch/Shamrock-2.pes" "" \
    "0 designs were Converted." "" \
    "1 designs were converted but exactly matched a previously converted file, and so were deleted." |
    cmp -s - "$out/second.txt" || { echo "convert --to, second run:"; cat "$out/second.txt"; exit 1; }
ls "$batch" | cmp -s - "$out/before.txt" || { echo "a duplicate left a file:"; ls "$batch"; exit 1; }

# A design that fits the target's hoop only turned (SEW: 125 x 89.9 mm) is turned.
cp "$corpus/dst/myemb-keep-calm-and-work-out.dst" "$batch/Calm.dst"
chmod u+w "$batch/Calm.dst"
"$wrencat" convert --to sew "$batch/Calm.dst" > "$out/turned.txt"
printf '%s\n' "$batch/Calm.dst: converted, turned to fit: $batch/Calm.sew" "" "1 designs were Converted." "" \
    "1 designs were rotated in order to fit in the new hoop." |
    cmp -s - "$out/turned.txt" || { echo "convert --to, turned:"; cat "$out/turned.txt"; exit 1; }
"$wrencat" info "$batch/Calm.sew" | grep -q ': SEW, [0-9]* stitches, 7 colours, 97.1 x 60.6 mm$' ||
    { echo "the turned design:"; "$wrencat" info "$batch/Calm.sew"; exit 1; }

# A file that is not read fails the command, and the others are still converted.
: > "$batch/Broken.dst"
status=0
"$wrencat" convert --to exp "$batch/Broken.dst" "$batch/Shamrock.dst" > "$out/broken.txt" || status=$?
printf '%s\n' "$batch/Broken.dst: not read" "$batch/Shamrock.dst: converted: $batch/Shamrock.exp" "" \
    "1 designs were Converted." "" "1 designs could not be successfully read." |
    cmp -s - "$out/broken.txt" || { echo "convert --to with a broken file:"; cat "$out/broken.txt"; exit 1; }
[ "$status" -eq 1 ] || { echo "a file not read must give exit 1, got $status"; exit 1; }
# Wrong command lines write nothing: PEC is not a type to convert to.
ls "$batch" > "$out/before.txt"
for args in "--to pec $batch/Shamrock.dst" "--to abc $batch/Shamrock.dst" "--to pes" \
    "--to pes --no-fit $batch/Shamrock.dst" "--split --to"; do
    status=0
    "$wrencat" convert $args > /dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || { echo "convert $args: expected exit 2, got $status"; exit 1; }
done
ls "$batch" | cmp -s - "$out/before.txt" || { echo "a wrong command line wrote:"; ls "$batch"; exit 1; }

# --split with the target's own criteria (no settings file): 15 colours are two parts for PCS
# (14 a part), one design for XXX (15 a part); DST has no criteria and is written whole.
rm -f "$out/bin/Wren-Tools.ini"
cp "$corpus/pes/pyemb-reorder.pes" "$batch/Reorder.pes"
chmod u+w "$batch/Reorder.pes"
"$out/bin/wrencat" convert --to pcs --split "$batch/Reorder.pes" > "$out/split.txt"
printf '%s\n' "$batch/Reorder.pes: converted in 2 parts: $batch/Reorder-a.pcs, $batch/Reorder-b.pcs" "" \
    "1 designs were Converted." |
    cmp -s - "$out/split.txt" || { echo "convert --to --split:"; cat "$out/split.txt"; exit 1; }
for part in a:14 b:1; do
    "$wrencat" info "$batch/Reorder-${part%:*}.pcs" | grep -q ": PCS, [0-9]* stitches, ${part#*:} colours, " ||
        { echo "part $part:"; "$wrencat" info "$batch/Reorder-${part%:*}.pcs"; exit 1; }
done
[ ! -e "$batch/Reorder.pcs" ] && [ ! -e "$batch/Reorder-c.pcs" ] || { echo "--split wrote more than the parts"; ls "$batch"; exit 1; }
"$out/bin/wrencat" convert --to pcs --split "$batch/Reorder.pes" | grep -q ': the same as an earlier conversion: deleted ' ||
    { echo "parts converted twice are not duplicates"; exit 1; }
[ -z "$(ls "$batch" | grep '^Reorder-2')" ] || { echo "duplicate parts were left:"; ls "$batch"; exit 1; }
for target in xxx dst; do
    line=$("$out/bin/wrencat" convert --to $target --split "$batch/Reorder.pes" 2> /dev/null | head -n 1)
    [ "$line" = "$batch/Reorder.pes: converted: $batch/Reorder.$target" ] || { echo "--split to $target: $line"; exit 1; }
done

# --delete-sources: a source goes only once its output is kept and read back; a duplicate's and
# an oversized design's sources stay. A ZIP entry goes from its ZIP file.
cp "$corpus/dst/emm-shamrockin.dst" "$batch/Gone.dst"
cp "$corpus/pes/woven-full_year_visualization.pes" "$batch/Large.pes"
chmod u+w "$batch"/*
"$wrencat" convert --to csd "$batch/Shamrock.dst" > /dev/null
status=0
"$wrencat" convert --to csd --delete-sources "$batch/Gone.dst" "$batch/Shamrock.dst" "$batch/Large.pes" \
    > "$out/delete.txt" || status=$?
printf '%s\n' "$batch/Gone.dst: converted: $batch/Gone.csd; source deleted" \
    "$batch/Shamrock.dst: the same as an earlier conversion: deleted $batch/Shamrock-2.csd" \
    "$batch/Large.pes: will not fit the hoops of the target: not converted" "" \
    "1 designs were Converted." "" \
    "1 designs were converted but exactly matched a previously converted file, and so were deleted." "" \
    "1 designs will not fit in the new hoop and were not converted." |
    cmp -s - "$out/delete.txt" || { echo "convert --to --delete-sources:"; cat "$out/delete.txt"; exit 1; }
[ "$status" -eq 1 ] || { echo "an oversized design must give exit 1, got $status"; exit 1; }
[ ! -e "$batch/Gone.dst" ] && [ -e "$batch/Gone.csd" ] && [ -e "$batch/Shamrock.dst" ] && [ -e "$batch/Large.pes" ] &&
    [ ! -e "$batch/Large.csd" ] || { echo "--delete-sources deleted the wrong files:"; ls "$batch"; exit 1; }
cp "$pack" "$out/delete.zip"
chmod u+w "$out/delete.zip"
"$wrencat" convert --to dst --delete-sources "$out/delete.zip/knight/knight.pes" > "$out/zip.txt"
# The ZIP file holds a knight.dst of its own, so the output is numbered, in the system's path form.
grep -qxF "$out/delete.zip/knight/knight.pes: converted: $out/delete.zip\\knight/knight-2.dst; source deleted" "$out/zip.txt" ||
    { echo "--delete-sources on a ZIP entry:"; cat "$out/zip.txt"; exit 1; }
unzip -tqq "$out/delete.zip" > /dev/null || { echo "the ZIP file does not test clean"; exit 1; }
unzip -Z1 "$out/delete.zip" | grep -q '^knight/knight-2\.dst$' && ! unzip -Z1 "$out/delete.zip" | grep -q '^knight/knight\.pes$' ||
    { echo "the ZIP file after --delete-sources:"; unzip -Z1 "$out/delete.zip"; exit 1; }

# The PES tools, on copies: one line per file with its result, then the command's summary.
tools="$out/tools"
mkdir "$tools"
cp "$corpus/pes/pemb-pes1fix.pes" "$tools/small.pes"
cp "$corpus/pes/pemb-pes1fix.pes" "$tools/locked.pes"
cp "$corpus/pes/woven-full_year_visualization.pes" "$tools/large.pes"
chmod u+w "$tools"/*.pes
chmod a-w "$tools/locked.pes"
"$wrencat" pes-tool fit-hoop "$tools/small.pes" "$tools/large.pes" "$tools/locked.pes" \
    "$corpus/pec/emm-shamrockin.pec" > "$tools/fit.txt"
printf '%s\n' "$tools/small.pes: 3 hoop adjusted" "$tools/large.pes: 2 will not fit the hoop" \
    "$tools/locked.pes: 10 read-only: not processed" \
    "$corpus/pec/emm-shamrockin.pec: -1 not a PES file: passed over" "" \
    "The hoops on 1 files were adjusted." "" \
    "1 files have designs that will not fit in a large hoop.  You will have to edit these in order to center or shrink the design." "" \
    "1 files are read-only and were not processed." |
    cmp -s - "$tools/fit.txt" || { echo "pes-tool fit-hoop:"; cat "$tools/fit.txt"; exit 1; }
# Only the hoop byte (offset 12, from 1 to 0) changed.
[ "$(cmp -l "$corpus/pes/pemb-pes1fix.pes" "$tools/small.pes" | tr -s ' ' | sed 's/^ //')" = "13 1 0" ] ||
    { echo "fit-hoop changed more than the hoop byte"; exit 1; }
cmp -s "$corpus/pes/woven-full_year_visualization.pes" "$tools/large.pes" || { echo "fit-hoop wrote a design too large"; exit 1; }
# Inside a ZIP file too: the entry keeps every other byte, and so its stacked first stitches.
cp "$corpus/pes/woven-hello_pem-4.pes" "$tools/hello.pes"
chmod u+w "$tools/hello.pes"
(cd "$tools" && zip -q hello.zip hello.pes)
"$wrencat" pes-tool fit-hoop "$tools/hello.zip/hello.pes" | grep -qxF "$tools/hello.zip/hello.pes: 3 hoop adjusted" ||
    { echo "pes-tool fit-hoop inside a ZIP file did not adjust the hoop"; exit 1; }
unzip -p "$tools/hello.zip" hello.pes > "$tools/hello.after"
[ "$(cmp -l "$tools/hello.pes" "$tools/hello.after" | tr -s ' ' | sed 's/^ //')" = "13 1 0" ] ||
    { echo "fit-hoop inside a ZIP file changed more than the hoop byte"; exit 1; }
cmp -s "$corpus/pes/pemb-pes1fix.pes" "$tools/locked.pes" || { echo "fit-hoop wrote a read-only file"; exit 1; }

# Card data lost (its offset points past the end) is rebuilt; sound card data is left alone.
python3 - "$corpus/pes/pemb-pes1fix.pes" "$tools/lost.pes" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[8:11] = (len(data) + 100).to_bytes(3, "little")
open(sys.argv[2], "wb").write(data)
PY
cp "$corpus/pes/emm-shamrockin.pes" "$tools/sound.pes"
chmod u+w "$tools/sound.pes"
"$wrencat" info "$tools/lost.pes" | grep -q 'noCardData$' || { echo "the damaged copy should have no card data"; exit 1; }
"$wrencat" pes-tool fix-card-data "$tools/lost.pes" "$tools/sound.pes" > "$tools/fix.txt"
printf '%s\n' "$tools/lost.pes: 1 fixed" "$tools/sound.pes: 0 the card data is sound" "" "1 files were fixed" |
    cmp -s - "$tools/fix.txt" || { echo "pes-tool fix-card-data:"; cat "$tools/fix.txt"; exit 1; }
"$wrencat" info "$tools/lost.pes" | grep -q ': PES, [0-9]* stitches, [0-9]* colours, [0-9.]* x [0-9.]* mm$' ||
    { echo "fixed card data:"; "$wrencat" info "$tools/lost.pes"; exit 1; }
cmp -s "$corpus/pes/emm-shamrockin.pes" "$tools/sound.pes" || { echo "fix-card-data wrote a sound file"; exit 1; }

# Version 2 to 1 keeps the stitches; a version-1 file and a version-2 file without card stitches
# are left as they are.
cp "$corpus/pes/convkit-lobster.pes" "$tools/lobster.pes"
cp "$corpus/pes/libpes-frno7-blank-v2.pes" "$tools/blank.pes"
chmod u+w "$tools"/*.pes
"$wrencat" info "$tools/lobster.pes" | sed 's/^[^:]*://' > "$tools/lobster.before"
"$wrencat" pes-tool v2-to-v1 "$tools/lobster.pes" "$tools/sound.pes" "$tools/blank.pes" > "$tools/v2.txt"
printf '%s\n' "$tools/lobster.pes: 3 converted to version 1" "$tools/sound.pes: 8 already version 1" \
    "$tools/blank.pes: 9 no stitches to write it from: left as it is" "" \
    "1 files were converted from PES2 to PES1." "" "1 files are already version 1." "" \
    "1 files have no stitches in their card data and were not processed." |
    cmp -s - "$tools/v2.txt" || { echo "pes-tool v2-to-v1:"; cat "$tools/v2.txt"; exit 1; }
[ "$(head -c 8 "$tools/lobster.pes")" = "#PES0001" ] || { echo "v2-to-v1 did not write version 1"; exit 1; }
"$wrencat" info "$tools/lobster.pes" | sed 's/^[^:]*://' | cmp -s - "$tools/lobster.before" ||
    { echo "v2-to-v1 changed the design:"; cat "$tools/lobster.before"; "$wrencat" info "$tools/lobster.pes"; exit 1; }
cmp -s "$corpus/pes/libpes-frno7-blank-v2.pes" "$tools/blank.pes" || { echo "v2-to-v1 emptied a file"; exit 1; }

# A file that cannot be read fails the command; an unknown tool is a wrong command line.
printf '#PES0001' > "$tools/short.pes"
status=0
"$wrencat" pes-tool fix-card-data "$tools/short.pes" > /dev/null || status=$?
[ "$status" -eq 1 ] || { echo "an unreadable file must give exit 1, got $status"; exit 1; }
status=0
"$wrencat" pes-tool fit "$tools/small.pes" 2> /dev/null || status=$?
[ "$status" -eq 2 ] || { echo "an unknown tool must give exit 2, got $status"; exit 1; }
chmod u+w "$tools/locked.pes"

if "$wrencat" bogus 2>/dev/null; then echo "a bad command must fail"; exit 1; fi
echo "wrencat: all checks passed"
