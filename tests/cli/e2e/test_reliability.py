"""End to end: locks, special output paths, failed runs, signals and write errors. Every case checks the exit
code, the message and that no good file is lost or left half-made."""

import glob
import io
import os
import signal
import sqlite3
import stat
import subprocess
import sys
import textwrap
import time
import unittest

import openpyxl

import velmoric_e2e as e2e

MONTH = ["--year", "2024", "--month", "3"]


def setUpModule():
    global ws, big
    ws = e2e.Workspace("--employees", "2", "--months", "3")
    # Big enough that a save takes a while under the sanitizers: a signal can arrive in the middle of it.
    big = e2e.Workspace("--employees", "150", "--months", "3")


def tearDownModule():
    ws.remove()
    big.remove()


def report(db, output, *args):
    return e2e.run("report", "--db", db, *MONTH, "-o", output, "--quiet", *args)


def a1(path):
    return openpyxl.load_workbook(path).active["A1"].value


def temporary_files(folder):
    return glob.glob(os.path.join(folder, ".*.tmp"))


class Holder:
    """A second process that holds an exclusive lock on a database file until it is stopped."""

    SCRIPT = textwrap.dedent("""
        import sqlite3, sys
        con = sqlite3.connect(sys.argv[1], isolation_level=None)
        con.execute("BEGIN EXCLUSIVE")
        print("locked", flush=True)
        sys.stdin.read()
    """)

    def __init__(self, db):
        self.process = subprocess.Popen([sys.executable, "-c", self.SCRIPT, db], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "locked":
            self.stop()
            raise RuntimeError("the holder could not lock " + db)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.process.stdin.close()
        self.process.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class ReadOnlyFolder:
    """A folder mounted read-only over itself: a read-only folder even for root. Needs the right to mount."""

    def __init__(self, folder):
        self.folder = folder
        self.mounted = False

    def __enter__(self):
        if os.geteuid() != 0:
            os.chmod(self.folder, 0o555)
            return self
        for command in (["mount", "--bind", self.folder, self.folder],
                        ["mount", "-o", "remount,ro,bind", self.folder]):
            if subprocess.run(command, capture_output=True).returncode != 0:
                self.__exit__()
                raise unittest.SkipTest("cannot mount a read-only folder here: " + " ".join(command))
            self.mounted = True
        return self

    def __exit__(self, *exc):
        if self.mounted:
            subprocess.run(["umount", self.folder], check=True)
            self.mounted = False
        elif os.geteuid() != 0:
            os.chmod(self.folder, 0o755)


class Locks(unittest.TestCase):
    def test_a_lock_held_by_another_program_is_waited_for_once_then_named(self):
        db = ws.copy_db("locked.db")
        output = ws.path("locked.xlsx")
        with Holder(db):
            started = time.monotonic()
            code, out, err = report(db, output)
            waited = time.monotonic() - started
        self.assertEqual(code, 1, err)
        self.assertIn("velmoric: waiting for %s, locked by another program" % db, err)
        self.assertIn("is locked by another program", err)
        self.assertNotIn("not a time-registration database", err)
        self.assertEqual(err.count("waiting for"), 1, err)
        self.assertLess(waited, 30, "one wait, not one per table")
        self.assertFalse(os.path.exists(output))
        for command in (["client-name"], ["sql", "SELECT 1 AS it FROM c..c_Name"]):
            with self.subTest(command=command), Holder(db):
                code, _, err = e2e.run(command[0], "--db", db, *command[1:])
                self.assertEqual(code, 1, err)
                self.assertIn("is locked by another program", err)

    def test_a_journal_left_by_a_crashed_writer_is_named_and_a_writable_open_mends_it(self):
        db = ws.copy_db("hot.db")
        crash = ("import os, sqlite3, sys\n"
                 "con = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                 "con.execute('PRAGMA cache_size=1')\n"
                 "con.execute('BEGIN')\n"
                 "con.execute('UPDATE TransMain SET Amount = Amount + 1')\n"
                 "os.kill(os.getpid(), 9)\n")
        subprocess.run([sys.executable, "-c", crash, db])
        self.assertTrue(os.path.exists(db + "-journal"), "the writer left its journal")
        code, _, err = report(db, ws.path("hot.xlsx"))
        self.assertEqual(code, 1, err)
        self.assertIn("left unfinished", err)
        self.assertIn(db + "-journal", err)
        self.assertEqual(e2e.run("sql", "--write", "--db", db, "SELECT 1")[0], 0)
        code, _, err = report(db, ws.path("hot.xlsx"))
        self.assertEqual(code, 0, err)

    def test_a_wal_database_and_an_output_in_a_read_only_folder_are_named(self):
        folder = ws.path("read-only")
        os.makedirs(folder)
        db = os.path.join(folder, "wal.db")
        with open(ws.db, "rb") as source, open(db, "wb") as target:
            target.write(source.read())
        with sqlite3.connect(db) as con:
            con.execute("PRAGMA journal_mode=WAL")
        with ReadOnlyFolder(folder):
            code, _, err = report(db, ws.path("wal.xlsx"))
            self.assertEqual(code, 1, err)
            self.assertIn("is in WAL mode", err)
            code, _, err = report(ws.db, os.path.join(folder, "report.xlsx"))
            self.assertEqual(code, 2, err)
            self.assertIn("cannot be written", err)


class OutputPaths(unittest.TestCase):
    def test_a_symbolic_link_is_followed_and_a_private_file_stays_private(self):
        target = ws.path("private.xlsx")
        link = ws.path("link.xlsx")
        with open(target, "w") as f:
            f.write("last month")
        os.chmod(target, 0o600)
        os.symlink(target, link)
        code, _, err = report(ws.db, link)
        self.assertEqual(code, 0, err)
        self.assertTrue(os.path.islink(link), "the link stays a link")
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o600)
        self.assertTrue(a1(target).startswith("Akkumulerte timer"), a1(target))
        self.assertEqual(temporary_files(ws.folder), [])

    def test_targets_that_are_not_regular_files_or_cannot_be_made_are_refused_before_any_work(self):
        fifo = ws.path("fifo.xlsx")
        os.mkfifo(fifo)
        loop = ws.path("loop.xlsx")
        os.symlink(loop, loop)
        cases = [
            (fifo, "is not a regular file"),
            ("/dev/null", "is not a regular file"),
            (loop, "is not a regular file"),
            (ws.path("a" * 250 + ".xlsx"), "is too long"),
            (ws.path("missing/report.xlsx"), "does not exist"),
        ]
        for output, message in cases:
            with self.subTest(output=output[-40:]):
                code, _, err = report(ws.db, output)
                self.assertEqual(code, 2, err)
                self.assertIn(message, err)
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))
        code, _, err = e2e.run("demo-db", "/dev/null", "--force")
        self.assertEqual(code, 2, err)
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))

    def test_a_dash_writes_the_workbook_to_standard_output(self):
        done = subprocess.run([e2e.VELMORIC, "report", "--db", ws.db, *MONTH, "-o", "-", "--quiet"],
                              capture_output=True, timeout=600)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertFalse(os.path.exists("-"))
        sheet = openpyxl.load_workbook(io.BytesIO(done.stdout)).active
        self.assertTrue(sheet["A1"].value.startswith("Akkumulerte timer"))


class OutputsOverTheDatabase(unittest.TestCase):
    """No output of any command lands on the database, an attached file or a companion SQLite keeps beside
    one (-wal, -shm, -journal), whatever name leads there: exit 2 before any work, every file as it was."""

    def test_every_command_refuses_the_database_and_its_companions_as_output(self):
        folder = ws.path("guarded")
        os.makedirs(folder)
        name = lambda n: os.path.join(folder, n)
        db = name("live.db")
        attached = name("hours.db")
        for copy in (db, attached):
            with open(ws.db, "rb") as source, open(copy, "wb") as target:
                target.write(source.read())
        # A writer in WAL mode that has not checkpointed: its -wal and -shm are there while it lives.
        writer = sqlite3.connect(db, isolation_level=None)
        writer.execute("PRAGMA journal_mode=WAL")
        writer.execute("PRAGMA wal_autocheckpoint=0")
        writer.execute("INSERT INTO UserSettings (Name, Value) VALUES ('guarded', 'kept')")
        os.symlink(db, name("link.xlsx"))
        os.link(db, name("hard.xlsx"))
        os.link(db, name("hard.csv"))
        os.symlink(db + "-wal", name("wal-link.xlsx"))
        os.link(db + "-wal", name("wal-hard.sql"))
        os.symlink(attached + "-wal", name("dangling.xlsx"))
        for trail in ("march.failed.xlsx", "june.failed.pdf"):
            os.symlink(db, name(trail))
        with open(name("notes"), "w") as f:
            f.write("not a database")
        report = ["report", "--db", db, *MONTH, "--quiet", "--attach", "ty=" + attached]
        hours = ["hours", "--db", db, *MONTH, "--force"]
        cases = [
            (report + ["-o", db], "-o: %s is the database file itself" % db),
            (report + ["-o", name("link.xlsx")], "is the database file itself"),
            (report + ["-o", name("hard.xlsx")], "is the database file itself"),
            (report + ["-o", db + "-wal"], "is the -wal file of the database " + db),
            (report + ["-o", name("wal-link.xlsx")], "is the -wal file of the database"),
            (report + ["-o", db + "-shm", "--format", "pdf"], "is the -shm file of the database"),
            (report + ["-o", db + "-journal"], "is the -journal file of the database"),
            (report + ["-o", attached], "is an attached database file"),
            (report + ["-o", name("dangling.xlsx")], "is the -wal file of the attached database file"),
            (report + ["-o", name("r.xlsx"), "--sql-log", name("wal-hard.sql")], "--sql-log: "),
            (report + ["-o", name("r.xlsx"), "--sql-log-adapted", attached + "-journal"], "--sql-log-adapted: "),
            (report + ["-o", name("march.xlsx")], "a failed run's workbook): %s is the database" % name("march.failed.xlsx")),
            (report + ["-o", name("june.pdf")], "a failed run's PDF): %s is the database" % name("june.failed.pdf")),
            (hours + ["-o", db + "-wal"], "-o: %s-wal is the -wal file of the database" % db),
            (hours + ["-o", name("hard.csv")], "is the database file itself"),
            (hours + ["--attach", "ty=" + attached, "-o", attached + "-shm"], "is the -shm file of the attached"),
            (["demo-db", db + "-wal", "--force"], "is the -wal file of the SQLite database " + db),
            (["demo-db", attached + "-journal"], "is the -journal file of the SQLite database " + attached),
        ]
        kept = sorted(os.listdir(folder))

        def contents():
            return {n: e2e.digest(name(n)) for n in kept if os.path.isfile(name(n))}

        before = contents()
        try:
            for args, message in cases:
                with self.subTest(args=args[:1] + args[-2:]):
                    code, _, err = e2e.run(*args)
                    self.assertEqual(code, 2, err)
                    self.assertIn(message, err)
                    self.assertEqual(sorted(os.listdir(folder)), kept, "a file was made")
                    self.assertEqual(contents(), before, "a file was changed")
            # Standard output opened on the database by the shell: the same refusal.
            with open(db, "ab") as out:
                done = subprocess.run([e2e.VELMORIC, *report, "-o", "-"], stdout=out, stderr=subprocess.PIPE,
                                      timeout=600)
            self.assertEqual(done.returncode, 2, done.stderr)
            self.assertIn(b"-o -: standard output is the database file itself", done.stderr)
            self.assertEqual(contents(), before)
            # What only looks like a companion is written: its owner is no SQLite file.
            code, _, err = e2e.run("demo-db", name("notes-wal"), "--employees", "1", "--months", "1")
            self.assertEqual(code, 0, err)
        finally:
            writer.close()
        with sqlite3.connect(db) as con:  # the writer's row reached the database
            self.assertEqual(con.execute("SELECT Value FROM UserSettings WHERE Name = 'guarded'").fetchall(),
                             [("kept",)])


class FailedRuns(unittest.TestCase):
    """A failed run never replaces a good workbook: its trail goes beside it."""

    def test_the_trail_goes_to_the_target_only_when_no_file_stands_there(self):
        output = ws.path("march.xlsx")
        failed = ws.path("march.failed.xlsx")
        code, _, err = report(ws.db, output, "--client-number", "0")
        self.assertEqual(code, 1, err)
        self.assertIn("the workbook with the error trail is " + output, err)
        self.assertTrue(a1(output).startswith("p_SetVariables - "))

        code, _, err = report(ws.db, output)
        self.assertEqual(code, 0, err)
        good = e2e.digest(output)
        for attempt in range(2):  # the second replaces the first
            code, _, err = report(ws.db, output, "--client-number", "0")
            self.assertEqual(code, 1, err)
            self.assertEqual(e2e.digest(output), good, "the good workbook is kept")
            self.assertIn("%s was left as it was; the workbook with the error trail is %s" % (output, failed), err)
            self.assertTrue(a1(failed).startswith("p_SetVariables - "))
        plain = ws.path("plain")
        with open(plain, "w") as f:
            f.write("keep")
        self.assertEqual(report(ws.db, plain, "--client-number", "0")[0], 1)
        self.assertTrue(os.path.exists(plain + ".failed.xlsx"))


class Signals(unittest.TestCase):
    def interrupt_when(self, args, appears, sig):
        """Starts velmoric, sends sig as soon as a file matching the pattern appears; gives the exit code."""
        process = subprocess.Popen([e2e.VELMORIC, *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 600
            while not glob.glob(appears) and process.poll() is None and time.monotonic() < deadline:
                time.sleep(0.002)
            self.assertIsNone(process.poll(), "velmoric ended before the signal could be sent")
            process.send_signal(sig)
            process.wait(timeout=60)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        return process.returncode

    def test_an_interrupted_save_removes_its_temporary_file_and_keeps_the_old_workbook(self):
        output = big.path("report.xlsx")
        with open(output, "w") as f:
            f.write("last month")
        code = self.interrupt_when(["report", "--db", big.db, *MONTH, "-o", output, "--quiet"],
                                   big.path(".report.xlsx.*.tmp"), signal.SIGINT)
        self.assertEqual(code, -signal.SIGINT)  # ended by the signal: the shell shows 130
        self.assertEqual(temporary_files(big.folder), [])
        with open(output) as f:
            self.assertEqual(f.read(), "last month")

    def test_a_stopped_demo_db_removes_its_partial_file(self):
        target = big.path("stopped.db")
        code = self.interrupt_when(["demo-db", target, "--employees", "400", "--quiet"],
                                   big.path(".stopped.db.*.tmp"), signal.SIGTERM)
        self.assertEqual(code, -signal.SIGTERM)  # the shell shows 143
        self.assertEqual(temporary_files(big.folder), [])
        self.assertFalse(os.path.exists(target))

    def test_a_later_run_removes_files_of_killed_runs_but_never_those_of_a_running_one(self):
        gone = subprocess.Popen(["true"])
        gone.wait()
        running = subprocess.Popen(["sleep", "600"])
        try:
            stale = ws.path(".kept.xlsx.%d.17.tmp" % gone.pid)
            live = ws.path(".kept.xlsx.%d.18.tmp" % running.pid)
            other = ws.path(".other.xlsx.%d.19.tmp" % gone.pid)
            for path in (stale, live, other):
                open(path, "w").close()
            code, _, err = report(ws.db, ws.path("kept.xlsx"))
            self.assertEqual(code, 0, err)
            self.assertFalse(os.path.exists(stale))
            self.assertTrue(os.path.exists(live))
            self.assertTrue(os.path.exists(other), "only files of the same target")
        finally:
            running.kill()
            running.wait()
            for path in temporary_files(ws.folder):
                os.remove(path)


class WriteErrors(unittest.TestCase):
    def test_output_to_a_full_disk_fails_with_a_message(self):
        cases = [
            ["client-name", "--db", ws.db],
            ["project-report", "--db", ws.db, "--from", "1", "--to", "99999"],
            ["sql", "--db", ws.db, "SELECT * FROM ty..TransMain"],
            ["report", "--db", ws.db, *MONTH, "-o", "-", "--quiet"],
        ]
        for args in cases:
            with self.subTest(command=args[0]), open("/dev/full", "wb") as full:
                done = subprocess.run([e2e.VELMORIC, *args], stdout=full, stderr=subprocess.PIPE, timeout=600)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(b"velmoric: ", done.stderr)

    def test_a_sql_log_on_a_full_disk_fails_the_run(self):
        output = ws.path("logged.xlsx")
        code, _, err = report(ws.db, output, "--sql-log", "/dev/full")
        self.assertEqual(code, 1, err)
        self.assertIn("Cannot write the SQL log", err)


class DatabaseContents(unittest.TestCase):
    def test_hours_that_are_not_numbers_end_the_run_through_the_trail(self):
        cases = [("Amount", "'abc'", "Error converting data type varchar to numeric. (TransMain.Amount: 'abc')"),
                 ("Amount", "x'01'", "Error converting data type varbinary to numeric. (TransMain.Amount: 0x01)"),
                 ("TransType", "'x5'", "Conversion failed when converting the varchar value 'x5' to data type "
                                       "int. (TransMain.TransType: 'x5')")]
        for column, value, reason in cases:
            with self.subTest(column=column, value=value):
                db = ws.copy_db("not-a-number.db")
                with sqlite3.connect(db) as con:
                    con.execute("UPDATE TransMain SET %s = %s WHERE ID = (SELECT MIN(ID) FROM TransMain "
                                "WHERE Date LIKE '2024-03-%%')" % (column, value))
                output = ws.path("not-a-number.xlsx")
                if os.path.exists(output):
                    os.remove(output)
                code, _, err = report(db, output)
                self.assertEqual(code, 1, err)
                self.assertIn(reason, err)
                self.assertIn(reason, a1(output))

    def test_a_broken_view_matters_only_where_the_run_reads_it(self):
        db = ws.copy_db("broken-view.db")
        with sqlite3.connect(db) as con:
            con.executescript("DROP TABLE ORDRE; CREATE TABLE Gone (Ordrenr INTEGER);"
                              "CREATE VIEW ORDRE AS SELECT Ordrenr FROM Gone; DROP TABLE Gone;")
        code, _, err = report(db, ws.path("per-customer.xlsx"))
        self.assertEqual(code, 0, err)
        code, _, err = report(db, ws.path("per-order.xlsx"), "--group", "order")
        self.assertEqual(code, 1, err)
        self.assertIn("cannot read c..ORDRE", err)
        self.assertNotIn("not a time-registration database", err)

    def test_user_settings_that_cannot_be_read_say_why(self):
        db = ws.copy_db("broken-settings.db")
        with sqlite3.connect(db) as con:
            con.executescript("DROP TABLE UserSettings; CREATE TABLE Gone (Name TEXT, Value TEXT);"
                              "CREATE VIEW UserSettings AS SELECT Name, Value FROM Gone; DROP TABLE Gone;")
        output = ws.path("settings.xlsx")
        code, _, err = report(db, output)
        self.assertEqual(code, 1, err)
        self.assertIn("Cannot read the table UserSettings: no such table: main.Gone", a1(output))
        self.assertNotIn("--client-year and --client-number", err)


class Usage(unittest.TestCase):
    def test_options_without_effect_are_refused(self):
        cases = [
            (["--order-from", "5001"], "--order-from has no effect without --group order"),
            (["--group", "none", "--customer-from", "10001"], "--customer-from has no effect"),
            (["--include-without-order"], "--include-without-order has no effect without --group order"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                output = ws.path("never.xlsx")
                code, _, err = report(ws.db, output, *args)
                self.assertEqual(code, 2, err)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(output))

    def test_zero_transactions_and_the_version(self):
        db = ws.path("empty.db")
        code, out, err = e2e.run("demo-db", db, "--employees", "2", "--transactions", "0")
        self.assertEqual(code, 0, err)
        self.assertIn("0 transactions", out)
        code, out, _ = e2e.run("--version")
        self.assertEqual(code, 0)
        self.assertRegex(out, r"^velmoric \d+\.\d+\.\d+\nallocator: .+\nSQLite 3\.\d+\.\d+\n"
                              r"libxlsxwriter \d+\.\d+\.\d+\n$")

    def test_help_and_version_that_cannot_be_written_fail(self):
        for args in (["--version"], ["--help"], ["report", "--help"]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                done = subprocess.run([e2e.VELMORIC, *args], stdout=full, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(done.returncode, 1)
                self.assertIn(b"cannot write the output", done.stderr)


if __name__ == "__main__":
    e2e.parse_arguments()
    unittest.main()
