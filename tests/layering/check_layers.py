"""Fails when a source file includes, or a library links, across the layers the wrong way.

The core (src/) is layered runtime -> host -> util -> data -> report, with db beside report; each folder may
use only itself and the folders below it, and no platform header at all. A platform folder reaches the core
through src/host only (the automation server also links the core it serves). The command line may include
everything but sqlite3.h: the program speaks to SQLite through platform/sqlite alone (the tests and
benchmarks, which read files back directly, are not checked).

Run with the repository's root as the first argument; with the build's link graph (link-graph.tsv, written
by cmake/LinkGraph.cmake) as the second, the links are checked as well.
"""

import pathlib
import re
import sys

# The libraries of each folder.
FOLDER_LIBRARIES = {
    "src/runtime": {"velmoric_runtime"},
    "src/host": {"velmoric_host"},
    "src/util": {"velmoric_util"},
    "src/data": {"velmoric_data"},
    "src/report": {"velmoric_report"},
    "src/db": {"velmoric_db"},
    "platform/resultset": {"velmoric_resultset"},
    "platform/sqlfront": {"velmoric_sqlfront"},
    "platform/process": {"velmoric_process"},
    "platform/sqlite": {"velmoric_sqlite"},
    "platform/postgres": {"velmoric_postgres"},
    "platform/odbc": {"velmoric_odbc"},
    "platform/sheet": {"velmoric_sheet"},
    "platform/rows": {"velmoric_rows"},
    "platform/pages": {"velmoric_pages"},
    "platform/xlsx": {"velmoric_xlsx"},
    "platform/pdf": {"velmoric_pdf"},
    "platform/console": {"velmoric_console"},
    "platform/com": {"velmoric_com"},
    "cli": {"velmoric_cli"},
    "api": {"velmoric_api"},
}

# Names that stand for several libraries.
ALIASES = {"velmoric_core": {"velmoric_report", "velmoric_db"}}

CORE = {"velmoric_runtime", "velmoric_host", "velmoric_util", "velmoric_data", "velmoric_report", "velmoric_db"}
PLATFORM = {"velmoric_process", "velmoric_resultset", "velmoric_sqlfront", "velmoric_sqlite", "velmoric_postgres", "velmoric_odbc",
            "velmoric_sheet", "velmoric_rows", "velmoric_pages", "velmoric_xlsx", "velmoric_pdf", "velmoric_console"}

# The rules: library -> the libraries (of the project or of the system) it may link. A folder may include its
# own headers and those of the folders whose libraries its libraries may link (a quoted include starts with
# the folder's last name).
MAY_LINK = {
    "velmoric_runtime": set(),
    "velmoric_host": {"velmoric_runtime"},
    "velmoric_util": {"velmoric_runtime", "velmoric_host"},
    "velmoric_data": {"velmoric_runtime", "velmoric_host", "velmoric_util"},
    "velmoric_report": {"velmoric_runtime", "velmoric_host", "velmoric_util", "velmoric_data"},
    "velmoric_db": {"velmoric_runtime", "velmoric_host", "velmoric_util"},
    "velmoric_resultset": {"velmoric_runtime", "velmoric_host"},
    "velmoric_sqlfront": {"velmoric_runtime", "velmoric_host", "velmoric_resultset"},
    "velmoric_sqlite": {"velmoric_runtime", "velmoric_host", "velmoric_resultset", "velmoric_sqlfront",
                        "SQLite::SQLite3"},
    "velmoric_postgres": {"velmoric_runtime", "velmoric_host", "velmoric_resultset", "velmoric_sqlfront"},
    # Never velmoric_sqlite: what both databases share lives in velmoric_sqlfront.
    "velmoric_odbc": {"velmoric_runtime", "velmoric_host", "velmoric_resultset", "velmoric_sqlfront",
                      "velmoric_postgres", "PkgConfig::ODBC"},
    "velmoric_process": {"velmoric_runtime", "velmoric_host"},
    # The workbook room, each part on the ones before it: the sheet model knows nothing of files (it builds
    # for the Windows test host too), the sealed rows keep their store in a file, the page layout reads the
    # sheet and its sealed rows, and the outputs write them.
    "velmoric_sheet": {"velmoric_runtime", "velmoric_host"},
    "velmoric_rows": {"velmoric_runtime", "velmoric_host", "velmoric_sheet", "velmoric_process"},
    "velmoric_pages": {"velmoric_runtime", "velmoric_host", "velmoric_sheet", "velmoric_rows"},
    "velmoric_xlsx": {"velmoric_runtime", "velmoric_host", "velmoric_sheet", "velmoric_rows", "velmoric_pages",
                      "velmoric_process", "PkgConfig::XLSXWRITER", "ZLIB::ZLIB", "dl", "Threads::Threads"},
    "velmoric_pdf": {"velmoric_runtime", "velmoric_host", "velmoric_sheet", "velmoric_rows", "velmoric_pages",
                     "velmoric_process", "PkgConfig::PANGOCAIRO"},
    "velmoric_console": {"velmoric_runtime", "velmoric_host", "velmoric_process"},
    "velmoric_com": CORE | {"velmoric_sheet"},
    "velmoric_cli": CORE | PLATFORM | {"velmoric_core", "CLI11::CLI11"},
    "velmoric_api": {"velmoric_cli"} | CORE | PLATFORM,
}

# Include prefixes that name no library: the library's public headers.
EXTRA_INCLUDES = {"api": {"velmoric"}}

# The library's public headers include one another and the standard library only: no internal header is
# reachable from them.
PUBLIC_HEADERS = "include/velmoric"

# System headers that belong to a platform, never to the core.
PLATFORM_HEADERS = re.compile(
    r"^(sqlite3|xlsxwriter|sql|sqlext|sqltypes|sqlucode|odbcinst|windows|winreg|ole2|oleauto|objbase|"
    r"oaidl|unknwn|dispex|unistd|fcntl|signal|pthread|termios|cairo|cairo-pdf|sys/.*)\.h$"
)

# Folders that must reach SQLite through platform/sqlite.
SQLITE_THROUGH_PLATFORM = ["src", "platform", "cli", "api"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def library_folder(library: str):
    for folder, libraries in FOLDER_LIBRARIES.items():
        if library in libraries:
            return folder
    return None


def allowed_includes(folder: str):
    allowed = {folder.split("/")[-1]} | EXTRA_INCLUDES.get(folder, set())
    for library in FOLDER_LIBRARIES[folder]:
        for used in MAY_LINK[library]:
            for member in ALIASES.get(used, {used}):
                if (home := library_folder(member)) is not None:
                    allowed.add(home.split("/")[-1])
    return allowed


def violations(root: pathlib.Path):
    for folder in FOLDER_LIBRARIES:
        base = root / folder
        if not base.is_dir() or folder == "cli":
            continue
        allowed = allowed_includes(folder)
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


def read_links(graph: pathlib.Path):
    """(target, library) pairs of the link graph, with CMake's $<LINK_ONLY:...> taken off."""
    for line in graph.read_text(encoding="utf-8").splitlines():
        if not line.strip():
            continue
        target, library = line.split("\t", 1)
        wrapped = re.fullmatch(r"\$<LINK_ONLY:(.+)>", library)
        yield target, wrapped.group(1) if wrapped else library


def forbidden_links(links):
    for target, library in links:
        if target not in MAY_LINK or library in MAY_LINK[target]:
            continue
        members = ALIASES.get(library, {library}) - {target}
        if not members <= MAY_LINK[target]:
            yield f"{target} links {library}: it may link only {sorted(MAY_LINK[target])}"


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
    if len(sys.argv) > 2:
        found += list(forbidden_links(read_links(pathlib.Path(sys.argv[2]))))
    for line in found:
        print(line)
    print(f"{'FAILED' if found else 'ok'}: {len(found)} forbidden includes and links")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
