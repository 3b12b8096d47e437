"""A PostgreSQL server of the tests' own: a new cluster in a temporary folder, run by an unprivileged user,
listening on 127.0.0.1 on a free port with password (scram) authentication; stopped and removed by stop()."""

import configparser
import glob
import os
import pwd
import re
import shutil
import socket
import subprocess
import tempfile
import time

USER = "velmoric"
UNPRIVILEGED = "nobody"  # the server refuses to run as root


def postgres_bin():
    """The folder of the newest installed PostgreSQL's programs, or None."""
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"), key=lambda p: int(p.split("/")[4]))
    return os.path.dirname(found[-1]) if found else None


def odbc_driver_installed():
    done = subprocess.run(["odbcinst", "-q", "-d"], capture_output=True, text=True)
    return done.returncode == 0 and "[PostgreSQL Unicode]" in done.stdout


def write_odbc_drivers(folder):
    """An odbcinst.ini of the tests' own in folder: the system's drivers, PostgreSQL's with its communication
    log off. Debian's file turns it on, and every connection would leave a log file in /tmp."""
    system = subprocess.run(["odbcinst", "-j"], capture_output=True, text=True).stdout
    found = re.search(r"^DRIVERS\.*:\s*(\S+)", system, re.M)
    drivers = configparser.ConfigParser(interpolation=None, strict=False)
    drivers.optionxform = str
    drivers.read(found.group(1) if found else "/etc/odbcinst.ini")
    for name in drivers.sections():
        if "psqlodbc" in drivers[name].get("Driver", ""):
            drivers[name]["CommLog"] = "0"
            drivers[name]["Debug"] = "0"
    with open(os.path.join(folder, "odbcinst.ini"), "w") as f:
        drivers.write(f, space_around_delimiters=False)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, password):
        self.bin = postgres_bin()
        self.password = password
        self.folder = tempfile.mkdtemp(prefix="velmoric-pg-")
        self.data = os.path.join(self.folder, "data")
        self.log = os.path.join(self.folder, "server.log")
        self.port = free_port()
        self.running = False
        if os.geteuid() == 0:
            account = pwd.getpwnam(UNPRIVILEGED)
            os.chown(self.folder, account.pw_uid, account.pw_gid)
        pwfile = os.path.join(self.folder, "pw")
        with open(pwfile, "w") as f:
            f.write(password + "\n")
        if os.geteuid() == 0:
            os.chown(pwfile, account.pw_uid, account.pw_gid)
        self._as_server_user(["initdb", "-D", self.data, "-U", USER, "--pwfile=" + pwfile, "--auth=scram-sha-256",
                              "-E", "UTF8", "--locale=C.UTF-8"])
        os.remove(pwfile)
        # The programs under test (started from here, with this environment) find the drivers there.
        write_odbc_drivers(self.folder)
        self.saved_odbcsysini = os.environ.get("ODBCSYSINI")
        os.environ["ODBCSYSINI"] = self.folder

    def _as_server_user(self, command, check=True):
        program = [os.path.join(self.bin, command[0]), *command[1:]]
        if os.geteuid() == 0:
            program = ["runuser", "-u", UNPRIVILEGED, "--", *program]
        return subprocess.run(program, cwd=self.folder, capture_output=True, text=True, check=check, timeout=120)

    def start(self):
        options = ("-c listen_addresses=127.0.0.1 -p %d -k %s -c fsync=off -c synchronous_commit=off "
                   "-c full_page_writes=off -c log_statement=all" % (self.port, self.folder))
        self._as_server_user(["pg_ctl", "-D", self.data, "-o", options, "-l", self.log, "-w", "start"])
        self.running = True

    def stop(self):
        """Stops the server at once (as a crash would), if it runs."""
        if self.running:
            self._as_server_user(["pg_ctl", "-D", self.data, "-m", "immediate", "-w", "stop"], check=False)
            self.running = False

    def remove(self):
        self.stop()
        if self.saved_odbcsysini is None:
            os.environ.pop("ODBCSYSINI", None)
        else:
            os.environ["ODBCSYSINI"] = self.saved_odbcsysini
        shutil.rmtree(self.folder, ignore_errors=True)

    def psql(self, database, sql):
        """Runs sql with psql; returns its output rows (unaligned, tuples only)."""
        env = dict(os.environ, PGPASSWORD=self.password)
        done = subprocess.run([os.path.join(self.bin, "psql"), "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                               "-h", "127.0.0.1", "-p", str(self.port), "-U", USER, "-d", database, "-c", sql],
                              capture_output=True, text=True, env=env, timeout=300)
        if done.returncode != 0:
            raise RuntimeError("psql failed: " + done.stderr)
        return done.stdout

    def create_database(self, name):
        self.psql("postgres", "CREATE DATABASE %s" % name)

    def connection(self, database):
        """The ODBC connection string, without the password."""
        return ("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%d;Database=%s;Uid=%s"
                % (self.port, database, USER))

    def log_text(self):
        with open(self.log, "rb") as f:
            return f.read()

    def wait_gone(self):
        for _ in range(100):
            if not os.path.exists(os.path.join(self.data, "postmaster.pid")):
                return
            time.sleep(0.05)
