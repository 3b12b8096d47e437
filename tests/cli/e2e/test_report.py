"""End to end: `velmoric demo-db`, then `velmoric report`, and the workbook read back with openpyxl and checked
against plain queries of the same database."""

import os
import sqlite3
import unittest
from collections import defaultdict

import openpyxl

import velmoric_e2e as e2e
from report_sheet import columns, days, number, read_blocks

WEEKDAYS = ["MA", "TI", "ON", "TO", "FR", "LØ", "SØ"]  # Monday first, as Python counts
LIGHT, DARK = "C8C8C8", "969696"


def rgb(cell):
    """The solid fill colour of a cell as RRGGBB, or None."""
    if cell.fill is None or cell.fill.fill_type != "solid":
        return None
    return str(cell.fill.fgColor.rgb)[-6:].upper()


def weekday_names(year, month):
    """Day d of the month, days past its end running on into the next month."""
    import datetime
    first = datetime.date(year, month, 1)
    return [WEEKDAYS[(first + datetime.timedelta(days=d)).weekday()] for d in range(31)]


class ReportRun:
    """One report run over a fresh demo database, its workbook loaded twice: formulas and stored results."""

    def __init__(self, *options):
        self.ws = e2e.Workspace()
        self.output = self.ws.path("report.xlsx")
        self.log = self.ws.path("statements.sql")
        self.db_digest = e2e.digest(self.ws.db)
        self.code, self.out, self.err = e2e.run(
            "report", "--db", self.ws.db, "-o", self.output, "--sql-log", self.log, *options)
        self.book = openpyxl.load_workbook(self.output)
        self.values = openpyxl.load_workbook(self.output, data_only=True)
        self.sheet = self.book["Rapport"]
        self.results = self.values["Rapport"]
        self.blocks = read_blocks(self.sheet)


class PerEmployeeReport(unittest.TestCase):
    """March 2024, one block per employee, per customer, every second row shaded."""

    @classmethod
    def setUpClass(cls):
        cls.run_ = ReportRun("--year", "2024", "--month", "3", "--shading")
        cls.expected = e2e.hours(cls.run_.ws.db, 2024, 3)
        cls.staff = e2e.employees(cls.run_.ws.db)

    @classmethod
    def tearDownClass(cls):
        cls.run_.ws.remove()

    def test_run_succeeds_and_never_writes_to_the_database(self):
        r = self.run_
        self.assertEqual(r.code, 0, r.err)
        self.assertIn("Report written to", r.out)
        self.assertEqual(e2e.digest(r.ws.db), r.db_digest)
        self.assertEqual(sorted(os.listdir(r.ws.folder)), ["demo.db", "report.xlsx", "statements.sql"])

    def test_report_sheet_is_active_without_gridlines_with_title_and_selection(self):
        r = self.run_
        self.assertEqual(r.book.active.title, "Rapport")
        self.assertFalse(r.sheet.sheet_view.showGridLines)
        self.assertEqual(r.sheet["A1"].value, "Akkumulerte timer pr. ansatt/timeart/kunde/dag")
        self.assertTrue(r.sheet["A1"].font.b)
        self.assertEqual(r.sheet["A1"].font.sz, 14)
        selection = r.sheet["A3"].value
        self.assertTrue(selection.startswith("Utvalg: "), selection)
        self.assertIn("År: 2024", selection)
        self.assertIn("Måned: 3", selection)

    def test_one_block_per_employee_with_day_numbers_and_weekday_names(self):
        r = self.run_
        self.assertEqual([b.name for b in r.blocks], list(self.staff.values()))
        names = weekday_names(2024, 3)
        for block in r.blocks:
            self.assertEqual(r.sheet.cell(block.top, 1).value, "Ansatt: " + block.name)
            self.assertEqual(r.sheet.cell(block.top + 1, 4).value, "Dato")
            self.assertEqual([r.sheet.cell(block.top + 1, 4 + d).value for d in range(1, 32)], list(range(1, 32)))
            self.assertEqual([r.sheet.cell(block.top + 2, c).value for c in range(1, 5)],
                             ["Timeart", "Kundenr", "Kundenavn", "SUM"])
            self.assertEqual([r.sheet.cell(block.top + 2, 4 + d).value for d in range(1, 32)], names)

    def test_every_data_row_holds_the_hours_of_an_independent_query(self):
        r = self.run_
        number_of = {name: number for number, name in self.staff.items()}
        for block in r.blocks:
            employee = number_of[block.name]
            billable = {(str(r.sheet.cell(row, 2).value), str(r.sheet.cell(row, 1).value)): row
                        for row in block.billable_rows}
            self.assertEqual(set(billable), set(self.expected["billable"][employee]), block.name)
            for key, row in billable.items():
                self.assertEqual(days(r.sheet, row), self.expected["billable"][employee][key], (block.name, key))
                self.assertAlmostEqual(number(r.sheet.cell(row, 4).value), sum(days(r.sheet, row).values()))
            non_billable = {str(r.sheet.cell(row, 1).value): row for row in block.non_billable_rows}
            self.assertEqual(set(non_billable), set(self.expected["non_billable"][employee]), block.name)
            for key, row in non_billable.items():
                self.assertEqual(days(r.sheet, row), self.expected["non_billable"][employee][key], (block.name, key))

    def test_activity_and_customer_numbers_are_numbers_and_names_texts(self):
        r = self.run_
        rows = 0
        for block in r.blocks:
            for row in block.billable_rows:
                self.assertIsInstance(r.sheet.cell(row, 1).value, int, row)
                self.assertIsInstance(r.sheet.cell(row, 2).value, int, row)
                self.assertIsInstance(r.sheet.cell(row, 3).value, str, row)
                rows += 1
            for row in block.non_billable_rows:
                self.assertIsInstance(r.sheet.cell(row, 1).value, int, row)
                self.assertIsInstance(r.sheet.cell(row, 2).value, str, row)
                rows += 1
        self.assertGreater(rows, 0)

    def test_sum_and_total_formulas_store_the_independent_totals(self):
        r = self.run_
        number_of = {name: number for number, name in self.staff.items()}
        checked = 0
        for block in r.blocks:
            employee = number_of[block.name]
            sections = [(block.billable_rows, block.billable_sum, self.expected["billable"][employee]),
                        (block.non_billable_rows, block.non_billable_sum, self.expected["non_billable"][employee])]
            totals = defaultdict(float)
            for rows, sum_row, expected in sections:
                per_day = defaultdict(float)
                for groups in expected.values():
                    for day, amount in groups.items():
                        per_day[day] += amount
                        totals[day] += amount
                for column, letter in columns():
                    formula = r.sheet.cell(sum_row, column).value
                    if not rows:
                        self.assertIn(formula, (None, ""))
                        continue
                    self.assertEqual(formula, "=SUM(%s%d:%s%d)" % (letter, rows[0], letter, rows[-1]))
                    stored = number(r.results.cell(sum_row, column).value)
                    want = sum(per_day.values()) if column == 4 else per_day.get(column - 4, 0.0)
                    self.assertAlmostEqual(stored, want, places=4, msg=(block.name, letter, sum_row))
                    checked += 1
            for column, letter in columns():
                self.assertEqual(r.sheet.cell(block.total, column).value,
                                 "=%s%d+%s%d" % (letter, block.billable_sum, letter, block.non_billable_sum))
                want = sum(totals.values()) if column == 4 else totals.get(column - 4, 0.0)
                self.assertAlmostEqual(number(r.results.cell(block.total, column).value), want, places=4)
        self.assertGreater(checked, 0)

    def test_block_layout_merges_fills_formats_and_borders(self):
        r = self.run_
        block = next(b for b in r.blocks if len(b.billable_rows) >= 2 and len(b.non_billable_rows) >= 2)
        t, s1, s2, u = block.top, block.billable_sum, block.non_billable_sum, block.total
        merged = {str(m) for m in r.sheet.merged_cells.ranges}
        for area in ["A%d:AI%d" % (t, t), "A%d:C%d" % (s1, s1), "A%d:AI%d" % (s1 + 1, s1 + 1),
                     "A%d:C%d" % (s2, s2), "A%d:AI%d" % (s2 + 1, s2 + 1), "A%d:C%d" % (u, u)]:
            self.assertIn(area, merged)
        cell = r.sheet.cell
        for row in (s1, s2, u):
            self.assertEqual(rgb(cell(row, 1)), LIGHT)
            self.assertEqual(rgb(cell(row, 20)), LIGHT)
            self.assertTrue(cell(row, 1).font.b)
        for row in (s1 + 1, s2 + 1):  # openpyxl keeps the style of a merged area's first cell only
            self.assertEqual(rgb(cell(row, 1)), DARK)
        self.assertTrue(cell(t + 2, 1).font.i)
        self.assertEqual(rgb(cell(t + 2, 1)), LIGHT)
        # March 2024 begins on a Friday: the weeks from the 4th and the 18th are shaded.
        shaded = [d for d in range(1, 32) if rgb(cell(t + 2, 4 + d)) == DARK]
        self.assertEqual(shaded, list(range(4, 11)) + list(range(18, 25)))
        # Every second data row of each section is shaded.
        self.assertEqual([rgb(cell(row, 1)) for row in block.billable_rows[:2]], [None, LIGHT])
        self.assertEqual([rgb(cell(row, 1)) for row in block.non_billable_rows[:2]], [None, LIGHT])
        first = block.billable_rows[0]
        self.assertEqual(cell(first, 4).number_format, "#,##0.00_);[Red](#,##0.00)")
        self.assertEqual(cell(first, 5).number_format, "#,##0.0_);[Red](#,##0.0)")
        self.assertEqual(cell(u, 35).number_format, "#,##0.0_);[Red](#,##0.0)")
        self.assertEqual(cell(first, 4).alignment.horizontal, "right")
        self.assertEqual(cell(first, 1).alignment.horizontal, "left")
        self.assertEqual(cell(first, 1).font.sz, 8)
        for row, column in ((t, 1), (t + 1, 20), (u, 35), (s2, 4)):
            border = cell(row, column).border
            self.assertEqual((border.left.style, border.right.style, border.top.style, border.bottom.style),
                             ("thin",) * 4, (row, column))
        self.assertIsNone(cell(u + 1, 1).border.left.style)

    def test_sql_log_holds_the_statements_exactly_as_the_report_builds_them(self):
        with open(self.run_.log, "rb") as f:
            text = f.read().decode("utf-8")
        statements = text.split("GO\r\n")
        self.assertEqual(statements[-1], "")
        statements = statements[:-1]
        self.assertEqual(len(statements), 1 + 2 * len(self.staff))
        self.assertEqual(statements[0],
                         "SELECT tle.EmployeeNumber AS EmployeeNumber, cne.Name AS EmployeeName\r\n"
                         "FROM c..tl_Employee AS tle\r\n"
                         "LEFT JOIN c..c_Name AS cne ON cne.ID = tle.NameID\r\n"
                         "WHERE 1=1\r\n")
        billable, non_billable = statements[1], statements[2]
        self.assertEqual(billable.count("\r\n"), 444)
        self.assertEqual(non_billable.count("\r\n"), 411)
        self.assertTrue(billable.startswith("SELECT tm.CustomerRef AS CustomerRef, cnc.Name AS CustomerName,"))
        self.assertIn("\t AND tm1.tl_EmployeeRef = 101\r\n", billable)
        self.assertIn("\t AND DATEPART(DAY, tm1.Date) = 31\r\n\t ) AS Day31\r\n", non_billable)
        self.assertTrue(non_billable.endswith("GROUP BY tm.tl_EmployeeRef, tm.ActivitiesRef, a.ActivityName\r\n"))
        self.assertNotIn("\n", billable.replace("\r\n", ""), "every line ends in CR LF")


class AdaptedStatementLog(unittest.TestCase):
    """--sql-log-adapted shows what SQLite ran: the same statements, after the dialect and the one pass over the
    days, with their values."""

    def test_each_statement_of_the_sql_log_appears_as_sqlite_ran_it(self):
        ws = e2e.Workspace()
        try:
            plain, adapted = ws.path("plain.sql"), ws.path("adapted.sql")
            code, _, err = e2e.run("report", "--db", ws.db, "-o", ws.path("r.xlsx"), "--quiet", "--year", "2024",
                                   "--month", "3", "--employees", "101..102", "--sql-log", plain,
                                   "--sql-log-adapted", adapted)
            self.assertEqual(code, 0, err)
            with open(plain, "rb") as f:
                sent = f.read().decode("utf-8").split("GO\r\n")[:-1]
            with open(adapted, "rb") as f:
                ran = [s for s in f.read().decode("utf-8").split("\r\n\r\n") if s]
            self.assertGreaterEqual(len(ran), len(sent))
            employees = [s for s in ran if "tl_Employee" in s]
            self.assertTrue(employees[0].startswith("SELECT tle.EmployeeNumber AS EmployeeNumber"), employees[0])
            hours = [s for s in ran if "Day31" in s]
            self.assertEqual(len(hours), 4)
            for statement in ran:
                self.assertNotIn("..", statement.split("\n-- ")[0], "prefixes are resolved")
                self.assertNotIn("DATEPART", statement)
            self.assertIn("\n-- ?", hours[0], "the bound values follow as comment lines")
            for statement in hours:
                self.assertIn(" FILTER (WHERE ", statement, "the hours statements as the one pass ran them")

            code, _, err = e2e.run("report", "--db", ws.db, "-o", ws.path("r2.xlsx"), "--quiet", "--year", "2024",
                                   "--month", "3", "--sql-log", plain, "--sql-log-adapted", plain)
            self.assertEqual(code, 2, err)
        finally:
            ws.remove()


class OrderGroupingAllTogether(unittest.TestCase):
    """February 2024 (a leap year), one block for everyone, per order, type-5 transactions counted."""

    @classmethod
    def setUpClass(cls):
        cls.run_ = ReportRun("--year", "2024", "--month", "2", "--group", "order", "--all-together",
                             "--include-type5", "--quiet")
        cls.expected = e2e.hours(cls.run_.ws.db, 2024, 2, grouping="order", include_type5=True)

    @classmethod
    def tearDownClass(cls):
        cls.run_.ws.remove()

    def test_one_block_headed_by_every_name(self):
        r = self.run_
        self.assertEqual(r.code, 0, r.err)
        self.assertEqual(r.out, "")
        self.assertEqual(r.sheet["A1"].value, "Akkumulerte timer pr. ansatt/timeart/ordre/dag")
        self.assertEqual(len(r.blocks), 1)
        self.assertEqual(r.blocks[0].name, ", ".join(e2e.employees(r.ws.db).values()))
        top = r.blocks[0].top
        self.assertEqual([r.sheet.cell(top + 2, c).value for c in (2, 3)], ["Ordrenr", "Ordrenavn"])
        self.assertEqual([r.sheet.cell(top + 2, 4 + d).value for d in (29, 30, 31)], ["TO", "FR", "LØ"])

    def test_hours_of_all_employees_together_per_order(self):
        r = self.run_
        block = r.blocks[0]
        want_billable = defaultdict(lambda: defaultdict(float))
        for groups in self.expected["billable"].values():
            for key, per_day in groups.items():
                for day, amount in per_day.items():
                    want_billable[key][day] += amount
        got = {}
        for row in block.billable_rows:
            self.assertIsInstance(r.sheet.cell(row, 2).value, int, "order numbers are numbers")
            key = (str(r.sheet.cell(row, 2).value), str(r.sheet.cell(row, 1).value))
            got[key] = days(r.sheet, row)
            self.assertRegex(r.sheet.cell(row, 3).value, r".+ - (Forprosjekt|Hovedprosjekt|Vedlikehold)$")
        self.assertEqual(set(got), set(want_billable))
        for key, per_day in got.items():
            for day in range(1, 32):
                self.assertAlmostEqual(per_day.get(day, 0.0), want_billable[key].get(day, 0.0), places=4)
        total = sum(sum(d.values()) for g in self.expected["billable"].values() for d in g.values()) + \
            sum(sum(d.values()) for g in self.expected["non_billable"].values() for d in g.values())
        self.assertAlmostEqual(number(r.results.cell(block.total, 4).value), total, places=4)
        self.assertEqual(days(r.results, block.total).get(30, 0.0), 0.0, "30 February has no hours")


class HoursWithoutOrderAndOrderZero(unittest.TestCase):
    """Per order with the hours without an order: the hours of order NULL and of order 0 are two groups, and
    each row's days add up to its sum."""

    def test_order_null_and_order_zero_keep_their_own_days(self):
        ws = e2e.Workspace("--employees", "2", "--months", "3")
        try:
            with sqlite3.connect(ws.db) as con:
                activity, = con.execute(
                    "SELECT a.ActivityID FROM Activities a JOIN ActivityTypes t ON t.ActivityType = a.ActivityType"
                    " WHERE t.Statistic = 2 AND IFNULL(a.ToInvoice, 0) <> 0 ORDER BY 1 LIMIT 1").fetchone()
                employee, customer = con.execute(
                    "SELECT tl_EmployeeRef, CustomerRef FROM TransMain WHERE IFNULL(CustomerRef, 0) <> 0"
                    " LIMIT 1").fetchone()
                next_id, = con.execute("SELECT MAX(ID) + 1 FROM TransMain").fetchone()
                for offset, (order, day, amount) in enumerate([(None, 4, 1.5), (0, 5, 2.25), (None, 6, 3.0),
                                                               (0, 6, 0.5)]):
                    con.execute("INSERT INTO TransMain (ID, tl_EmployeeRef, ActivitiesRef, CustomerRef, OrderRef,"
                                " Date, Amount, TransType) VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
                                (next_id + offset, employee, activity, customer, order, "2024-03-%02d" % day,
                                 amount))
                    con.execute("INSERT INTO TransInvoice (TransMainRef, Amount) VALUES (?, ?)",
                                (next_id + offset, amount))
            output = ws.path("orders.xlsx")
            code, _, err = e2e.run("report", "--db", ws.db, "-o", output, "--quiet", "--year", "2024",
                                   "--month", "3", "--group", "order", "--include-without-order",
                                   "--employees", str(employee))
            self.assertEqual(code, 0, err)
            sheet = openpyxl.load_workbook(output)["Rapport"]
            block, = read_blocks(sheet)
            rows = {}
            for row in block.billable_rows:
                self.assertAlmostEqual(number(sheet.cell(row, 4).value), sum(days(sheet, row).values()),
                                       places=4, msg=row)
                order = sheet.cell(row, 2).value
                rows[("" if order is None else str(order), str(sheet.cell(row, 1).value))] = days(sheet, row)
            with sqlite3.connect("file:%s?mode=ro" % ws.db, uri=True) as con:
                def expected(order_test):
                    return {day: round(amount, 4) for day, amount in con.execute(
                        "SELECT CAST(substr(tm.Date, 9, 2) AS INTEGER), SUM(ti.Amount) FROM TransMain tm"
                        " JOIN TransInvoice ti ON ti.TransMainRef = tm.ID WHERE tm.tl_EmployeeRef = ?"
                        " AND tm.ActivitiesRef = ? AND substr(tm.Date, 1, 7) = '2024-03'"
                        " AND IFNULL(tm.TransType, 0) <> 5 AND IFNULL(tm.CustomerRef, 0) <> 0 AND " + order_test +
                        " GROUP BY 1", (employee, activity))}
                without_order, order_zero = expected("tm.OrderRef IS NULL"), expected("tm.OrderRef = 0")
            self.assertEqual(rows[("", str(activity))], without_order)
            self.assertEqual(rows[("0", str(activity))], order_zero)
        finally:
            ws.remove()


class ThousandsOfEmployeesTogether(unittest.TestCase):
    """The heading of one block for 3,000 employees passes what a cell holds: it is cut to fit, and the
    workbook is written."""

    def test_the_report_of_three_thousand_employees_is_written(self):
        ws = e2e.Workspace("--employees", "3000", "--months", "1", "--transactions", "3000")
        try:
            output = ws.path("everyone.xlsx")
            code, _, err = e2e.run("report", "--db", ws.db, "-o", output, "--quiet", "--year", "2024",
                                   "--month", "1", "--all-together")
            self.assertEqual(code, 0, err)
            sheet = openpyxl.load_workbook(output)["Rapport"]
            heading = sheet["A5"].value
            names = ", ".join(e2e.employees(ws.db).values())
            self.assertEqual(len(heading.encode("utf-16-le")) // 2, 32767)
            self.assertTrue(heading.endswith("\u2026"), heading[-20:])
            self.assertEqual(heading[:-1], ("Ansatt: " + names)[:len(heading) - 1])
            self.assertEqual(len(read_blocks(sheet)), 1)
        finally:
            ws.remove()


class LongSelectionLists(unittest.TestCase):
    """A selection of thousands of numbers and ranges runs like a short one."""

    def test_five_thousand_employee_numbers_and_a_thousand_ranges(self):
        ws = e2e.Workspace("--employees", "3", "--months", "1")
        try:
            staff = e2e.employees(ws.db)
            numbers = ";".join(str(n) for n in range(103, 5103))
            ranges = ";".join("%d..%d" % (n, n) for n in range(1000, 2000)) + ";101..101"
            for employees, want in ((numbers, [staff[103]]), (ranges, [staff[101]])):
                output = ws.path("long.xlsx")
                code, _, err = e2e.run("report", "--db", ws.db, "-o", output, "--quiet", "--year", "2024",
                                       "--month", "1", "--employees", employees)
                self.assertEqual(code, 0, err)
                blocks = read_blocks(openpyxl.load_workbook(output)["Rapport"])
                self.assertEqual([b.name for b in blocks], want)
        finally:
            ws.remove()


class AttachedFiles(unittest.TestCase):
    """The time transactions in a file of their own, attached for the prefix ty, give the same report."""

    def test_report_over_attached_files_equals_the_report_over_one_file(self):
        ws = e2e.Workspace("--employees", "4", "--months", "3")
        try:
            main, trans = ws.copy_db("main.db"), ws.path("trans.db")
            with sqlite3.connect(main) as con:
                con.execute("ATTACH DATABASE ? AS tr", (trans,))
                for table in ("TransMain", "TransInvoice"):
                    con.execute("CREATE TABLE tr.%s AS SELECT * FROM %s" % (table, table))
                    con.execute("DROP TABLE %s" % table)
            sheets = []
            for args in (["--db", ws.db], ["--db", main, "--attach", "ty=" + trans]):
                output = ws.path("report-%d.xlsx" % len(sheets))
                code, _, err = e2e.run("report", *args, "--year", "2024", "--month", "2", "-o", output, "--quiet")
                self.assertEqual(code, 0, err)
                sheet = openpyxl.load_workbook(output)["Rapport"]
                sheets.append([[c.value for c in row] for row in sheet.iter_rows()])
            self.assertGreater(len(sheets[0]), 20)
            self.assertEqual(sheets[0], sheets[1])
            code, _, err = e2e.run("report", "--db", main, "--year", "2024", "--month", "2", "-o",
                                   ws.path("never.xlsx"))
            self.assertEqual(code, 2)
            self.assertIn("missing ty..TransMain, ty..TransInvoice", err)
        finally:
            ws.remove()


if __name__ == "__main__":
    e2e.parse_arguments()
    unittest.main()
