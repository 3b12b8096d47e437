"""Reading the report worksheet back into its employee blocks."""

from openpyxl.utils import get_column_letter

FIRST_DAY_COLUMN = 5   # E: day 1
LAST_COLUMN = 35       # AI: day 31
SUM_COLUMN = 4         # D


class Block:
    """One employee block: its rows as the block layout places them."""

    def __init__(self, top, name):
        self.top = top                # heading row "Ansatt: ..."
        self.name = name
        self.billable_rows = []       # sheet rows of the billable section
        self.billable_sum = None      # "Sum Fakturerbart"
        self.non_billable_rows = []
        self.non_billable_sum = None  # "Sum Ikke-Fakturerbart"
        self.total = None             # "Sum timer totalt"


def number(value):
    """A day or sum cell as a number: empty cells and empty texts are 0."""
    if value is None or value == "":
        return 0.0
    return float(value)


def read_blocks(sheet):
    """The blocks of the sheet, top to bottom; raises AssertionError when the rows do not follow the layout."""
    blocks = []
    row = 5
    while row <= sheet.max_row:
        heading = sheet.cell(row, 1).value
        if not (isinstance(heading, str) and heading.startswith("Ansatt: ")):
            row += 1
            continue
        block = Block(row, heading[len("Ansatt: "):])
        row += 3
        while sheet.cell(row, 1).value != "Sum Fakturerbart":
            block.billable_rows.append(row)
            row += 1
            assert row <= sheet.max_row, "no billable sum row below row %d" % block.top
        block.billable_sum = row
        row += 2
        while sheet.cell(row, 1).value != "Sum Ikke-Fakturerbart":
            block.non_billable_rows.append(row)
            row += 1
            assert row <= sheet.max_row, "no non-billable sum row below row %d" % block.top
        block.non_billable_sum = row
        block.total = row + 2
        assert sheet.cell(block.total, 1).value == "Sum timer totalt", block.total
        blocks.append(block)
        row = block.total + 3
    return blocks


def days(sheet, row):
    """{day: hours} of the days with hours in a data or sum row."""
    found = {}
    for day in range(1, 32):
        value = number(sheet.cell(row, FIRST_DAY_COLUMN + day - 1).value)
        if value:
            found[day] = round(value, 4)
    return found


def columns():
    """(column number, letter) of D to AI: the columns that hold sums and formulas."""
    return [(c, get_column_letter(c)) for c in range(SUM_COLUMN, LAST_COLUMN + 1)]
