"""End to end: bad input gets a clear error on standard error, the right exit code, and changes nothing."""

import os
import re
import sqlite3
import unittest

import openpyxl

import velmoric_e2e as e2e
from report_sheet import read_blocks

MONTH = ["--year", "2024", "--month", "3"]


def params(employees="101", year="2024", fields=15):
    """A host parameter string for March of the year, per employee and customer, cut to its first fields."""
    values = ["", employees, "", "", "", "", "", year, "3", "-1", "0", "1", "0", "0", ""]
    return "|".join(values[:fields])


FIELDS_14 = params(fields=14)


def setUpModule():
    global ws
    ws = e2e.Workspace("--employees", "2", "--months", "3")


def tearDownModule():
    ws.remove()


class UsageErrors(unittest.TestCase):
    """Exit code 2, a message naming the problem, no output file, the database untouched."""

    def check_usage_error(self, args, message):
        output = ws.path("never.xlsx")
        before = e2e.digest(ws.db)
        if os.path.exists(output):
            os.remove(output)
        code, out, err = e2e.run(*args, "-o", output) if args[:1] == ["report"] else e2e.run(*args)
        self.assertEqual(code, 2, (args, out, err))
        self.assertIn(message, err, args)
        self.assertTrue(err.startswith("velmoric: "), err)
        self.assertFalse(os.path.exists(output), args)
        self.assertEqual(e2e.digest(ws.db), before, args)

    def test_cases(self):
        folder_db = ws.path("a-folder.db")
        os.makedirs(folder_db, exist_ok=True)
        garbage = ws.path("garbage.db")
        with open(garbage, "w") as f:
            f.write("this is not a database\n" * 100)
        tableless = ws.path("tableless.db")
        with sqlite3.connect(tableless) as con:
            con.execute("CREATE TABLE Notes (Text TEXT)")
        cases = [
            (["report", "--db", ws.path("missing.db"), *MONTH], "does not exist"),
            (["report", "--db", folder_db, *MONTH], "is a folder"),
            (["report", "--db", garbage, *MONTH], "is not a time-registration database"),
            (["report", "--db", tableless, *MONTH], "missing c..tl_Employee"),
            (["report", "--db", ws.db, "--year", "2024", "--month", "3", "--colour"], "--colour"),
            (["report", "--db", ws.db, "--year", "twenty", "--month", "3"], "--year"),
            (["report", "--db", ws.db, "--year", "2024", "--month", "13"], "--month"),
            (["report", "--db", ws.db, "--year", "2024"], "give --year and --month"),
            (["report", "--db", ws.db, "--params", params(fields=13)], "at least 14 fields"),
            (["report", "--db", ws.db, "--params", FIELDS_14, "--year", "2024"], "excludes"),
            (["report", "--db", ws.db, *MONTH, "--employees", "101' OR '1'='1"], "--employees"),
            (["report", "--db", ws.db, *MONTH, "--employees", "1; DROP TABLE TransMain"], "--employees"),
            (["report", "--db", ws.db, *MONTH, "--group", "week"], "--group"),
            (["report", "--db", ws.db, *MONTH, "--locale", "xx-XX"], "--locale"),
            (["report", "--db", ws.db, *MONTH, "--attach", "q=" + ws.db], "--attach"),
            (["report", "--db", ws.db, *MONTH, "--sql-log", ws.db], "is the database file itself"),
            (["report", "--db", ws.db, *MONTH, "--sql-log", ws.path("never.xlsx")], "is the workbook file"),
            (["project-report", "--db", ws.db, "--from", "1; DROP TABLE Trans", "--to", "2"], "--from"),
            (["client-name", "--db", ws.path("missing.db")], "does not exist"),
            (["sql", "--db", ws.path("missing.db"), "SELECT 1"], "does not exist"),
            (["frobnicate"], "unknown command \"frobnicate\""),
            (["reprot", "--db", ws.db], "unknown command \"reprot\"; did you mean report?"),
            (["--verison"], "unknown option --verison; did you mean --version?"),
            (["report", "--db", ws.db, "--year", "2024", "--moth", "3"], "unknown option --moth; did you mean --month?"),
            (["report", "--db", ws.db, *MONTH, "--employes=101"], "did you mean --employees?"),
            (["report", "--db", ws.db, *MONTH, "--dialect", "oracle"], "sqlserver"),
            ([], "A subcommand is required"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.check_usage_error(args, message)

    def test_output_over_the_database_is_refused(self):
        before = e2e.digest(ws.db)
        code, _, err = e2e.run("report", "--db", ws.db, *MONTH, "-o", ws.db)
        self.assertEqual(code, 2)
        self.assertIn("is the database file itself", err)
        self.assertEqual(e2e.digest(ws.db), before)

    def test_demo_db_keeps_an_existing_file(self):
        before = e2e.digest(ws.db)
        code, _, err = e2e.run("demo-db", ws.db)
        self.assertEqual(code, 2)
        self.assertIn("already exists; use --force", err)
        self.assertEqual(e2e.digest(ws.db), before)


class EmptySelections(unittest.TestCase):
    def test_a_report_without_employees_or_hours_says_so_and_succeeds(self):
        cases = [
            (["--year", "2023", "--month", "3"], "warning: the selection finds no hours in the month"),
            ([*MONTH, "--activities", "99999"], "warning: the selection finds no hours in the month"),
            ([*MONTH, "--employees", "999"], "warning: the selection finds no employees"),
            ([*MONTH, "--employees", "999", "--all-together"], "warning: the selection finds no employees"),
            (["--params", params(employees="999")], "warning: the selection finds no employees"),
        ]
        output = ws.path("empty.xlsx")
        for args, warning in cases:
            with self.subTest(args=args):
                code, out, err = e2e.run("report", "--db", ws.db, *args, "-o", output)
                self.assertEqual(code, 0, err)
                self.assertIn(warning, err)
                code, out, err = e2e.run("report", "--db", ws.db, *args, "-o", output, "--quiet")
                self.assertEqual((code, out, err), (0, "", ""))
        code, out, err = e2e.run("report", "--db", ws.db, *MONTH, "--employees", "101;999", "-o", output)
        self.assertEqual(code, 0, err)
        self.assertNotIn("warning", err)


class ReportFailures(unittest.TestCase):
    """The report itself fails: exit code 1, the trail on standard error and in A1 of the saved workbook."""

    def run_failing(self, db, *args):
        output = ws.path("failed.xlsx")
        if os.path.exists(output):  # a workbook standing there would keep the trail out
            os.remove(output)
        before = e2e.digest(db)
        code, out, err = e2e.run("report", "--db", db, "-o", output, "--quiet", *args)
        self.assertEqual(code, 1, (out, err))
        self.assertEqual(e2e.digest(db), before)
        book = openpyxl.load_workbook(output)
        self.assertEqual(book.active.title, "Rapport")
        return err, book.active["A1"].value

    def test_missing_client_settings(self):
        db = ws.copy_db("no-settings.db")
        with sqlite3.connect(db) as con:
            con.execute("DELETE FROM UserSettings")
        err, trail = self.run_failing(db, *MONTH)
        self.assertEqual(trail, "p_SetVariables - Feil ved henting av innloggingsår og klientnr. ")
        self.assertIn("velmoric: the report failed: " + trail, err)
        self.assertIn("--client-year and --client-number", err)
        code, _, err = e2e.run("report", "--db", db, *MONTH, "--client-year", "2024", "--client-number", "1",
                               "-o", ws.path("given.xlsx"), "--quiet")
        self.assertEqual(code, 0, err)

    def test_a_client_number_of_zero_is_refused_by_the_report_itself(self):
        db = ws.copy_db("client-zero.db")
        err, trail = self.run_failing(db, *MONTH, "--client-number", "0")
        self.assertEqual(trail, "p_SetVariables - Feil ved henting av innloggingsår og klientnr. ")
        self.assertIn("velmoric: the report failed: " + trail, err)

    def test_a_statement_the_database_rejects_ends_the_run_with_its_reason(self):
        db = ws.copy_db("renamed-column.db")
        with sqlite3.connect(db) as con:
            con.execute("ALTER TABLE TransInvoice RENAME COLUMN Amount TO Hours")
        err, trail = self.run_failing(db, *MONTH)
        self.assertTrue(trail.startswith("p_GetData - "), trail)
        self.assertIn("Amount", trail)
        self.assertIn(trail, err)

    def test_a_year_in_another_form_fails_the_statement_as_the_database_would(self):
        err, trail = self.run_failing(ws.db, "--params", params(year="2024,0"))
        self.assertEqual(trail, "p_GetData - Conversion failed when converting the varchar value '2024,0' to "
                         "data type int.")
        self.assertIn(trail, err)

    def test_non_numeric_year_in_the_host_string_ends_in_the_trail(self):
        err, trail = self.run_failing(ws.db, "--params", params(year="2024; DELETE FROM TransMain"))
        self.assertTrue(trail.startswith("p_GetData - "), trail)
        self.assertIn("Type mismatch", trail)
        self.assertIn(trail, err)


def text_twin(source, target, tables):
    """A copy of the database whose listed tables have every column declared TEXT, as sqlite3's .import makes
    new tables from a CSV export: the same values, the numbers held as text."""
    with sqlite3.connect(target) as con:
        con.execute("ATTACH DATABASE ? AS typed", (source,))
        tables_sql = "SELECT name, sql FROM typed.sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
        for table, sql in con.execute(tables_sql).fetchall():
            if table in tables:
                columns = [row[1] for row in con.execute("PRAGMA typed.table_info(%s)" % table)]
                sql = "CREATE TABLE %s (%s)" % (table, ", ".join("%s TEXT" % c for c in columns))
            con.execute(sql)
            con.execute("INSERT INTO main.%s SELECT * FROM typed.%s" % (table, table))
        for (sql,) in con.execute("SELECT sql FROM typed.sqlite_schema WHERE type = 'index' AND sql IS NOT NULL "
                                  "AND tbl_name NOT IN (%s)" % ", ".join("'%s'" % t for t in tables)).fetchall():
            con.execute(sql)
    return target


NUMBER_TABLES = ("TransMain", "TransInvoice", "Activities", "ActivityTypes", "DEBITOR", "ORDRE")
REFUSAL = re.compile(r"velmoric: (\w+)\.(\w+) in \"(.*)\" is declared as TEXT and holds its numbers as text "
                     r"\('[^']*'\): .* `velmoric demo-db NEW.db --schema-only`, whose columns are numeric")


class NumbersHeldAsText(unittest.TestCase):
    """The same data with its numbers held as text gives the typed database's workbook, or none: a run over a
    table holding them where the statements compare, join and group numbers is refused before any statement
    runs (SQLite would compare them as texts), naming the table and the column; a run that reads no such
    table runs as on the typed database."""

    @classmethod
    def setUpClass(cls):
        cls.twin = text_twin(ws.db, ws.path("imported.db"), NUMBER_TABLES)
        cls.orders_twin = text_twin(ws.db, ws.path("imported-orders.db"), ("ORDRE",))

    def refused(self, db, args):
        """Runs report and hours over db; both refused: exit 1, the same refusal, no file. Gives the table and
        column named."""
        output = ws.path("refused.xlsx")
        before = e2e.digest(db)
        code, out, err = e2e.run("report", "--db", db, *args, "-o", output)
        self.assertEqual(code, 1, (out, err))
        self.assertFalse(os.path.exists(output))
        found = REFUSAL.match(err)
        self.assertTrue(found, err)
        self.assertEqual(found.group(3), db)
        code, out, hours_err = e2e.run("hours", "--db", db, *args)
        self.assertEqual((code, out, hours_err), (1, "", err))
        self.assertEqual(e2e.digest(db), before)
        return found.group(1, 2)

    def cells(self, db, args, name):
        output = ws.path(name)
        code, out, err = e2e.run("report", "--db", db, *args, "-o", output, "--quiet")
        self.assertEqual(code, 0, err)
        sheet = openpyxl.load_workbook(output).active
        return [[c.value for c in row] for row in sheet.iter_rows()]

    def test_every_grouping_is_refused_over_text_and_runs_over_numbers(self):
        for grouping in ("customer", "order", "none"):
            for together in ((), ("--all-together",)):
                args = (*MONTH, "--group", grouping, *together)
                with self.subTest(args=args):
                    typed = self.cells(ws.db, args, "typed.xlsx")
                    self.assertGreater(len(typed), 10)
                    table, column = self.refused(self.twin, args)
                    self.assertIn(table, NUMBER_TABLES)
                    # Only the orders held as text: refused where the report reads them, the typed
                    # database's workbook cell for cell where it does not.
                    if grouping == "order":
                        self.assertEqual(self.refused(self.orders_twin, args), ("ORDRE", "Ordrenr"))
                    else:
                        self.assertEqual(self.cells(self.orders_twin, args, "orders-typed.xlsx"), typed)


NOT_AN_INT = "Conversion failed when converting the varchar value '"


def plain_numbers(field):
    """The employee numbers a selection field names by plain numbers: single numbers and ranges whose both
    ends are numbers."""
    named = set()
    for item in re.split("[;,]", field):
        ends = [end.strip() for end in item.split("..", 1)]
        if all(re.fullmatch("-?[0-9]+", end) for end in ends):
            named.update(range(int(ends[0]), int(ends[-1]) + 1))
    return named


class HostStringSelections(unittest.TestCase):
    """Selection values in the host's own string are the report's to judge: they never change a statement."""

    def test_sql_in_a_number_field_selects_no_more_than_its_plain_numbers(self):
        staff = e2e.employees(ws.db)
        before = e2e.digest(ws.db)
        values = ["1..2 OR 1=1", "101..102 OR 1=1", "101' OR '1'='1", "1; DROP TABLE TransMain",
                  "x' OR '1'='1; DROP TABLE TransMain; --", "0 OR 1=1"]
        fields = values + ["101.." + v for v in values] + [v + "..102" for v in values]
        output = ws.path("injected.xlsx")
        for field in fields:
            with self.subTest(field=field):
                if os.path.exists(output):
                    os.remove(output)
                code, _, err = e2e.run("report", "--db", ws.db, "-o", output, "--quiet", "--params",
                                       params(employees=field))
                sheet = openpyxl.load_workbook(output)["Rapport"]
                if code == 1:
                    self.assertTrue(sheet["A1"].value.startswith("p_GetData - " + NOT_AN_INT), sheet["A1"].value)
                    self.assertIn(NOT_AN_INT, err)
                else:
                    self.assertEqual(code, 0, err)
                    shown = {block.name for block in read_blocks(sheet)}
                    self.assertLessEqual(shown, {staff[n] for n in plain_numbers(field) if n in staff})
        self.assertEqual(e2e.digest(ws.db), before)

    def test_sql_in_a_selection_value_matches_nothing_and_changes_nothing(self):
        before = e2e.digest(ws.db)
        output = ws.path("quoted.xlsx")
        code, _, err = e2e.run("report", "--db", ws.db, "-o", output, "--quiet", "--params",
                               params(employees="x' OR '1'='1; DROP TABLE TransMain; --"))
        self.assertEqual(e2e.digest(ws.db), before)
        sheet = openpyxl.load_workbook(output)["Rapport"]
        # An employee number compared with a text that is no number fails the statement, as in SQL Server.
        if code == 1:
            self.assertIn(NOT_AN_INT + "x' OR '1'='1'", sheet["A1"].value)
        else:
            self.assertEqual(code, 0, err)
        self.assertFalse(any(isinstance(c.value, str) and c.value.startswith("Ansatt: ")
                             for row in sheet.iter_rows() for c in row), "no employee matched")
        with sqlite3.connect("file:%s?mode=ro" % ws.db, uri=True) as con:
            self.assertGreater(con.execute("SELECT COUNT(*) FROM TransMain").fetchone()[0], 0)


if __name__ == "__main__":
    e2e.parse_arguments()
    unittest.main()
