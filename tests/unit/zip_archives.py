#!/usr/bin/env python3
"""Archives of other tools for the ZIP tests, and a checker of the archives we write.

make FOLDER      writes archives made by Python's zipfile and by Info-ZIP's zip into FOLDER,
                 with the files they hold under FOLDER/files/
check ARCHIVE    prints, for each entry of ARCHIVE as Python reads it: the name (as Python
                 decodes it), the bytes in hex, and whether its stored data is exactly what zlib
                 makes at level 6, window 15, memory level 8
"""
import io
import os
import subprocess
import sys
import zipfile
import zlib


def files():
    data = bytes(range(256)) * 40 + b"tail"
    return {
        "rose.pes": data,
        "empty.txt": b"",
        "notes/readme.txt": b"a note\r\n" * 100,
    }


class Unseekable(io.RawIOBase):
    """A stream zipfile cannot seek back in, so it writes data descriptors."""

    def __init__(self, target):
        self.target = target

    def writable(self):
        return True

    def write(self, b):
        return self.target.write(b)


def make(folder):
    os.makedirs(os.path.join(folder, "files", "notes"), exist_ok=True)
    for name, data in files().items():
        with open(os.path.join(folder, "files", name), "wb") as f:
            f.write(data)
    for method, label in ((zipfile.ZIP_STORED, "stored"), (zipfile.ZIP_DEFLATED, "deflated")):
        with zipfile.ZipFile(os.path.join(folder, "py-%s.zip" % label), "w", method) as z:
            for name, data in files().items():
                z.writestr(name, data)
    with open(os.path.join(folder, "py-descriptors.zip"), "wb") as raw:
        with zipfile.ZipFile(Unseekable(raw), "w", zipfile.ZIP_DEFLATED) as z:
            for name, data in files().items():
                with z.open(name, "w") as entry:
                    entry.write(data)
    with zipfile.ZipFile(os.path.join(folder, "py-utf8.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("Ros\u00e9 \u00fc.pes", files()["rose.pes"])
    with zipfile.ZipFile(os.path.join(folder, "py-empty.zip"), "w") as z:
        pass
    files_folder = os.path.join(folder, "files")
    for args, label in ((["-0"], "stored"), (["-9"], "deflated"), (["-fz"], "zip64")):
        target = os.path.join(folder, "info-%s.zip" % label)
        if os.path.exists(target):
            os.remove(target)
        subprocess.run(["zip", "-q", "-r"] + args + [target, "."], cwd=files_folder, check=True)


def check(archive):
    with zipfile.ZipFile(archive) as z:
        for info in z.infolist():
            data = z.read(info)
            packer = zlib.compressobj(6, zlib.DEFLATED, -15, 8)
            expected = packer.compress(data) + packer.flush()
            with open(archive, "rb") as f:
                f.seek(info.header_offset + 26)
                skip = int.from_bytes(f.read(2), "little") + int.from_bytes(f.read(2), "little")
                f.seek(info.header_offset + 30 + skip)
                stored = f.read(info.compress_size)
            same = info.compress_type == zipfile.ZIP_DEFLATED and stored == expected
            print("%s\t%s\t%s" % (info.filename, data.hex(), "level6" if same else "other"))


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]](sys.argv[2])
