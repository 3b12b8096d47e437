"""Writes the --sql-log of the report for each setting the end-to-end tests use, one file per setting, into
this folder: the statements the front end's test reads. Statements that differ only in their numbers (the
same statement for the next employee) are kept once.

Run with the velmoric executable as the only argument; it makes its own demo database in a temporary folder.
"""

import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
MONTH = ["--year", "2024", "--month", "3"]

SETTINGS = {
    "customer": [],
    "customer-together": ["--all-together"],
    "customer-type5-selected": ["--include-type5", "--employees", "101..102;105", "--activities", "100..200",
                                "--activity-types", "1;2", "--customer-from", "1", "--customer-to", "9999"],
    "order": ["--group", "order"],
    "order-together-type5": ["--group", "order", "--all-together", "--include-type5"],
    "order-without-order": ["--group", "order", "--include-without-order", "--order-from", "1",
                            "--order-to", "99999"],
    "order-without-order-together": ["--group", "order", "--include-without-order", "--all-together"],
    "none": ["--group", "none"],
    "none-together-type5": ["--group", "none", "--all-together", "--include-type5"],
}


def statements(log):
    return [s for s in log.split("GO\r\n") if s.strip()]


def shape(statement):
    return re.sub(r"\d+", "0", statement)


def main():
    velmoric = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        db = pathlib.Path(folder, "demo.db")
        subprocess.run([velmoric, "demo-db", str(db)], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        for name, options in SETTINGS.items():
            log = pathlib.Path(folder, name + ".log")
            subprocess.run([velmoric, "report", "--db", str(db), *MONTH, "-o", str(pathlib.Path(folder, "r.xlsx")),
                            "--quiet", "--sql-log", str(log), *options], check=True)
            seen, kept = set(), []
            for statement in statements(log.read_bytes().decode("utf-8")):
                if shape(statement) not in seen:
                    seen.add(shape(statement))
                    kept.append(statement + "GO\r\n")
            pathlib.Path(HERE, name + ".sql").write_text("".join(kept), encoding="utf-8", newline="")


if __name__ == "__main__":
    main()
