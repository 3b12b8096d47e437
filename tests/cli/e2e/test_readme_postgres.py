"""The README's "PostgreSQL from nothing", line by line as it stands there, as root on a machine without sudo
or systemd: a cluster of the test's own stands in for the machine's (its own folder, 127.0.0.1, a free port,
stopped and removed also on failure), so the machine's service is never touched. The lines' passwords are
typed at their prompts on a terminal. Then the failure a user meets without the password, and the password
file that takes its place."""

import os
import pty
import pwd
import re
import secrets
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pg_server
import velmoric_e2e as e2e

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "README.md")
MARK = "<!-- test: postgres-from-nothing -->"
SERVER_USER = "postgres"


def readme_lines():
    """The shell block that follows the mark in the README."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    found = re.search(re.escape(MARK) + r"\s*```sh\n(.*?)```", text, re.S)
    if not found:
        raise AssertionError("the README has no block after " + MARK)
    return found.group(1)


class Cluster:
    """A new cluster owned by the postgres user, in a temporary folder: peer login on its socket there, as the
    machine's cluster has it, and passwords on 127.0.0.1."""

    def __init__(self):
        self.bin = pg_server.postgres_bin()
        self.folder = tempfile.mkdtemp(prefix="velmoric-readme-pg-")
        self.data = os.path.join(self.folder, "data")
        self.port = pg_server.free_port()
        owner = pwd.getpwnam(SERVER_USER)
        os.chmod(self.folder, 0o755)
        os.chown(self.folder, owner.pw_uid, owner.pw_gid)
        self.as_owner("initdb", "-D", self.data, "--auth-local=peer", "--auth-host=scram-sha-256", "-E", "UTF8",
                      "--locale=C.UTF-8")
        with open(os.path.join(self.data, "postgresql.auto.conf"), "a") as f:
            f.write("listen_addresses = '127.0.0.1'\nport = %d\nunix_socket_directories = '%s'\nfsync = off\n"
                    % (self.port, self.folder))
        pg_server.write_odbc_drivers(self.folder)

    def as_owner(self, program, *args, check=True):
        return subprocess.run(["runuser", "-u", SERVER_USER, "--", os.path.join(self.bin, program), *args],
                              cwd=self.folder, capture_output=True, text=True, check=check, timeout=120)

    def start_command(self):
        return "runuser -u %s -- %s -D %s -l %s/server.log -w start" % (
            SERVER_USER, os.path.join(self.bin, "pg_ctl"), self.data, self.folder)

    def remove(self):
        if os.path.exists(os.path.join(self.data, "postmaster.pid")):
            self.as_owner("pg_ctl", "-D", self.data, "-m", "immediate", "-w", "stop", check=False)
        shutil.rmtree(self.folder, ignore_errors=True)


def on_terminal(script, folder, env, answers, timeout=300):
    """Runs bash with script in folder on a terminal of its own, typing each answer once its prompt has been
    shown; returns the exit code and what the terminal showed."""
    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execvpe("bash", ["bash", "-euo", "pipefail", "-c", script], env)
    shown = b""
    pending = list(answers)
    deadline = time.monotonic() + timeout
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([terminal], [], [], 1)
            if ready:
                try:
                    chunk = os.read(terminal, 4096)
                except OSError:  # the terminal closes with the last program on it
                    break
                if not chunk:
                    break
                shown += chunk
            if pending and pending[0][0].encode() in shown.split(b"\n")[-1]:
                prompt, answer = pending.pop(0)
                shown += b"<" + prompt.encode() + b" answered>\n"
                time.sleep(0.2)  # the prompt turns echo off just after it is written
                os.write(terminal, answer.encode() + b"\n")
        else:
            os.kill(pid, 9)
            raise AssertionError("the README's lines took longer than %d s:\n%s" % (timeout, shown.decode()))
    finally:
        os.close(terminal)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), shown.decode("utf-8", "replace")


def setUpModule():
    if os.geteuid() != 0:
        raise unittest.SkipTest("the README's lines for a machine without sudo run as root")
    if not pg_server.postgres_bin() or not pg_server.odbc_driver_installed():
        raise unittest.SkipTest("PostgreSQL or its ODBC driver (odbc-postgresql) is not installed")


class PostgresFromNothing(unittest.TestCase):
    def setUp(self):
        self.cluster = Cluster()
        self.addCleanup(self.cluster.remove)
        self.password = "pw-" + secrets.token_hex(6)
        self.folder = tempfile.mkdtemp(prefix="velmoric-readme-run-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.env = dict(os.environ, PGHOST=self.cluster.folder, PGPORT=str(self.cluster.port),
                        ODBCSYSINI=self.cluster.folder)
        self.env.pop("VELMORIC_DB_PASSWORD", None)

    def velmoric(self, *args, env):
        done = subprocess.run([e2e.VELMORIC, *args], cwd=self.folder, capture_output=True, text=True,
                              env=env, timeout=300)
        return done.returncode, done.stdout + done.stderr

    def test_the_readme_lines_give_a_report_and_the_password_is_asked_for_by_name(self):
        lines = readme_lines()
        for expected in ("apt-get install postgresql odbc-postgresql", "pg_ctlcluster 15 main start",
                         "runuser -u postgres -- createuser --pwprompt velmoric", "Port=5432"):
            self.assertIn(expected, lines)
        # The machine's programs stand in by name: the packages are there already, and the cluster started is
        # the test's own. The rest runs as written, with the test's port.
        stand_ins = ("apt-get() { dpkg-query -W \"${@:2}\" >/dev/null; }\n"
                     "pg_ctlcluster() { %s >/dev/null; }\n"
                     "velmoric() { %s \"$@\"; }\n" % (self.cluster.start_command(), e2e.VELMORIC))
        script = stand_ins + lines.replace("Port=5432", "Port=%d" % self.cluster.port).replace(
            "Server=localhost", "Server=127.0.0.1")
        code, shown = on_terminal(script, self.folder, self.env,
                                  [("Enter password for new role:", self.password), ("Enter it again:", self.password),
                                   ("Password of velmoric:", self.password)])
        self.assertEqual(code, 0, shown)
        self.assertNotIn(self.password, shown)
        self.assertTrue(os.path.getsize(os.path.join(self.folder, "mars.xlsx")) > 0, shown)

        server = "odbc:Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%d;Database=timer;Uid=velmoric" % (
            self.cluster.port)
        code, said = self.velmoric("client-name", "--db", server, env=self.env)
        self.assertEqual(code, 2, said)
        self.assertIn("VELMORIC_DB_PASSWORD", said)
        self.assertIn(".pgpass", said)

        passfile = os.path.join(self.folder, "pgpass")
        with open(passfile, "w") as f:
            f.write("127.0.0.1:%d:timer:velmoric:%s\n" % (self.cluster.port, self.password))
        os.chmod(passfile, 0o600)
        code, said = self.velmoric("client-name", "--db", server + ";pqopt={passfile=%s}" % passfile, env=self.env)
        self.assertEqual(code, 0, said)


if __name__ == "__main__":
    e2e.parse_arguments()
    unittest.main(argv=[sys.argv[0]], verbosity=2)
