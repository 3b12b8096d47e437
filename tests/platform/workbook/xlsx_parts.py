"""Compares the parts of two .xlsx files: prints each part that differs, in its content or in how it is
compressed (the method and the level's flag bits), and exits with 1 when one does.

Usage: xlsx_parts.py FILE FILE

The content of docProps/core.xml is left out: it holds the moment each file was saved.
"""

import sys
import zipfile


def parts(path):
    with zipfile.ZipFile(path) as archive:
        found = {}
        for info in archive.infolist():
            content = b"" if info.filename == "docProps/core.xml" else archive.read(info)
            found[info.filename] = (content, info.compress_type, info.flag_bits & 0x6)
        return found


def main():
    first, second = parts(sys.argv[1]), parts(sys.argv[2])
    differ = sorted(name for name in first.keys() | second.keys() if first.get(name) != second.get(name))
    for name in differ:
        print(name)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
