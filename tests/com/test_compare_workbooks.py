"""The workbook comparison of the automation server's end-to-end test must see every kind of difference it
claims to see, each named by its cell, and none between equal workbooks."""

import os
import shutil
import sys
import tempfile
import unittest

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_workbooks import differences  # noqa: E402


def make(path, change=None):
    """A small report-like sheet; change(sheet) alters it before saving."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Rapport"
    sheet.sheet_view.showGridLines = False
    sheet["A1"] = "Ansatt: Kari"
    sheet.merge_cells("A1:C1")
    sheet["D2"] = 7.5
    sheet["D3"] = "=SUM(D2:D2)"
    sheet["D2"].number_format = "#,##0.00_);[Red](#,##0.00)"
    sheet["A2"].font = Font(bold=True, size=8)
    sheet["A2"].fill = PatternFill("solid", fgColor="C8C8C8")
    sheet["A2"].alignment = Alignment(horizontal="left")
    sheet["A2"].border = Border(left=Side("thin"), right=Side("thin"), top=Side("thin"), bottom=Side("thin"))
    sheet.column_dimensions["A"].width = 7.5
    if change:
        change(sheet)
    book.save(path)


class CompareWorkbooks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="velmoric-compare-")
        cls.expected = os.path.join(cls.folder, "expected.xlsx")
        make(cls.expected)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def found(self, change):
        actual = os.path.join(self.folder, "actual.xlsx")
        make(actual, change)
        return differences(self.expected, actual)

    def test_equal_workbooks_have_no_differences(self):
        self.assertEqual(self.found(None), [])

    def test_each_kind_of_difference_is_named_by_its_cell(self):
        cases = [
            ("value kind", lambda s: s.__setitem__("D2", 7), "Rapport!D2: value"),
            ("text", lambda s: s.__setitem__("A1", "Ansatt: Ola"), "Rapport!A1: value"),
            ("formula", lambda s: s.__setitem__("D3", "=D2"), "Rapport!D3: value"),
            ("bold", lambda s: setattr(s["A2"], "font", Font(bold=False, size=8)), "Rapport!A2: bold"),
            ("size", lambda s: setattr(s["A2"], "font", Font(bold=True, size=10)), "Rapport!A2: font size"),
            ("fill", lambda s: setattr(s["A2"], "fill", PatternFill("solid", fgColor="969696")), "Rapport!A2: fill"),
            ("format", lambda s: setattr(s["D2"], "number_format", "0.0"), "Rapport!D2: number format"),
            ("alignment", lambda s: setattr(s["A2"], "alignment", Alignment(horizontal="right")),
             "Rapport!A2: alignment"),
            ("border", lambda s: setattr(s["A2"], "border", Border()), "Rapport!A2: border"),
            ("merge", lambda s: s.unmerge_cells("A1:C1"), "Rapport: merged ranges differ"),
            ("width", lambda s: setattr(s.column_dimensions["A"], "width", 9), "Rapport: column A width"),
            ("gridlines", lambda s: setattr(s.sheet_view, "showGridLines", True), "Rapport: gridlines"),
            ("extra cell", lambda s: s.__setitem__("E9", 1), "Rapport!E9: value"),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                found = self.found(change)
                self.assertTrue(any(line.startswith(expected) for line in found), found)


if __name__ == "__main__":
    unittest.main()
