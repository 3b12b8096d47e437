"""The memory of `velmoric hours` against the number of rows it writes: demo databases of a growing number of
employees (200 transactions each, all in one month), each exported whole (all employees together, CSV to a pipe that is read and dropped), with the peak resident memory
and the time of each run. The rows go out as they are read, so the peak should stay flat while the rows grow.

    python3 bench/hours_memory.py build-release/cli/velmoric [EMPLOYEES ...]

Under a sanitizer build, run it with ASAN_OPTIONS=quarantine_size_mb=0 so that freed memory is not held."""

import os
import subprocess
import sys
import tempfile
import time


def main():
    velmoric = os.path.abspath(sys.argv[1])
    sizes = [int(n) for n in sys.argv[2:]] or [250, 1000, 4000]
    print("employees,transactions,rows,bytes,seconds,peak_rss_mb")
    with tempfile.TemporaryDirectory(prefix="velmoric-hours-bench-") as folder:
        for employees in sizes:
            transactions = employees * 200
            db = os.path.join(folder, "hours-%d.db" % employees)
            subprocess.run([velmoric, "demo-db", db, "--employees", str(employees), "--months", "1", "--transactions",
                            str(transactions), "--quiet"], check=True)
            # Each run is a child of its own, so that the peak of one is not the peak of the last.
            script = ("import resource, subprocess, sys, time\n"
                      "start = time.monotonic()\n"
                      "p = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE)\n"
                      "rows = size = 0\n"
                      "for line in p.stdout:\n"
                      "    rows += 1\n"
                      "    size += len(line)\n"
                      "assert p.wait() == 0\n"
                      "peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024\n"
                      "print('%d,%d,%.2f,%.1f' % (rows - 1, size, time.monotonic() - start, peak))\n")
            done = subprocess.run([sys.executable, "-c", script, velmoric, "hours", "--db", db, "--year", "2024",
                                   "--month", "1", "--all-together", "--include-type5"],
                                  capture_output=True, text=True, check=True)
            print("%d,%d,%s" % (employees, transactions, done.stdout.strip()))
            os.remove(db)


if __name__ == "__main__":
    main()
