"""End to end: where the output goes and what may stand in its way. Signals and closed pipes during a run,
targets another user's permissions protect, and outputs that are one file under two names; each refusal comes
before any work. The cases about permissions run as an unprivileged user, as root passes every permission
bit."""

import fcntl
import glob
import io
import os
import pwd
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

import openpyxl

import velmoric_e2e as e2e

MONTH = ["--year", "2024", "--month", "3"]
UNPRIVILEGED = "nobody"


def setUpModule():
    global ws
    ws = e2e.Workspace("--employees", "2", "--months", "3")
    os.chmod(ws.folder, 0o755)
    os.chmod(ws.db, 0o644)


def tearDownModule():
    ws.remove()


def a1(path):
    return openpyxl.load_workbook(path).active["A1"].value


def temporary_files(folder):
    return glob.glob(os.path.join(folder, ".*.tmp"))


def as_unprivileged(args):
    """The command line that runs velmoric with args as the unprivileged user (as is when not root)."""
    if os.geteuid() != 0:
        return [e2e.VELMORIC, *args]
    return ["runuser", "-u", UNPRIVILEGED, "--", e2e.VELMORIC, *args]


def run_as_unprivileged(*args):
    done = subprocess.run(as_unprivileged(args), capture_output=True, text=True, timeout=600)
    return done.returncode, done.stdout, done.stderr


class UnprivilegedFolder:
    """A temporary folder owned by the unprivileged user; removed at the end, also on failure."""

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="velmoric-e2e-")
        if os.geteuid() == 0:
            account = pwd.getpwnam(UNPRIVILEGED)
            os.chown(self.folder, account.pw_uid, account.pw_gid)
        return self.folder

    def __exit__(self, *exc):
        for root, folders, _ in os.walk(self.folder):
            for name in folders:
                os.chmod(os.path.join(root, name), 0o755)
        shutil.rmtree(self.folder, ignore_errors=True)


def give_to_unprivileged(path):
    if os.geteuid() == 0:
        account = pwd.getpwnam(UNPRIVILEGED)
        os.chown(path, account.pw_uid, account.pw_gid)


def closed_pipe():
    """The write end of a pipe whose reader has gone."""
    reader, writer = os.pipe()
    os.close(reader)
    return writer


def no_core_dumps():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class Signals(unittest.TestCase):
    def test_every_signal_that_ends_the_program_removes_its_temporary_files_and_ends_it_as_that_signal(self):
        ended_by = [signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM, signal.SIGALRM, signal.SIGUSR1,
                    signal.SIGUSR2, signal.SIGXCPU, signal.SIGXFSZ, signal.SIGVTALRM, signal.SIGPROF,
                    signal.SIGPIPE]
        for sig in ended_by:
            with self.subTest(signal=sig.name):
                target = ws.path("stopped.db")
                process = subprocess.Popen([e2e.VELMORIC, "demo-db", target, "--employees", "400", "--quiet"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                           preexec_fn=no_core_dumps)
                self.assertTrue(self.wait_for(process, ws.path(".stopped.db.*.tmp")), "no temporary file")
                process.send_signal(sig)
                process.wait(timeout=60)
                self.assertEqual(process.returncode, -sig, "the shell shows %d" % (128 + sig))
                self.assertEqual(temporary_files(ws.folder), [])
                self.assertFalse(os.path.exists(target))

    def test_a_hangup_ignored_from_the_start_stays_ignored(self):
        target = ws.path("nohup.db")

        def ignore_hangups():
            signal.signal(signal.SIGHUP, signal.SIG_IGN)

        process = subprocess.Popen([e2e.VELMORIC, "demo-db", target, "--employees", "100", "--quiet"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=ignore_hangups)
        self.assertTrue(self.wait_for(process, ws.path(".nohup.db.*.tmp")), "no temporary file")
        process.send_signal(signal.SIGHUP)
        _, err = process.communicate(timeout=600)
        self.assertEqual(process.returncode, 0, err)
        self.assertTrue(os.path.exists(target))
        os.remove(target)

    def wait_for(self, process, pattern):
        deadline = time.monotonic() + 600
        while not glob.glob(pattern) and process.poll() is None and time.monotonic() < deadline:
            time.sleep(0.002)
        if process.poll() is not None:
            return False
        return bool(glob.glob(pattern))


class ClosedPipes(unittest.TestCase):
    def run_into(self, args, stdout, stderr, env=None):
        try:
            done = subprocess.run([e2e.VELMORIC, *args], stdout=stdout, stderr=stderr, timeout=600, env=env)
        finally:
            for stream in (stdout, stderr):
                if isinstance(stream, int) and stream >= 0:
                    os.close(stream)
        return done

    def test_a_progress_reader_that_goes_away_stops_the_progress_and_nothing_else(self):
        output = ws.path("reader-gone.xlsx")
        pipe = closed_pipe()
        done = self.run_into(["report", "--db", ws.db, *MONTH, "-o", output], pipe, os.dup(pipe))
        self.assertEqual(done.returncode, 0)
        self.assertTrue(a1(output).startswith("Akkumulerte timer"))
        self.assertEqual(temporary_files(ws.folder), [])

    def test_a_workbook_for_a_closed_standard_output_fails_with_a_message_and_leaves_nothing(self):
        # The reader goes before the first byte, or after ten (`| head -c 10`): the pipe holds less than the
        # workbook, so that the rest meets a closed pipe.
        for taken in (0, 10):
            with self.subTest(taken=taken):
                temporary = tempfile.mkdtemp(prefix="velmoric-e2e-tmp-")
                reader, writer = os.pipe()
                try:
                    fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, 4096)
                    if taken == 0:
                        os.close(reader)
                    process = subprocess.Popen([e2e.VELMORIC, "report", "--db", ws.db, *MONTH, "-o", "-", "--quiet"],
                                               stdout=writer, stderr=subprocess.PIPE,
                                               env=dict(os.environ, TMPDIR=temporary))
                    os.close(writer)
                    if taken:
                        received = b""
                        while len(received) < taken:
                            received += os.read(reader, taken - len(received))
                        os.close(reader)
                    _, err = process.communicate(timeout=600)
                    self.assertEqual(process.returncode, 1, err)
                    self.assertIn(b"velmoric: Cannot write the workbook: The workbook could not be written to the "
                                  b"output stream: Broken pipe", err)
                    self.assertEqual(os.listdir(temporary), [])
                finally:
                    shutil.rmtree(temporary)

    def test_the_queries_end_quietly_on_a_closed_pipe_as_a_filter_does(self):
        for args in (["client-name", "--db", ws.db], ["project-report", "--db", ws.db, "--from", "1", "--to", "99"],
                     ["sql", "--db", ws.db, "SELECT * FROM ty..TransMain"]):
            with self.subTest(command=args[0]):
                done = self.run_into(args, closed_pipe(), subprocess.PIPE)
                self.assertEqual(done.returncode, -signal.SIGPIPE, done.stderr)
                self.assertEqual(done.stderr, b"")


class ProtectedTargets(unittest.TestCase):
    def test_a_write_protected_target_is_refused_before_the_run_and_replaced_with_force(self):
        with UnprivilegedFolder() as folder:
            output = os.path.join(folder, "protected.xlsx")
            with open(output, "w") as f:
                f.write("last month")
            os.chmod(output, 0o444)
            give_to_unprivileged(output)
            code, _, err = run_as_unprivileged("report", "--db", ws.db, *MONTH, "-o", output, "--quiet")
            self.assertEqual(code, 2, err)
            self.assertIn("-o: %s is write-protected (Permission denied); give --force to replace it" % output, err)
            with open(output) as f:
                self.assertEqual(f.read(), "last month")

            code, _, err = run_as_unprivileged("report", "--db", ws.db, *MONTH, "-o", output, "--quiet", "--force")
            self.assertEqual(code, 0, err)
            self.assertTrue(a1(output).startswith("Akkumulerte timer"))
            self.assertEqual(stat.S_IMODE(os.stat(output).st_mode), 0o444, "the mode is kept")
            if os.geteuid() == 0:
                os.chmod(output, 0o444)
                code, _, err = e2e.run("report", "--db", ws.db, *MONTH, "-o", output, "--quiet")
                self.assertEqual(code, 0, "root replaces it, as cp does: " + err)

    def test_the_default_report_xlsx_is_never_replaced_without_a_word(self):
        folder = tempfile.mkdtemp(prefix="velmoric-default-")
        self.addCleanup(shutil.rmtree, folder, True)
        default = os.path.join(folder, "report.xlsx")
        # Each run in turn, with what it must give: the first writes ./report.xlsx, the same line again is
        # refused, --force or an -o that names the file replaces it.
        for extra, code_wanted, replaced in (((), 0, True), ((), 2, False), (("--force",), 0, True),
                                             (("-o", "report.xlsx"), 0, True)):
            with self.subTest(extra=extra):
                before = e2e.digest(default) if os.path.exists(default) else None
                if before:
                    os.utime(default, (0, 0))
                code, _, err = e2e.run("report", "--db", ws.db, *MONTH, "--quiet", *extra, cwd=folder)
                self.assertEqual(code, code_wanted, err)
                self.assertEqual(os.stat(default).st_mtime != 0, replaced, err)
                if not replaced:
                    self.assertIn("./report.xlsx exists already (no -o was given): give -o NAME, or --force", err)
                    self.assertEqual(e2e.digest(default), before)

    def test_targets_the_run_could_not_save_to_are_found_before_any_work(self):
        with UnprivilegedFolder() as folder:
            sticky = os.path.join(folder, "sticky")
            os.mkdir(sticky)
            os.chmod(sticky, 0o1777)
            others = os.path.join(sticky, "others.xlsx")
            with open(others, "w") as f:
                f.write("theirs")
            os.chmod(others, 0o666)
            if os.geteuid() != 0:
                self.skipTest("needs a file of another user")
            os.chown(sticky, 0, 0)
            closed = os.path.join(folder, "closed")
            os.makedirs(os.path.join(closed, "inside"))
            os.chmod(closed, 0o700)
            unwritable = os.path.join(folder, "unwritable")
            os.mkdir(unwritable)
            os.chmod(unwritable, 0o555)
            cases = [
                (["-o", others], {}, "-o: %s belongs to another user, and the sticky bit of folder %s lets only "
                                     "them replace it" % (others, sticky)),
                (["-o", os.path.join(closed, "inside", "r.xlsx")], {},
                 "-o: folder %s: permission denied" % os.path.join(closed, "inside")),
                (["-o", "-"], {"TMPDIR": os.path.join(folder, "missing")},
                 "-o -: the temporary folder (TMPDIR): folder %s does not exist" % os.path.join(folder, "missing")),
                (["-o", "-"], {"TMPDIR": unwritable},
                 "-o -: the temporary folder (TMPDIR): folder %s cannot be written (Permission denied)" % unwritable),
            ]
            for args, env, message in cases:
                with self.subTest(args=args, env=env):
                    setting = ["%s=%s" % item for item in env.items()]
                    done = subprocess.run(["runuser", "-u", UNPRIVILEGED, "--", "env", *setting, e2e.VELMORIC,
                                           "report", "--db", ws.db, *MONTH, "--quiet", *args],
                                          capture_output=True, text=True, timeout=600)
                    self.assertEqual(done.returncode, 2, done.stderr)
                    self.assertEqual(done.stderr, "velmoric: %s\n" % message)
                    self.assertEqual(done.stdout, "")
            with open(others) as f:
                self.assertEqual(f.read(), "theirs")
            hidden = os.path.join(closed, "inside", "demo.db")
            shutil.copyfile(ws.db, hidden)
            code, _, err = run_as_unprivileged("client-name", "--db", hidden)
            self.assertEqual(code, 2, err)
            self.assertEqual(err, "velmoric: database file %s: permission denied\n" % hidden)


class OneFileUnderTwoNames(unittest.TestCase):
    def test_outputs_that_are_one_file_are_refused_before_any_work(self):
        workbook = ws.path("twice.xlsx")
        with open(workbook, "w") as f:
            f.write("last month")
        log = ws.path("twice-log.sql")
        os.link(workbook, log)
        adapted_log = ws.path("adapted.sql")
        with open(adapted_log, "w"):
            pass
        adapted_link = ws.path("adapted-link.sql")
        os.link(adapted_log, adapted_link)
        os.makedirs(ws.path("sub"), exist_ok=True)
        to_stdout = ["-o", "-"]
        on_standard_output = [
            (to_stdout + ["--sql-log", "/dev/stdout"], "--sql-log: /dev/stdout is standard output"),
            (to_stdout + ["--sql-log", "/proc/self/fd/1"], "--sql-log: /proc/self/fd/1 is standard output"),
            (to_stdout + ["--sql-log-adapted", "/dev/stdout"], "--sql-log-adapted: /dev/stdout is written by"),
        ]
        in_files = [
            (["-o", workbook, "--sql-log", log], "--sql-log: %s is the workbook file (-o)" % log),
            (["-o", workbook, "--sql-log-adapted", log], "--sql-log-adapted: %s is written by another" % log),
            (["-o", workbook, "--sql-log", adapted_log, "--sql-log-adapted", adapted_link],
             "--sql-log-adapted: %s is written by another option" % adapted_link),
            (["-o", workbook, "--sql-log", ws.path("new.sql"), "--sql-log-adapted", ws.path("sub/../new.sql")],
             "is written by another option"),
        ]
        cases = [(stdout, *case) for stdout in ("pipe", "file") for case in on_standard_output]
        cases += [("pipe", *case) for case in in_files]
        for stdout, args, message in cases:
            with self.subTest(stdout=stdout, args=args), tempfile.TemporaryFile() as file:
                done = subprocess.run([e2e.VELMORIC, "report", "--db", ws.db, *MONTH, "--quiet", *args],
                                      stdout=subprocess.PIPE if stdout == "pipe" else file,
                                      stderr=subprocess.PIPE, timeout=600)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr.decode())
                self.assertFalse(os.path.exists(ws.path("new.sql")))
        with open(workbook) as f:
            self.assertEqual(f.read(), "last month")

    def test_logs_to_a_device_stand_beside_the_workbook_on_standard_output(self):
        done = subprocess.run([e2e.VELMORIC, "report", "--db", ws.db, *MONTH, "--quiet", "-o", "-", "--sql-log",
                               "/dev/null", "--sql-log-adapted", "/dev/null"], capture_output=True, timeout=600)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(openpyxl.load_workbook(io.BytesIO(done.stdout)).active["A1"].value.startswith("Akkumulerte"))


if __name__ == "__main__":
    e2e.parse_arguments()
    unittest.main()
