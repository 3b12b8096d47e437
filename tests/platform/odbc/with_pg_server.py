"""Runs a test program against a PostgreSQL server of its own: a new cluster in a temporary folder on
127.0.0.1 (see tests/cli/e2e/pg_server.py), its connection string and password handed over in the
environment, the server stopped and removed afterwards, also when the program fails.

    with_pg_server.py PROGRAM [ARGUMENT...]

Exits 77 (skipped) when PostgreSQL or its ODBC driver is not installed."""

import os
import pathlib
import secrets
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "cli" / "e2e"))
import pg_server  # noqa: E402

SKIPPED = 77


def main(argv):
    if not pg_server.postgres_bin() or not pg_server.odbc_driver_installed():
        print("PostgreSQL or its ODBC driver (odbc-postgresql) is not installed")
        return SKIPPED
    password = "pw-" + secrets.token_hex(8)
    server = pg_server.Server(password)
    try:
        server.start()
        server.create_database("hours")
        env = dict(os.environ, VELMORIC_TEST_PG_CONNECTION=server.connection("hours"),
                   VELMORIC_TEST_PG_PASSWORD=password)
        return subprocess.run(argv, env=env).returncode
    finally:
        server.remove()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
