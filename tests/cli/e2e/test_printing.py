"""End to end: the report on paper. The saved workbook's print setup (A4 landscape, header and footer, a
scale one page wide, manual breaks that keep each employee block on one page), checked as LibreOffice prints
it, and the report's own PDF, checked the same way: page size, page count, the page each block stands on,
whole, and every value the sheet shows, row by row. Then the output's format by its name."""

import bisect
import os
import re
import shutil
import subprocess
import unittest

import openpyxl

import report_sheet
import velmoric_e2e as e2e

MONTH = ["--year", "2024", "--month", "3"]
A4_LANDSCAPE = (841.89, 595.28)


def setUpModule():
    global ws, company
    ws = e2e.Workspace("--employees", "7", "--months", "3")
    code, out, err = e2e.run("client-name", "--db", ws.db)
    assert code == 0, err
    company = out.strip()


def tearDownModule():
    ws.remove()


def report(name, *args):
    path = ws.path(name)
    code, out, err = e2e.run("report", "--db", ws.db, *MONTH, "--quiet", "-o", path, *args)
    assert code == 0, err
    return path


def page_size(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    width, height = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info).groups()
    pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
    return float(width), float(height), pages


def page_texts(pdf, pages):
    return [subprocess.run(["pdftotext", "-f", str(p), "-l", str(p), "-layout", pdf, "-"], capture_output=True,
                           text=True, check=True).stdout for p in range(1, pages + 1)]


def to_pdf_with_libreoffice(workbook):
    """LibreOffice's own PDF of the workbook, made with a profile of its own in the workspace."""
    profile = "file://" + ws.path("libreoffice-profile")
    subprocess.run(["libreoffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", ws.path("libreoffice"), workbook], capture_output=True, timeout=600, check=True)
    return os.path.join(ws.path("libreoffice"), os.path.basename(workbook)[:-len(".xlsx")] + ".pdf")


def displayed(cell):
    """The text a cell of the report shows under Norwegian settings: numbers under their number format."""
    value = cell.value
    if value is None or isinstance(value, str):
        return value or ""
    if cell.number_format == "General":
        return str(int(value)) if value == int(value) else str(value).replace(".", ",")
    sections = cell.number_format.split(";")
    section = sections[1] if value < 0 and len(sections) > 1 else sections[0]
    decimals = len(re.search(r"\.(0*)", section).group(1)) if "." in section else 0
    text = "{:,.{}f}".format(abs(value), decimals).replace(",", " ").replace(".", ",")
    return "(%s)" % text if value < 0 and "(" in section else text


def squeezed(text):
    return re.sub(r"\s+", "", text)


class PageChecks:
    """What any PDF of the report must show: A4 landscape, the pages laid out, each block whole on its page."""

    def check_pages(self, pdf):
        width, height, pages = page_size(pdf)
        self.assertAlmostEqual(width, A4_LANDSCAPE[0], delta=1)
        self.assertAlmostEqual(height, A4_LANDSCAPE[1], delta=1)
        self.assertEqual(pages, len(self.breaks) + 1)
        texts = page_texts(pdf, pages)
        for block in self.blocks:
            page = bisect.bisect_right(self.breaks, block.top)  # 0-based
            heading = "Ansatt: " + block.name
            on = [p for p, text in enumerate(texts) if re.search(re.escape(heading) + r"\s*\n", text)]
            self.assertEqual(on, [page], heading)
            after = texts[page].split(heading, 1)[1]
            self.assertIn("Sum timer totalt", after, heading + " runs on to the next page")
        for number, text in enumerate(texts, 1):
            self.assertIn(company, text)
            self.assertIn("mars 2024", text)
            self.assertIn("Side %d av %d" % (number, pages), text)
        return texts


class PrintSetupTest(unittest.TestCase, PageChecks):
    @classmethod
    def setUpClass(cls):
        cls.workbook = report("mars.xlsx")
        cls.sheet = openpyxl.load_workbook(cls.workbook).active
        cls.blocks = report_sheet.read_blocks(cls.sheet)
        cls.breaks = sorted(b.id + 1 for b in cls.sheet.row_breaks.brk)  # rows that begin a page

    def test_the_sheet_prints_on_a4_landscape_with_header_and_footer(self):
        setup = self.sheet.page_setup
        self.assertEqual((setup.paperSize, setup.orientation), (9, "landscape"))
        self.assertGreater(self.sheet.page_margins.left, self.sheet.page_margins.right)  # for binding
        self.assertLess(int(setup.scale), 100)
        self.assertEqual(self.sheet.oddHeader.left.text, company)
        self.assertEqual(self.sheet.oddHeader.right.text, "Akkumulerte timer pr. ansatt/timeart/kunde/dag")
        self.assertEqual(self.sheet.oddFooter.left.text, "mars 2024")
        self.assertEqual(self.sheet.oddFooter.right.text, "Side &P av &N")

    def test_pages_break_only_before_blocks(self):
        self.assertTrue(self.breaks, "the report is meant to need more than one page")
        self.assertLess(len(self.breaks), len(self.blocks), "some page is meant to hold two blocks")
        self.assertLessEqual(set(self.breaks), {b.top for b in self.blocks})

    @unittest.skipUnless(shutil.which("libreoffice") and shutil.which("pdftotext"), "needs LibreOffice, poppler")
    def test_libreoffice_prints_each_block_whole_on_the_page_laid_out(self):
        self.check_pages(to_pdf_with_libreoffice(self.workbook))

    def test_the_pdf_prints_the_same_pages_with_every_value_shown(self):
        pdf = report("mars.pdf")
        texts = self.check_pages(pdf)
        lines = [{squeezed(line) for line in text.splitlines()} for text in texts]
        values = openpyxl.load_workbook(self.workbook, data_only=True).active
        for row in range(1, values.max_row + 1):
            shown = squeezed("".join(displayed(values.cell(row, column)) for column in
                                     range(1, values.max_column + 1)))
            if shown:
                page = bisect.bisect_right(self.breaks, row)
                self.assertIn(shown, lines[page], "row %d on page %d" % (row, page + 1))
        fonts = subprocess.run(["pdffonts", pdf], capture_output=True, text=True, check=True).stdout
        embedded = [line.split()[-5] for line in fonts.splitlines()[2:]]
        self.assertTrue(embedded and all(flag == "yes" for flag in embedded), fonts)
        self.assertIn("Carlito", fonts)


class TallBlockTest(unittest.TestCase):
    def test_a_block_taller_than_a_page_starts_one_and_repeats_its_day_headings(self):
        pdf = report("together.pdf", "--all-together", "--group", "order")
        _, _, pages = page_size(pdf)
        self.assertGreaterEqual(pages, 3, "the block for everyone is meant to be taller than a page")
        texts = page_texts(pdf, pages)
        self.assertNotIn("Ansatt:", texts[0])
        self.assertIn("Ansatt:", texts[1])
        for text in texts[1:]:
            lines = [squeezed(line) for line in text.splitlines() if line.strip()]
            body = lines[2:] if lines[1].startswith("Ansatt:") else lines[1:]  # below the page header
            self.assertTrue(body[0].startswith("Dato123"), body[:2])
            self.assertTrue(body[1].startswith("TimeartOrdrenrOrdrenavnSUM"), body[:2])


class FormatByName(unittest.TestCase):
    def test_the_extension_or_format_picks_the_file_kind(self):
        cases = [("by-name.pdf", [], b"%PDF-"), ("by-name.XLSX", [], b"PK"), ("no-extension", [], b"PK"),
                 ("no-extension-pdf", ["--format", "pdf"], b"%PDF-")]
        for name, args, magic in cases:
            with open(report(name, *args), "rb") as f:
                self.assertEqual(f.read(len(magic)), magic, name)
        done = subprocess.run([e2e.VELMORIC, "report", "--db", ws.db, *MONTH, "--quiet", "-o", "-", "--format",
                               "pdf"], capture_output=True, timeout=600)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(done.stdout.startswith(b"%PDF-"))

    def test_other_extensions_and_contradictions_are_refused(self):
        for name, args, says in [("mars.csv", [], "unknown extension .csv; the formats are xlsx (.xlsx) and pdf"),
                                 ("mars.xlsx", ["--format", "pdf"], "contradicts the extension"),
                                 ("mars", ["--format", "csv"], "the formats are xlsx (.xlsx) and pdf (.pdf)")]:
            code, _, err = e2e.run("report", "--db", ws.db, *MONTH, "-o", ws.path(name), *args)
            self.assertEqual(code, 2, name)
            self.assertIn(says, err)
            self.assertFalse(os.path.exists(ws.path(name)))

    def test_a_failed_pdf_run_keeps_a_file_that_stands_there(self):
        output = ws.path("failed-run.pdf")
        for expected in [output, ws.path("failed-run.failed.pdf")]:
            code, _, err = e2e.run("report", "--db", ws.db, *MONTH, "-o", output, "--client-number", "0")
            self.assertEqual(code, 1, err)
            self.assertIn("the PDF with the error trail is " + expected, err)
            text = subprocess.run(["pdftotext", expected, "-"], capture_output=True, text=True, check=True).stdout
            self.assertIn("p_SetVariables - ", text)


if __name__ == "__main__":
    e2e.parse_arguments()
    unittest.main()
