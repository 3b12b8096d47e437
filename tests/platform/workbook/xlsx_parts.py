"""Compares the parts of two .xlsx files: prints each part that differs and exits with 1 when one does.

Usage: xlsx_parts.py FILE FILE

docProps/core.xml is left out: it holds the moment each file was saved.
"""

import sys
import zipfile


def parts(path):
    with zipfile.ZipFile(path) as archive:
        return {name: archive.read(name) for name in archive.namelist() if name != "docProps/core.xml"}


def main():
    first, second = parts(sys.argv[1]), parts(sys.argv[2])
    differ = sorted(name for name in first.keys() | second.keys() if first.get(name) != second.get(name))
    for name in differ:
        print(name)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
