"""End to end: the DB queries and the SQL pass-through over the demo database, checked against plain queries."""

import csv
import io
import os
import re
import sqlite3
import unittest

import velmoric_e2e as e2e

HEADER = ["Prosject Nr", "Project Name", "Inntetekter", "FORMULA1", "Varekjøp", "Lønn ansatte", "Drift og adm",
          "Finans", "FORMULA2", "Timer", "Reise", "Materiell", "FORMULA3", "Timer", "Reise", "Materiell"]
RANGES = [(3000, 3999), (4000, 4999), (5000, 5999), (6000, 7999), (8000, 8999)]


def setUpModule():
    global ws
    ws = e2e.Workspace("--employees", "6", "--months", "4")


def tearDownModule():
    ws.remove()


def decimal(text):
    """A number as the Norwegian regional settings write it."""
    return float(text.replace(" ", "").replace(",", ".")) if text else None


def expected_projects(first, last):
    """Project number -> [name, five range sums, three amounts, three costs], by plain queries."""
    with sqlite3.connect("file:%s?mode=ro" % ws.db, uri=True) as con:
        projects = {}
        for number, name in con.execute("SELECT DimTall, Navn FROM dimensjon WHERE DimType = 1 AND DimTall "
                                        "BETWEEN ? AND ? ORDER BY DimTall", (first, last)):
            row = [name]
            for low, high in RANGES:
                row.append(con.execute("SELECT SUM(TSum) FROM Trans WHERE Dim1 = ? AND Kontonr BETWEEN ? AND ?",
                                       (number, low, high)).fetchone()[0])
            for status in ("1", "2", "3"):
                row.append(con.execute(
                    "SELECT SUM(ti.ArticlePrice * ti.Amount) FROM TransMain tm JOIN TransInvoice ti ON "
                    "ti.TransMainRef = tm.ID JOIN VARER v ON v.Varenr = ti.ArticleRef WHERE tm.ProjectRef = ? "
                    "AND v.ArticleType = ?", (number, status)).fetchone()[0])
            for status in ("1", "2", "3"):
                row.append(con.execute(
                    "SELECT SUM(vo.InnPris * vo.Antall) FROM varelnORDRE vo JOIN VARER v ON v.Varenr = vo.Varenr "
                    "WHERE vo.Dim1 = ? AND v.ArticleType = ? AND IFNULL(vo.Vr_GroupInvoiceRef, 0) = 0",
                    (number, status)).fetchone()[0])
            projects[number] = row
    return projects


class DbCommands(unittest.TestCase):
    def test_client_name(self):
        code, out, err = e2e.run("client-name", "--db", ws.db)
        self.assertEqual((code, out, err), (0, "Fjordlys Rådgivning AS\n", ""))

    def test_project_report_csv_matches_the_ledger(self):
        code, out, err = e2e.run("project-report", "--db", ws.db, "--from", "1003", "--to", "1007", "--csv")
        self.assertEqual(code, 0, err)
        rows = list(csv.reader(io.StringIO(out)))
        self.assertEqual(rows[0], HEADER)
        want = expected_projects(1003, 1007)
        self.assertEqual([int(r[0]) for r in rows[1:]], list(want))
        for row in rows[1:]:
            expected = want[int(row[0])]
            self.assertEqual(row[1], expected[0])
            self.assertEqual([row[i] for i in (3, 8, 12)], ["FORMULA1", "FORMULA2", "FORMULA3"])
            got = [decimal(row[i]) for i in (2, 4, 5, 6, 7, 9, 10, 11, 13, 14, 15)]
            for value, want_value in zip(got, expected[1:]):
                if want_value is None:  # a status this small company never invoiced on the project
                    self.assertIsNone(value, row)
                else:
                    self.assertAlmostEqual(value, want_value, places=2, msg=row)

    def test_project_report_table_is_aligned_with_a_header_rule(self):
        code, out, err = e2e.run("project-report", "--db", ws.db, "--from", "1001", "--to", "1002")
        self.assertEqual(code, 0, err)
        lines = out.splitlines()
        self.assertTrue(lines[0].startswith("Prosject Nr  Project Name"), lines[0])
        self.assertTrue(set(lines[1]) <= {"-", " "}, lines[1])
        self.assertEqual(len(lines), 4)
        self.assertTrue(lines[2].lstrip().startswith("1001  "), lines[2])

    def test_project_report_numbers_follow_the_format(self):
        # The table writes numbers as the locale does; CSV always with ".", the spreadsheet's CSV with ",".
        cases = [
            (("--locale", "nb-NO"), "  ", ","),
            (("--locale", "en-US"), "  ", "."),
            (("--csv", "--locale", "nb-NO"), ",", "."),
            (("--format", "csv", "--locale", "de-DE"), ",", "."),
            (("--format", "csv-excel", "--locale", "en-US"), ";", ","),
        ]
        for options, separator, mark in cases:
            with self.subTest(options=options):
                code, out, err = e2e.run("project-report", "--db", ws.db, "--from", "1001", "--to", "1012", *options)
                self.assertEqual(code, 0, err)
                if separator == "  ":
                    lines = out.splitlines()
                    spans = [m.span() for m in re.finditer(r"-+", lines[1])]
                    finance = [line[spans[7][0]:spans[7][1]].strip() for line in lines[2:]]
                else:
                    self.assertEqual(out.startswith("\ufeff"), separator == ";")
                    rows = list(csv.reader(io.StringIO(out.lstrip("\ufeff"), newline=""), delimiter=separator))
                    self.assertEqual(rows[0], HEADER)
                    self.assertTrue(all(len(r) == len(HEADER) for r in rows), rows[:2])
                    finance = [r[7] for r in rows[1:]]
                fractions = [f for f in finance if not f.isdigit()]
                self.assertTrue(fractions, finance)
                other = "," if mark == "." else "."
                self.assertTrue(all(mark in f and other not in f for f in fractions), fractions)

    def test_project_report_csv_is_refused_beside_another_format(self):
        code, out, err = e2e.run("project-report", "--db", ws.db, "--from", "1", "--to", "2", "--csv", "--format",
                                 "csv-excel")
        self.assertEqual((code, out), (2, ""))
        self.assertIn("--csv", err)

    def test_project_report_with_no_projects_in_range_prints_only_the_header(self):
        code, out, _ = e2e.run("project-report", "--db", ws.db, "--from", "1", "--to", "2", "--csv")
        self.assertEqual(code, 0)
        self.assertEqual(list(csv.reader(io.StringIO(out))), [HEADER])

    def test_sql_pass_through_prints_rows_and_fails_with_the_reason(self):
        code, out, err = e2e.run("sql", "--db", ws.db, "SELECT COUNT(*) AS n FROM ty..TransMain WHERE TransType = 5")
        self.assertEqual(code, 0, err)
        with sqlite3.connect("file:%s?mode=ro" % ws.db, uri=True) as con:
            count = con.execute("SELECT COUNT(*) FROM TransMain WHERE TransType = 5").fetchone()[0]
        width = len(str(count))
        self.assertEqual(out.splitlines(), ["n", "-" * width, str(count)], "a header row of the field names first")
        code, out, err = e2e.run("sql", "--db", ws.db, "SELECT * FROM NoSuchTable")
        self.assertEqual((code, out), (1, ""))
        self.assertIn("NoSuchTable", err)

    def test_sql_is_read_only_unless_asked(self):
        before = e2e.digest(ws.db)
        code, _, err = e2e.run("sql", "--db", ws.db, "DELETE FROM TransMain")
        self.assertEqual(code, 1)
        self.assertTrue(err.startswith("velmoric: "), err)
        self.assertEqual(e2e.digest(ws.db), before)

    def test_sql_refuses_a_statement_that_would_write_unless_asked(self):
        copy = ws.path("copy.db")
        code, out, err = e2e.run("sql", "--native", "--db", ws.db, "VACUUM INTO '%s'" % copy)
        self.assertEqual((code, out), (1, ""))
        self.assertIn("--write", err)
        self.assertFalse(os.path.exists(copy))
        code, _, err = e2e.run("sql", "--native", "--write", "--db", ws.db, "VACUUM INTO '%s'" % copy)
        self.assertEqual(code, 0, err)
        self.assertTrue(os.path.exists(copy))

    def test_sql_native_sends_the_statement_unchanged(self):
        code, out, err = e2e.run("sql", "--native", "--csv", "--db", ws.db,
                                 "SELECT typeof(1) || '/' || typeof(1.5) AS kinds FROM main.c_Name LIMIT 1")
        self.assertEqual((code, out, err), (0, "kinds\r\ninteger/real\r\n", ""))
        # SQL Server's TOP and prefix..Table are translated without --native only.
        statement = "SELECT TOP 1 Name FROM c..c_Name"
        self.assertEqual(e2e.run("sql", "--csv", "--db", ws.db, statement)[0], 0)
        code, out, err = e2e.run("sql", "--native", "--db", ws.db, statement)
        self.assertEqual((code, out), (1, ""))
        self.assertIn("syntax error", err)

    def test_sql_writes_every_row_and_sizes_the_aligned_columns_from_all_of_them(self):
        sql = "SELECT ID, Amount, Date FROM ty..TransMain ORDER BY Amount, ID"
        code, out, err = e2e.run("sql", "--db", ws.db, "--csv", sql)
        self.assertEqual(code, 0, err)
        rows = list(csv.reader(io.StringIO(out)))
        with sqlite3.connect("file:%s?mode=ro" % ws.db, uri=True) as con:
            ids = [str(i) for (i,) in con.execute("SELECT ID FROM TransMain ORDER BY Amount, ID")]
        self.assertEqual(rows[0], ["ID", "Amount", "Date"])
        self.assertEqual([row[0] for row in rows[1:]], ids)
        code, out, err = e2e.run("sql", "--db", ws.db, sql)
        self.assertEqual(code, 0, err)
        lines = out.splitlines()
        self.assertEqual(len(lines), len(rows) + 1)
        widths = [max(len(row[c]) for row in rows) for c in range(3)]
        self.assertEqual(lines[1], "  ".join("-" * w for w in widths))
        self.assertEqual(lines[-1].replace(",", ".").split(), rows[-1], "the last row is written too")

    def test_sql_csv_writes_numbers_as_the_hours_export_does(self):
        sql = "SELECT 6.5 AS a, 7.499999999999999 AS b, 3 AS c, 'x,y' AS d, NULL AS e, 9007199254740993 AS f"
        for locale in ("nb-NO", "de-DE", "en-US"):
            code, out, err = e2e.run("sql", "--db", ws.db, "--csv", "--locale", locale, sql)
            self.assertEqual(code, 0, err)
            self.assertEqual(out, 'a,b,c,d,e,f\r\n6.5,7.5,3,"x,y",,9007199254740993\r\n', locale)


if __name__ == "__main__":
    e2e.parse_arguments()
    unittest.main()
