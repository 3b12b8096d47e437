"""Shared helpers of the end-to-end tests: running the velmoric executable, a demo database per test module,
and the hours and sums computed by plain, independent queries of the database."""

import hashlib
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
from collections import defaultdict

VELMORIC = None  # the executable, from the command line of the test program


def parse_arguments():
    """Takes the executable's path off the command line, leaving unittest's own arguments."""
    global VELMORIC
    if len(sys.argv) < 2:
        sys.exit("usage: %s PATH-TO-velmoric [unittest arguments]" % sys.argv[0])
    VELMORIC = os.path.abspath(sys.argv.pop(1))


def run(*args, cwd=None):
    """Runs velmoric with the arguments; returns (exit code, stdout, stderr) as text."""
    done = subprocess.run([VELMORIC, *args], cwd=cwd, capture_output=True, timeout=900)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Workspace:
    """A temporary folder with a demo database made by `velmoric demo-db`."""

    def __init__(self, *demo_args):
        self.folder = tempfile.mkdtemp(prefix="velmoric-e2e-")
        self.db = self.path("demo.db")
        code, out, err = run("demo-db", self.db, *demo_args)
        if code != 0:
            raise RuntimeError("demo-db failed (%d): %s%s" % (code, out, err))

    def path(self, name):
        return os.path.join(self.folder, name)

    def copy_db(self, name):
        target = self.path(name)
        shutil.copyfile(self.db, target)
        return target

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


MONTH_FILTER = "substr(tm.Date, 1, 7) = ?"

BILLABLE_SQL = """
SELECT tm.tl_EmployeeRef, {key}, tm.ActivitiesRef, CAST(substr(tm.Date, 9, 2) AS INTEGER), SUM(ti.Amount)
FROM TransMain tm
JOIN TransInvoice ti ON ti.TransMainRef = tm.ID
JOIN Activities a ON a.ActivityID = tm.ActivitiesRef
JOIN ActivityTypes at ON at.ActivityType = a.ActivityType
WHERE at.Statistic = 2 AND IFNULL(a.ToInvoice, 0) <> 0 AND IFNULL(tm.CustomerRef, 0) <> 0
  AND {month} {type5} {order}
GROUP BY 1, 2, 3, 4
"""

NON_BILLABLE_SQL = """
SELECT tm.tl_EmployeeRef, tm.ActivitiesRef, CAST(substr(tm.Date, 9, 2) AS INTEGER), SUM(tm.Amount)
FROM TransMain tm
JOIN Activities a ON a.ActivityID = tm.ActivitiesRef
JOIN ActivityTypes at ON at.ActivityType = a.ActivityType
WHERE at.Statistic = 2 AND IFNULL(a.ToInvoice, 0) = 0 AND {month} {type5}
GROUP BY 1, 2, 3
"""


def hours(db, year, month, grouping="customer", include_type5=False):
    """The month's hours as the report should show them, from plain queries that share no code with it:
    {"billable": {employee: {(group key, activity): {day: hours}}}, "non_billable": {employee: {activity:
    {day: hours}}}}. Amounts are rounded to 4 decimals, as currency keeps them."""
    key = "tm.CustomerRef" if grouping == "customer" else "tm.OrderRef"
    type5 = "" if include_type5 else "AND IFNULL(tm.TransType, 0) <> 5"
    order = "AND IFNULL(tm.OrderRef, 0) <> 0" if grouping == "order" else ""
    period = ("%04d-%02d" % (year, month),)
    result = {"billable": defaultdict(lambda: defaultdict(dict)),
              "non_billable": defaultdict(lambda: defaultdict(dict))}
    with sqlite3.connect("file:%s?mode=ro" % db, uri=True) as con:
        sql = BILLABLE_SQL.format(key=key, month=MONTH_FILTER, type5=type5, order=order)
        for employee, group, activity, day, amount in con.execute(sql, period):
            result["billable"][employee][(str(group), str(activity))][day] = round(amount, 4)
        sql = NON_BILLABLE_SQL.format(month=MONTH_FILTER, type5=type5)
        for employee, activity, day, amount in con.execute(sql, period):
            result["non_billable"][employee][str(activity)][day] = round(amount, 4)
    return result


def employees(db):
    """Employee number -> name, in the table's order."""
    with sqlite3.connect("file:%s?mode=ro" % db, uri=True) as con:
        return dict(con.execute(
            "SELECT e.EmployeeNumber, n.Name FROM tl_Employee e LEFT JOIN c_Name n ON n.ID = e.NameID"))
