"""End to end on a PostgreSQL server of the test's own, reached through ODBC: the demo data loaded into both
hosts gives the same workbooks and query output; passwords stay out of the command line and the messages;
faults end with the right exit code; a report changes nothing on the server; in the SQL Server dialect the
statements reach the server byte for byte."""

import itertools
import json
import os
import secrets
import shutil
import sqlite3
import subprocess
import tempfile
import threading
import time
import unittest

import openpyxl

import pg_server
import velmoric_e2e as e2e

DEMO = ("--employees", "8", "--months", "4")
GROUPINGS = ("customer", "order", "none")


def setUpModule():
    global ws, server, password
    if not pg_server.postgres_bin() or not pg_server.odbc_driver_installed():
        raise unittest.SkipTest("PostgreSQL or its ODBC driver (odbc-postgresql) is not installed")
    ws = e2e.Workspace(*DEMO)
    password = "pw-" + secrets.token_hex(8)
    server = pg_server.Server(password)
    try:
        server.start()
        server.create_database("demo")
        code, out, err = run("demo-db", odbc("demo"), *DEMO)
        if code != 0:
            raise RuntimeError("demo-db on the server failed (%d): %s%s" % (code, out, err))
    except BaseException:
        server.remove()
        ws.remove()
        raise


def tearDownModule():
    server.remove()
    ws.remove()


def odbc(database):
    return "odbc:" + server.connection(database)


def run(*args, secret=None):
    """Runs velmoric with the server's password (or secret) in the environment."""
    env = dict(os.environ, VELMORIC_DB_PASSWORD=password if secret is None else secret)
    done = subprocess.run([e2e.VELMORIC, *args], capture_output=True, timeout=900, env=env)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def velmoric_pid(pid):
    """The velmoric process itself: pid, or its child when runuser started it."""
    with open("/proc/%d/comm" % pid) as f:
        if f.read().strip() != "runuser":
            return pid
    with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
        return int(f.read().split()[0])


def read_while_running(process, fifo):
    """Drains the fifo the process writes its log to; when the first text comes, reads the velmoric
    process's environment block and the owner of its /proc files. None when nothing came."""
    seen = None
    fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    try:
        while process.poll() is None:
            try:
                chunk = os.read(fd, 65536)
            except BlockingIOError:
                chunk = b""
            if chunk and seen is None:
                environ = "/proc/%d/environ" % velmoric_pid(process.pid)
                with open(environ, "rb") as f:
                    seen = (f.read(), os.stat(environ).st_uid)
            if not chunk:
                time.sleep(0.01)
    finally:
        os.close(fd)
    return seen


def cells(path):
    """Every cell of every sheet with what a viewer shows of it, and the merged ranges."""
    book = openpyxl.load_workbook(path)
    found = {}
    for sheet in book.worksheets:
        found[(sheet.title, "merged")] = sorted(str(r) for r in sheet.merged_cells.ranges)
        for row in sheet.iter_rows():
            for cell in row:
                found[(sheet.title, cell.coordinate)] = (cell.value, cell.number_format, cell.font.b,
                                                         cell.fill.fgColor.rgb, cell.alignment.horizontal)
    return found


def checksum(database):
    """One digest of every table's rows on the server."""
    tables = server.psql(database, "SELECT schemaname || '.' || tablename FROM pg_tables WHERE schemaname NOT IN "
                                   "('pg_catalog', 'information_schema') ORDER BY 1").split()
    parts = ["(SELECT '%s' || md5(coalesce(string_agg(t::text, ',' ORDER BY t::text), '')) FROM %s t)" % (t, t)
             for t in tables]
    return server.psql(database, "SELECT " + " || ".join(parts)), len(tables)


class SameResults(unittest.TestCase):
    def report(self, db, name, *options):
        path = ws.path(name)
        code, out, err = run("report", "--db", db, "--year", "2024", "--month", "3", "-o", path, "--quiet",
                             *options)
        self.assertEqual(code, 0, err)
        return cells(path)

    def test_report_is_the_same_workbook_on_both_hosts(self):
        for per_employee, grouping, type5 in itertools.product((True, False), GROUPINGS, (False, True)):
            options = ["--group", grouping] + (["--include-type5"] if type5 else []) + \
                      ([] if per_employee else ["--all-together"])
            with self.subTest(options=options):
                lite = self.report(ws.db, "lite.xlsx", *options)
                pg = self.report(odbc("demo"), "pg.xlsx", *options)
                self.assertGreater(len(lite), 100)
                differing = sorted(k for k in set(lite) | set(pg) if lite.get(k) != pg.get(k))
                self.assertEqual(differing, [], [(k, lite.get(k), pg.get(k)) for k in differing[:5]])

    def test_hours_are_the_same_rows_on_both_hosts(self):
        settings = [["--group", g] for g in GROUPINGS] + [
            ["--group", "order", "--include-without-order", "--include-type5", "--format", "json"],
            ["--all-together", "--employees", "101..104", "--activities", "10..13;20", "--format", "csv-excel"],
        ]
        for options in settings:
            with self.subTest(options=options):
                lite = run("hours", "--db", ws.db, "--year", "2024", "--month", "3", *options)
                pg = run("hours", "--db", odbc("demo"), "--year", "2024", "--month", "3", *options)
                self.assertEqual(lite[0], 0, lite[2])
                self.assertGreater(lite[1].count("\n"), 20)
                self.assertEqual(pg, lite)
        # In psqlODBC's cursor mode the driver holds a batch of rows at a time instead of the whole result.
        lite = run("hours", "--db", ws.db, "--year", "2024", "--month", "3")
        pg = run("hours", "--db", odbc("demo") + ";UseDeclareFetch=1;Fetch=50", "--year", "2024", "--month", "3")
        self.assertEqual(pg, lite)

    def test_queries_print_the_same(self):
        for command in (["client-name"],
                        ["project-report", "--from", "1001", "--to", "1012"],
                        ["project-report", "--from", "1003", "--to", "1007", "--csv"],
                        ["sql", "SELECT TOP 4 e.EmployeeNumber, n.Name FROM c..tl_Employee e JOIN c..c_Name n "
                                "ON n.ID = e.NameID ORDER BY e.EmployeeNumber DESC"],
                        ["sql", "--csv", "SELECT ISNULL(SUM(Amount), 0) AS Hours, COUNT(*) AS Rows "
                                         "FROM ty..TransMain WHERE DATEPART(MONTH, Date) = 2"]):
            with self.subTest(command=command):
                lite = run(command[0], "--db", ws.db, *command[1:])
                pg = run(command[0], "--db", odbc("demo"), *command[1:])
                self.assertEqual(lite[0], 0, lite[2])
                if command[0] == "sql" and "--csv" not in command:
                    # PostgreSQL folds the names of columns without an alias to lower case, and the header
                    # row shows the names the database gives.
                    pg = (pg[0], pg[1].split("\n", 1)[0].lower() + "\n" + pg[1].split("\n", 1)[1], pg[2])
                    lite = (lite[0], lite[1].split("\n", 1)[0].lower() + "\n" + lite[1].split("\n", 1)[1], lite[2])
                self.assertEqual(pg, lite)

    def test_every_table_holds_the_same_rows_as_the_file(self):
        # Value by value: texts with their Norwegian letters, NULLs, whole numbers, and reals to the bit (the
        # server prints a double in the fewest digits that read back as the same double). Status codes are
        # texts in the file and whole numbers on the server: numbers are compared as numbers.
        def number(value):
            try:
                return float(value)
            except ValueError:
                return value

        def same_kind(row):
            return [number(v) if isinstance(v, (int, float, str)) else v for v in row]

        lite = sqlite3.connect(ws.db)
        try:
            names = [r[0] for r in lite.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                "name NOT LIKE 'sqlite%' ORDER BY 1")]
            on_server = server.psql("demo", "SELECT tablename FROM pg_tables WHERE schemaname = 'public'").split()
            self.assertEqual(sorted(on_server), sorted(n.lower() for n in names))
            for name in names:
                with self.subTest(table=name):
                    columns = [r[1] for r in lite.execute("PRAGMA table_info(%s)" % name)]
                    expected = [same_kind(r) for r in lite.execute("SELECT * FROM %s" % name)]
                    printed = server.psql("demo", "SELECT json_build_array(%s) FROM public.%s" %
                                          (", ".join(columns), name))
                    got = [same_kind(json.loads(line)) for line in printed.split("\n") if line]
                    self.assertEqual(sorted(got, key=json.dumps), sorted(expected, key=json.dumps))
        finally:
            lite.close()

    def test_every_table_has_the_files_primary_key(self):
        # The load adds the keys after the rows: the same columns as the file's, under the usual names.
        lite = sqlite3.connect(ws.db)
        try:
            expected = []
            for (name,) in lite.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                        "name NOT LIKE 'sqlite%'"):
                key = sorted((r[5], r[1].lower()) for r in lite.execute("PRAGMA table_info(%s)" % name) if r[5])
                if key:
                    expected.append("%s_pkey %s" % (name.lower(), ",".join(column for _, column in key)))
        finally:
            lite.close()
        keys = server.psql("demo", """SELECT c.conname || ' ' || string_agg(a.attname, ',' ORDER BY k.n)
                                      FROM pg_constraint c, unnest(c.conkey) WITH ORDINALITY AS k(attnum, n),
                                           pg_attribute a
                                      WHERE c.contype = 'p' AND c.connamespace = 'public'::regnamespace
                                        AND a.attrelid = c.conrelid AND a.attnum = k.attnum
                                      GROUP BY c.conname""")
        self.assertEqual(sorted(keys.split("\n")[:-1]), sorted(expected))

    def test_schemas_mapped_per_prefix(self):
        server.create_database("mapped")
        mapping = ["--schema", "ty=timedata", "--schema", "c=Kunder"]
        code, out, err = run("demo-db", odbc("mapped"), *DEMO, *mapping)
        self.assertEqual(code, 0, err)
        self.assertIn("timedata", server.psql("mapped", "SELECT schemaname FROM pg_tables WHERE tablename = 'transmain'"))
        lite = self.report(ws.db, "lite-mapped.xlsx", "--group", "order")
        pg = self.report(odbc("mapped"), "pg-mapped.xlsx", "--group", "order", *mapping)
        self.assertEqual(pg, lite)
        # Without the mapping the tables are not where the statements look.
        code, out, err = run("client-name", "--db", odbc("mapped"), "--schema", "y=nowhere")
        self.assertEqual(code, 2, err)

    def test_the_loaded_tables_keep_their_references_checked_at_commit(self):
        # The load adds the references after the rows: the same seven, deferred, as the tables declare them.
        references = """SELECT tc.table_schema || '.' || tc.table_name || ' -> ' || ccu.table_schema || '.' ||
                               ccu.table_name || ' ' || tc.is_deferrable || ' ' || tc.initially_deferred
                        FROM information_schema.table_constraints tc
                        JOIN information_schema.constraint_column_usage ccu USING (constraint_name)
                        WHERE tc.constraint_type = 'FOREIGN KEY' ORDER BY 1"""
        self.assertEqual(server.psql("demo", references).strip().split("\n"), [
            "public.activities -> public.activitytypes YES YES",
            "public.debitor -> public.c_name YES YES",
            "public.ordre -> public.debitor YES YES",
            "public.tl_employee -> public.c_name YES YES",
            "public.transinvoice -> public.transmain YES YES",
            "public.varelnordre -> public.ordre YES YES",
            "public.varelnordre -> public.varer YES YES",
        ])


class ServerSafety(unittest.TestCase):
    def test_demo_db_refuses_a_database_that_holds_the_tables(self):
        before = checksum("demo")
        code, out, err = run("demo-db", odbc("demo"), *DEMO)
        self.assertEqual(code, 2, err)
        self.assertIn("--force", err)
        self.assertEqual(checksum("demo"), before)

    def test_reports_and_hostile_selections_leave_the_data_unchanged(self):
        before = checksum("demo")
        self.assertGreaterEqual(before[1], 17)
        hostile = "101'; DROP TABLE public.tl_employee; --"
        for params in ("|%s||||||2024|3|-1|0|1|0|0|" % hostile,
                       "|101..103|10); DELETE FROM public.transmain; --|||||2024|3|-1|0|1|0|0|"):
            code, out, err = run("report", "--db", odbc("demo"), "--params", params, "-o", ws.path("hostile.xlsx"),
                                 "--quiet")
            self.assertIn(code, (0, 1), err)
        code, out, err = run("report", "--db", odbc("demo"), "--year", "2024", "--month", "2", "-o",
                             ws.path("plain.xlsx"), "--quiet")
        self.assertEqual(code, 0, err)
        for native in ([], ["--native"]):
            code, out, err = run("sql", *native, "--db", odbc("demo"), "DELETE FROM public.transmain")
            self.assertEqual(code, 1, native)
            self.assertIn("read-only", err)
            self.assertIn("velmoric sql --write allows it", err)
        self.assertEqual(checksum("demo"), before)

    def test_a_password_is_never_taken_from_the_command_line(self):
        for key in ("PWD", "pwd", "Password"):
            code, out, err = run("client-name", "--db", odbc("demo") + ";%s=hunter2" % key)
            self.assertEqual(code, 2, err)
            self.assertIn("VELMORIC_DB_PASSWORD", err)
            self.assertNotIn("hunter2", out + err)

    def test_a_wrong_password_names_the_server_and_not_the_password(self):
        code, out, err = run("report", "--db", odbc("demo"), "--year", "2024", "--month", "3", "-o",
                             ws.path("wrong.xlsx"), secret="not-the-password")
        self.assertEqual(code, 2, err)
        self.assertIn("127.0.0.1:%d" % server.port, err)
        self.assertIn("password authentication failed", err)
        self.assertNotIn("not-the-password", out + err)
        self.assertFalse(os.path.exists(ws.path("wrong.xlsx")))

    def test_a_short_wrong_password_leaves_the_drivers_words_whole(self):
        code, out, err = run("client-name", "--db", odbc("demo"), secret="e")
        self.assertEqual(code, 2, err)
        self.assertIn('password authentication failed for user "%s"' % pg_server.USER, err)

    def test_no_key_of_the_connection_string_carries_a_password(self):
        # Each of these would log in with the password given nowhere else.
        for key in ("pqopt={password=%s}", "PQOPT={sslmode=disable  password = '%s'}", "D5={password=%s}",
                    "pqopt={sslpassword=x password=%s}",
                    "pqopt={postgresql://" + pg_server.USER + ":%s@127.0.0.1/demo}"):
            code, out, err = run("client-name", "--db", odbc("demo") + ";" + key % password, secret="")
            self.assertEqual(code, 2, key + ": " + out + err)
            self.assertIn("VELMORIC_DB_PASSWORD", err)
            self.assertNotIn(password, out + err)

    def test_a_file_of_passwords_is_no_secret(self):
        code, out, err = run("client-name", "--db", odbc("demo") + ";pqopt={passfile=/nonexistent/pgpass}")
        self.assertEqual(code, 0, err)

    def test_the_password_leaves_the_environment_and_no_core_can_hold_it(self):
        # Run as an unprivileged user: a process that is not dumpable has its /proc files owned by root.
        folder = tempfile.mkdtemp(prefix="velmoric-secret-")
        os.chmod(folder, 0o777)
        try:
            fifo = os.path.join(folder, "statements.fifo")
            os.mkfifo(fifo)
            os.chmod(fifo, 0o666)
            unprivileged = ["runuser", "-u", pg_server.UNPRIVILEGED, "--"] if os.geteuid() == 0 else []
            env = dict(os.environ, VELMORIC_DB_PASSWORD=password)
            report = subprocess.Popen([*unprivileged, e2e.VELMORIC, "report", "--db", odbc("demo"), "--year",
                                       "2024", "--month", "3", "-o", os.path.join(folder, "r.xlsx"), "--quiet",
                                       "--sql-log", fifo], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                # The log is opened, and its first statement written, once the connection is made.
                seen = read_while_running(report, fifo)
                out, err = report.communicate(timeout=300)
            finally:
                report.kill()
            self.assertEqual(report.returncode, 0, err)
            self.assertIsNotNone(seen, "the report wrote no statement")
            environment, owner = seen
            self.assertNotIn(password.encode(), environment)
            self.assertEqual(owner, 0, "the process is still dumpable")
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_an_unreachable_server_is_a_usage_error_naming_it(self):
        port = pg_server.free_port()
        code, out, err = run("client-name", "--db", "odbc:Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%d;"
                                                    "Database=demo;Uid=velmoric" % port)
        self.assertEqual(code, 2, err)
        self.assertIn("127.0.0.1:%d" % port, err)
        self.assertNotIn(password, out + err)

    def test_a_server_stopped_during_the_report_ends_it_with_the_drivers_reason(self):
        # The statement log is a pipe: the report waits on it, so the server stops while the report is
        # between its hours statements.
        fifo = ws.path("statements.fifo")
        os.mkfifo(fifo)
        result = {}
        report = threading.Thread(target=lambda: result.update(done=run(
            "report", "--db", odbc("demo"), "--year", "2024", "--month", "3", "-o", ws.path("stopped.xlsx"),
            "--quiet", "--sql-log", fifo)))
        report.start()
        try:
            with open(fifo, "rb") as log:
                seen = b""
                while b"Day1" not in seen:
                    chunk = log.read(4096)
                    self.assertTrue(chunk, "the report ended before its hours statements")
                    seen += chunk
                server.stop()
                while log.read(65536):
                    pass
            report.join(300)
        finally:
            server.stop()
            server.start()
        code, out, err = result["done"]
        self.assertEqual(code, 1, err)
        self.assertIn("p_GetData", err)  # the trail, with the driver's reason for the lost connection
        self.assertIn("connection", err.lower())
        self.assertNotIn(password, out + err)
        self.assertTrue(os.path.exists(ws.path("stopped.xlsx")))


class SqlServerDialect(unittest.TestCase):
    def test_statements_reach_the_server_byte_for_byte(self):
        log = ws.path("lite.sql")
        code, out, err = run("report", "--db", ws.db, "--year", "2024", "--month", "3", "--group", "order",
                             "-o", ws.path("lite-log.xlsx"), "--quiet", "--sql-log", log)
        self.assertEqual(code, 0, err)
        with open(log, "rb") as f:
            statements = [s for s in f.read().split(b"\r\nGO\r\n") if s.strip()]
        self.assertGreater(len(statements), 2)
        for statement in (statements[0], statements[1], statements[-1]):
            with self.subTest(statement=statement[:40]):
                # PostgreSQL rejects SQL Server's names, but its log shows what it was sent (each line break
                # followed by a tab, as the log writes continuation lines).
                code, out, err = run("sql", "--db", odbc("demo"), "--dialect", "sqlserver",
                                     statement.decode("utf-8"))
                self.assertEqual(code, 1, err)
                found = statement.replace(b"\n", b"\n\t") in server.log_text()
                self.assertTrue(found, "the server's log lacks the statement as sent")


if __name__ == "__main__":
    e2e.parse_arguments()
    unittest.main()
