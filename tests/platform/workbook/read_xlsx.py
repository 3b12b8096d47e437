"""Prints what a spreadsheet viewer sees in an .xlsx file, one "key=value" line per fact, for the tests.

Usage: read_xlsx.py FILE

Workbook: sheets=<names joined by |>, active=<name>. Per sheet S: S.merges (sorted, joined by space),
S.gridlines, S.orientation, S.fitToPage, S.fitToWidth, S.fitToHeight, S.width.<column letters>. Per cell with
a value or a style, S!A1.<fact>: value and cached (<type>:<value>, the stored formula and its stored result),
bold, italic, size, fill (<pattern>:<ARGB>), format, align, border (left,right,top,bottom). openpyxl shows
the cells of a merged area with the borders of the area's outline only, so for every cell the file holds,
S!A1.xf gives the index of its format as stored (the files written here name sheet n "sheet<n>.xml").
"""

import sys
import zipfile
import xml.etree.ElementTree as ElementTree

import openpyxl

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def typed(cell):
    if cell.value is None:
        return "none:"
    return f"{cell.data_type}:{cell.value}"


def print_stored_formats(path, index, name):
    with zipfile.ZipFile(path) as archive:
        root = ElementTree.fromstring(archive.read(f"xl/worksheets/sheet{index + 1}.xml"))
    for cell in root.iter(MAIN + "c"):
        print(f"{name}!{cell.get('r')}.xf={cell.get('s', '0')}")


def main(path):
    formulas = openpyxl.load_workbook(path, data_only=False)
    results = openpyxl.load_workbook(path, data_only=True)
    print("sheets=" + "|".join(formulas.sheetnames))
    print("active=" + formulas.active.title)
    for index, sheet in enumerate(formulas.worksheets):
        name = sheet.title
        print_stored_formats(path, index, name)
        cached = results[name]
        print(f"{name}.merges=" + " ".join(sorted(str(r) for r in sheet.merged_cells.ranges)))
        # Absent attributes take the file format's defaults: gridlines shown, one page wide.
        print(f"{name}.gridlines={sheet.sheet_view.showGridLines is not False}")
        print(f"{name}.orientation={sheet.page_setup.orientation}")
        print(f"{name}.fitToPage={sheet.sheet_properties.pageSetUpPr.fitToPage}")
        fit_width = sheet.page_setup.fitToWidth
        print(f"{name}.fitToWidth={1 if fit_width is None else fit_width}")
        print(f"{name}.fitToHeight={sheet.page_setup.fitToHeight}")
        for letter, dimension in sheet.column_dimensions.items():
            if dimension.customWidth:
                print(f"{name}.width.{letter}={dimension.width}")
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None and not cell.has_style:
                    continue
                key = f"{name}!{cell.coordinate}"
                print(f"{key}.value={typed(cell)}")
                print(f"{key}.cached={typed(cached[cell.coordinate])}")
                print(f"{key}.bold={cell.font.b}")
                print(f"{key}.italic={cell.font.i}")
                print(f"{key}.size={cell.font.sz}")
                print(f"{key}.fill={cell.fill.fill_type}:{cell.fill.fgColor.rgb}")
                print(f"{key}.format={cell.number_format}")
                print(f"{key}.align={cell.alignment.horizontal}")
                sides = (cell.border.left, cell.border.right, cell.border.top, cell.border.bottom)
                print(f"{key}.border=" + ",".join(str(side.style) for side in sides))


if __name__ == "__main__":
    main(sys.argv[1])
