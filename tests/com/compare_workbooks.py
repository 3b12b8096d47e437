"""Compares two .xlsx workbooks cell for cell, as openpyxl reads them back: sheets and their order, the active
sheet, gridlines, every cell's value with its kind (formulas as their text, and the result stored with them),
font (bold, size, italic), fill, number format, horizontal alignment and borders, the merged ranges and the
column widths.

    python3 compare_workbooks.py EXPECTED.xlsx ACTUAL.xlsx

Exit code 0 when they are the same; 1 with every difference (up to a limit) named by sheet and cell."""

import sys

import openpyxl
from openpyxl.utils import get_column_letter

LIMIT = 40  # differences shown


def fill(cell):
    f = cell.fill
    if f is None or f.fill_type is None:
        return None
    return (f.fill_type, str(f.fgColor.rgb), str(f.bgColor.rgb))


def border(cell):
    b = cell.border
    sides = (getattr(b, side) for side in ("left", "right", "top", "bottom"))
    return tuple(side.style if side is not None else None for side in sides)


def cell_facts(cell, result):
    """What one cell shows, as comparable values."""
    return {
        "value": (type(cell.value).__name__, cell.value),
        "stored result": (type(result.value).__name__, result.value),
        "data type": cell.data_type,
        "bold": bool(cell.font.b),
        "italic": bool(cell.font.i),
        "font size": cell.font.sz,
        "fill": fill(cell),
        "number format": cell.number_format,
        "alignment": cell.alignment.horizontal,
        "border": border(cell),
    }


def sheet_differences(name, expected, actual, expected_results, actual_results):
    found = []
    if expected.sheet_view.showGridLines != actual.sheet_view.showGridLines:
        found.append("%s: gridlines %r != %r" % (name, expected.sheet_view.showGridLines,
                                                 actual.sheet_view.showGridLines))
    rows = max(expected.max_row, actual.max_row)
    columns = max(expected.max_column, actual.max_column)
    if (expected.max_row, expected.max_column) != (actual.max_row, actual.max_column):
        found.append("%s: used area %dx%d != %dx%d" % (name, expected.max_row, expected.max_column,
                                                       actual.max_row, actual.max_column))
    for row in range(1, rows + 1):
        for column in range(1, columns + 1):
            a = cell_facts(expected.cell(row, column), expected_results.cell(row, column))
            b = cell_facts(actual.cell(row, column), actual_results.cell(row, column))
            for key in a:
                if a[key] != b[key]:
                    found.append("%s!%s%d: %s %r != %r" % (name, get_column_letter(column), row, key,
                                                           a[key], b[key]))
    merged_a = sorted(str(r) for r in expected.merged_cells.ranges)
    merged_b = sorted(str(r) for r in actual.merged_cells.ranges)
    if merged_a != merged_b:
        found.append("%s: merged ranges differ: only expected %s, only actual %s" % (
            name, sorted(set(merged_a) - set(merged_b)), sorted(set(merged_b) - set(merged_a))))
    letters = set(expected.column_dimensions) | set(actual.column_dimensions)
    for letter in sorted(letters):
        wa = expected.column_dimensions[letter].width if letter in expected.column_dimensions else None
        wb = actual.column_dimensions[letter].width if letter in actual.column_dimensions else None
        if wa != wb:
            found.append("%s: column %s width %r != %r" % (name, letter, wa, wb))
    return found


def differences(expected_path, actual_path):
    """Every difference between the two workbooks, as readable lines; empty when they are the same."""
    expected = openpyxl.load_workbook(expected_path)
    actual = openpyxl.load_workbook(actual_path)
    expected_results = openpyxl.load_workbook(expected_path, data_only=True)
    actual_results = openpyxl.load_workbook(actual_path, data_only=True)
    if expected.sheetnames != actual.sheetnames:
        return ["sheets %r != %r" % (expected.sheetnames, actual.sheetnames)]
    found = []
    if expected.active.title != actual.active.title:
        found.append("active sheet %r != %r" % (expected.active.title, actual.active.title))
    for name in expected.sheetnames:
        found += sheet_differences(name, expected[name], actual[name], expected_results[name],
                                   actual_results[name])
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: compare_workbooks.py EXPECTED.xlsx ACTUAL.xlsx")
    found = differences(sys.argv[1], sys.argv[2])
    for line in found[:LIMIT]:
        print(line)
    if len(found) > LIMIT:
        print("... and %d more" % (len(found) - LIMIT))
    if found:
        print("%d difference(s) between %s and %s" % (len(found), sys.argv[1], sys.argv[2]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
