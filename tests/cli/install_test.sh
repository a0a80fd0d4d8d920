#!/bin/sh
# The install rules into a fresh prefix: wrencat in bin, the thumbnailer entry in share/thumbnailers
# and the embroidery types in share/mime/packages; the types are well-formed, shared-mime-info
# takes them (globs and magic), and the installed wrencat makes a thumbnail.
set -eu
build=$1
corpus=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > /dev/null
for file in bin/wrencat share/thumbnailers/wren-catalog.thumbnailer share/mime/packages/wren-catalog-embroidery.xml; do
    [ -f "$prefix/$file" ] || { echo "not installed: $file"; find "$prefix"; exit 1; }
done
[ -x "$prefix/bin/wrencat" ] || { echo "wrencat is not executable"; exit 1; }
types=$prefix/share/mime/packages/wren-catalog-embroidery.xml
if command -v xmllint > /dev/null; then
    xmllint --noout "$types"
else
    python3 -c 'import sys, xml.etree.ElementTree as t; t.parse(sys.argv[1])' "$types"
fi

# Every type of the entry is described in the package, and every type of the package has its entry.
python3 - "$prefix/share/thumbnailers/wren-catalog.thumbnailer" "$types" <<'PY'
import configparser, sys, xml.etree.ElementTree as t
entry = configparser.ConfigParser(interpolation=None)
entry.read(sys.argv[1])
section = entry["Thumbnailer Entry"]
assert section["Exec"] == "wrencat thumbnail --size %s %i %o", section["Exec"]
listed = [m for m in section["MimeType"].split(";") if m]
ns = "{http://www.freedesktop.org/standards/shared-mime-info}"
described = {m.get("type"): m for m in t.parse(sys.argv[2]).getroot().iter(ns + "mime-type")}
assert sorted(listed) == sorted(described), (listed, sorted(described))
exts = sorted(g.get("pattern") for m in described.values() for g in m.iter(ns + "glob"))
assert exts == sorted("*." + e for e in "pes pec dst exp hus pcs pcd pcq sew csd xxx".split()), exts
PY

# shared-mime-info compiles the package: the extension and the signatures it was given.
if command -v update-mime-database > /dev/null; then
    update-mime-database "$prefix/share/mime"
    grep -q 'application/x-embroidery-pes:\*\.pes' "$prefix/share/mime/globs2" ||
        { echo "no *.pes glob"; cat "$prefix/share/mime/globs2"; exit 1; }
    [ -f "$prefix/share/mime/application/x-embroidery-hus.xml" ] || { echo "no HUS type"; exit 1; }
    for signature in '#PES' '#PEC0001'; do
        grep -aq "$signature" "$prefix/share/mime/magic" || { echo "no magic $signature"; exit 1; }
    done
fi

"$prefix/bin/wrencat" thumbnail --size 64 "$corpus/pec/emm-shamrockin.pec" "$prefix/shamrock.png"
head -c 8 "$prefix/shamrock.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' ||
    { echo "the installed wrencat wrote no PNG"; exit 1; }
echo "installed into a fresh prefix: wrencat, thumbnailer entry, embroidery types"
