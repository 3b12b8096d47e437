#!/usr/bin/env python3
"""Times `velmoric demo-db` into a new SQLite file and into PostgreSQL, side by side: whole processes,
alternating, medians. The PostgreSQL server is the tests' own (tests/cli/e2e/pg_server.py): a new cluster in
a temporary folder on 127.0.0.1, removed at the end. Each PostgreSQL run gets a new empty database, made
before the clock starts; each SQLite run replaces its file.

    bench/demo_load_bench.py build-bench/cli/velmoric [--employees 500] [--transactions 1000000] [--runs 5]

--log-statements runs the server as the tests do, logging every statement (the log then holds every row).
--profile runs one PostgreSQL load with the server's statement timings and prints where its time went.
--baseline PATH times another build's PostgreSQL load in the same turns, for a before and after.
"""

import argparse
import os
import re
import resource
import secrets
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "cli", "e2e"))
import pg_server  # noqa: E402


class BenchServer(pg_server.Server):
    """The tests' server; its statement log only when asked, since logging every row is work of its own."""

    def __init__(self, password, log_statements, settings):
        super().__init__(password)
        self.log_statements = log_statements
        self.settings = settings

    def start(self):
        options = "-c listen_addresses=127.0.0.1 -p %d -k %s -c fsync=off -c synchronous_commit=off " \
                  "-c full_page_writes=off" % (self.port, self.folder)
        if self.log_statements:
            options += " -c log_statement=all"
        for setting in self.settings:
            options += " -c " + setting
        self._as_server_user(["pg_ctl", "-D", self.data, "-o", options, "-l", self.log, "-w", "start"])
        self.running = True


def server_cpu(server):
    """Processor seconds of the server so far: its processes' own and those of the ended ones (a session's
    backend and its parallel workers end as children of the postmaster, which collects their time)."""
    with open(os.path.join(server.data, "postmaster.pid")) as f:
        postmaster = int(f.readline())
    ticks = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        # After the name: state ppid ... utime(12) stime(13) cutime(14) cstime(15), counted from 0.
        if int(entry) == postmaster:
            ticks += sum(int(v) for v in fields[11:15])
        elif int(fields[1]) == postmaster:
            ticks += int(fields[11]) + int(fields[12])
    return ticks / os.sysconf("SC_CLK_TCK")


def run_load(velmoric, target, args, password, server=None):
    """Runs one load; returns its wall-clock and processor seconds (the server's too when there is one)."""
    env = dict(os.environ, VELMORIC_DB_PASSWORD=password)
    command = [velmoric, "demo-db", target, "--employees", str(args.employees), "--transactions",
               str(args.transactions), "--quiet"]
    if not target.startswith("odbc:"):
        command.append("--force")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    before_server = server_cpu(server) if server else 0.0
    start = time.monotonic()
    done = subprocess.run(command, capture_output=True, text=True, env=env)
    seconds = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(command[:3]), done.returncode, done.stderr))
    processor = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
    return seconds, processor, (server_cpu(server) - before_server) if server else 0.0


def fresh_database(server, name):
    server.psql("postgres", "DROP DATABASE IF EXISTS %s" % name)
    server.create_database(name)


def profile(server, velmoric, args, password):
    """One load with every statement's duration in the server's log, summed by the statement's kind."""
    fresh_database(server, "profiled")
    server.psql("postgres", "ALTER SYSTEM SET log_min_duration_statement = 0")
    server.psql("postgres", "ALTER SYSTEM SET log_parameter_max_length = 0")
    server.psql("postgres", "SELECT pg_reload_conf()")
    start = os.path.getsize(server.log)
    seconds = run_load(velmoric, "odbc:" + server.connection("profiled"), args, password)[0]
    server.psql("postgres", "ALTER SYSTEM RESET log_min_duration_statement")
    server.psql("postgres", "ALTER SYSTEM RESET log_parameter_max_length")
    server.psql("postgres", "SELECT pg_reload_conf()")
    with open(server.log, "rb") as f:
        f.seek(start)
        lines = f.read().decode("utf-8", "replace").split("\n")
    kinds = {}
    for line in lines:
        found = re.search(r"duration: ([\d.]+) ms\s+(\w+)[^:]*:\s*(.*)", line)
        if not found:
            continue
        # The driver's savepoint around each statement is no statement of the load's.
        text = re.sub(r"(RELEASE|SAVEPOINT) _EXEC_SVP_\w+;?", "", found.group(3)).split()
        key = (found.group(2), " ".join(text[:4 if text[:1] == ["CREATE"] else 3]))
        count, total = kinds.get(key, (0, 0.0))
        kinds[key] = (count + 1, total + float(found.group(1)))
    print("profile: the load took %.2f s; the server's time by statement and step:" % seconds)
    for (step, kind), (count, total) in sorted(kinds.items(), key=lambda item: -item[1][1])[:25]:
        print("  %8.3f s %6d x  %-9s %s" % (total / 1000.0, count, step, kind[:90]))
    print("  %8.3f s in all" % (sum(t for _, t in kinds.values()) / 1000.0))


def report(args, lite, pg):
    def median(runs, part):
        return statistics.median(r[part] for r in runs)

    def spread(runs):
        return "%.2f-%.2f" % (min(r[0] for r in runs), max(r[0] for r in runs))

    wall_lite, wall_pg = median(lite, 0), median(pg, 0)
    cpu_lite, cpu_pg = median(lite, 1), statistics.median(r[1] + r[2] for r in pg)
    print("demo-db, %d employees, %d transactions, medians of %d runs:" % (args.employees, args.transactions,
                                                                         args.runs))
    print("  %-30s %-19s %-19s %s" % ("", "SQLite", "PostgreSQL", "ratio"))
    print("  %-30s %7.2f s %-9s %7.2f s %-9s %6.2fx" % ("wall clock (spread)", wall_lite, spread(lite), wall_pg,
                                                    spread(pg), wall_pg / wall_lite))
    print("  %-30s %7.2f s %-9s %7.2f s %-9s %6.2fx" % ("processor (velmoric + server)", cpu_lite, "", cpu_pg, "",
                                                      cpu_pg / cpu_lite))
    print("  (of PostgreSQL's processor time: velmoric %.2f s, the server %.2f s)" % (median(pg, 1), median(pg, 2)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("velmoric")
    parser.add_argument("--employees", type=int, default=500)
    parser.add_argument("--transactions", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--log-statements", action="store_true")
    parser.add_argument("--profile", action="store_true")
    parser.add_argument("--setting", action="append", default=[], help="a server setting, name=value")
    parser.add_argument("--baseline", help="another build's velmoric, its PostgreSQL load timed in the same turns")
    args = parser.parse_args()
    if not pg_server.postgres_bin() or not pg_server.odbc_driver_installed():
        sys.exit("PostgreSQL or its ODBC driver (odbc-postgresql) is not installed")
    velmoric = os.path.abspath(args.velmoric)
    password = "pw-" + secrets.token_hex(8)
    folder = tempfile.mkdtemp(prefix="velmoric-load-")
    server = BenchServer(password, args.log_statements, args.setting)
    try:
        server.start()
        if args.profile:
            profile(server, velmoric, args, password)
        lite, pg, baseline = [], [], []
        for run in range(args.runs):
            # Alternating, the order turned every run, so that a slow spell of the machine hits all alike.
            order = ["lite", "pg"] + (["baseline"] if args.baseline else [])
            order = order[run % len(order):] + order[:run % len(order)]
            for which in order:
                if which == "lite":
                    lite.append(run_load(velmoric, os.path.join(folder, "demo.db"), args, password))
                    continue
                fresh_database(server, "load")
                program = velmoric if which == "pg" else os.path.abspath(args.baseline)
                times = run_load(program, "odbc:" + server.connection("load"), args, password, server)
                (pg if which == "pg" else baseline).append(times)
            print("run %d: SQLite %.2f s (processor %.2f s), PostgreSQL %.2f s (processor: velmoric %.2f s, "
                  "server %.2f s)" % (run + 1, *lite[-1][:2], *pg[-1]), flush=True)
            if args.baseline:
                print("       baseline PostgreSQL %.2f s (processor: velmoric %.2f s, server %.2f s)" % baseline[-1],
                      flush=True)
        if args.runs:
            report(args, lite, pg)
            if args.baseline:
                print("baseline build:")
                report(args, lite, baseline)
    finally:
        server.remove()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
