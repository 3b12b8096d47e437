"""Fails when a source file includes across the layers the wrong way.

The core (src/) is layered runtime -> host -> util -> data -> report, with db beside report; each folder may
include only itself and the folders below it, and no platform header at all. A platform folder reaches the
core through src/host only (the automation server also links the core it serves). The command line may
include everything but sqlite3.h: the program speaks to SQLite through platform/sqlite alone (the tests and
benchmarks, which read files back directly, are not checked). Run with the repository's root as the only
argument.
"""

import pathlib
import re
import sys

CORE = ["runtime", "host", "util", "data", "report", "db"]

# folder -> the first path components its quoted includes may start with
ALLOWED = {
    "src/runtime": {"runtime"},
    "src/host": {"runtime", "host"},
    "src/util": {"runtime", "host", "util"},
    "src/data": {"runtime", "host", "util", "data"},
    "src/report": {"runtime", "host", "util", "data", "report"},
    "src/db": {"runtime", "host", "util", "db"},
    "platform/sqlfront": {"runtime", "host", "sqlfront"},
    "platform/sqlite": {"runtime", "host", "sqlite", "sqlfront"},
    "platform/workbook": {"runtime", "host", "workbook"},
    "platform/console": {"runtime", "host", "console"},
    "platform/odbc": {"runtime", "host", "odbc", "sqlite", "postgres", "sqlfront"},
    "platform/postgres": {"runtime", "host", "postgres", "sqlite", "sqlfront"},
    "platform/com": {"runtime", "host", "com", *CORE, "workbook"},
    "api": {"api", "velmoric", "cli", *CORE, "sqlfront", "sqlite", "odbc", "postgres", "workbook", "console"},
}

# The library's public headers include one another and the standard library only: no internal header is
# reachable from them.
PUBLIC_HEADERS = "include/velmoric"

# System headers that belong to a platform, never to the core.
PLATFORM_HEADERS = re.compile(
    r"^(sqlite3|xlsxwriter|sql|sqlext|sqltypes|sqlucode|odbcinst|windows|winreg|ole2|oleauto|objbase|"
    r"oaidl|unknwn|dispex|unistd|fcntl|signal|pthread|termios|sys/.*)\.h$"
)

# Folders that must reach SQLite through platform/sqlite.
SQLITE_THROUGH_PLATFORM = ["src", "platform", "cli", "api"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def violations(root: pathlib.Path):
    for folder, allowed in ALLOWED.items():
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in {".h", ".cpp"}:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for bracket, name in INCLUDE.findall(text):
                where = f"{path.relative_to(root)}: {bracket}{name}"
                if bracket == "<":
                    if folder.startswith("src/") and PLATFORM_HEADERS.match(name):
                        yield f"{where}: the core includes no platform header"
                    continue
                first = name.split("/")[0]
                if "/" in name and first not in allowed:
                    yield f"{where}: {folder} may include only {sorted(allowed)}"


def public_includes(root: pathlib.Path):
    for path in sorted((root / PUBLIC_HEADERS).rglob("*.h")):
        text = path.read_text(encoding="utf-8", errors="replace")
        for bracket, name in INCLUDE.findall(text):
            if not (name.startswith("velmoric/") or (bracket == "<" and "/" not in name and "." not in name)):
                yield f"{path.relative_to(root)}: {bracket}{name}: a public header includes only velmoric/ and the standard library"


def raw_sqlite(root: pathlib.Path):
    for folder in SQLITE_THROUGH_PLATFORM:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in {".h", ".cpp"} or path.parent == root / "platform/sqlite":
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            if ("<", "sqlite3.h") in INCLUDE.findall(text):
                yield f"{path.relative_to(root)}: <sqlite3.h>: only platform/sqlite speaks to SQLite directly"


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    found = list(violations(root)) + list(public_includes(root)) + list(raw_sqlite(root))
    for line in found:
        print(line)
    print(f"{'FAILED' if found else 'ok'}: {len(found)} forbidden includes")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
