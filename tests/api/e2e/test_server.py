"""The library on a PostgreSQL server of the test's own: loads the same demo data into the server and into a
SQLite file with the velmoric program, then runs the library's server tests (ServerReportTest in api_tests)
against both, with the password handed to them apart from the connection string and no VELMORIC_DB_PASSWORD
in their environment, so that the password reaches the server through the library's own parameter only.

    python3 test_server.py VELMORIC API_TESTS"""

import os
import secrets
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cli", "e2e"))
import pg_server  # noqa: E402

DEMO = ("--employees", "4", "--months", "3")


def main(velmoric, api_tests):
    if not pg_server.postgres_bin() or not pg_server.odbc_driver_installed():
        print("skipped: PostgreSQL or its ODBC driver (odbc-postgresql) is not installed")
        return 0
    password = "pw-" + secrets.token_hex(8)
    server = pg_server.Server(password)
    with tempfile.TemporaryDirectory(prefix="velmoric-api-") as folder:
        try:
            server.start()
            server.create_database("demo")
            connection = server.connection("demo")
            sqlite = os.path.join(folder, "demo.db")
            for target, secret in (("odbc:" + connection, password), (sqlite, None)):
                env = dict(os.environ)
                if secret:
                    env["VELMORIC_DB_PASSWORD"] = secret
                subprocess.run([velmoric, "demo-db", target, *DEMO], check=True, env=env, capture_output=True,
                               timeout=600)
            env = {k: v for k, v in os.environ.items() if k != "VELMORIC_DB_PASSWORD"}
            env.update(VELMORIC_TEST_SERVER=connection, VELMORIC_TEST_SERVER_PASSWORD=password,
                       VELMORIC_TEST_SQLITE=sqlite)
            done = subprocess.run([api_tests, "--gtest_filter=ServerReportTest.*"], env=env, timeout=900)
            return done.returncode
        finally:
            server.remove()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
