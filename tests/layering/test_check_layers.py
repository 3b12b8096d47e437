"""The link rules of check_layers.py, on small link graphs written for the purpose."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_layers  # noqa: E402


def problems(lines):
    with tempfile.TemporaryDirectory() as folder:
        graph = pathlib.Path(folder) / "link-graph.tsv"
        graph.write_text("".join(f"{target}\t{library}\n" for target, library in lines), encoding="utf-8")
        return list(check_layers.forbidden_links(check_layers.read_links(graph)))


class LinkRules(unittest.TestCase):
    def test_forbidden_links_are_named(self):
        cases = [
            (("velmoric_report", "velmoric_sqlite"), "velmoric_report links velmoric_sqlite"),
            (("velmoric_host", "velmoric_util"), "velmoric_host links velmoric_util"),
            (("velmoric_resultset", "SQLite::SQLite3"), "velmoric_resultset links SQLite::SQLite3"),
            (("velmoric_postgres", "$<LINK_ONLY:velmoric_odbc>"), "velmoric_postgres links velmoric_odbc"),
            (("velmoric_db", "velmoric_core"), "velmoric_db links velmoric_core"),
            (("velmoric_odbc", "velmoric_sqlite"), "velmoric_odbc links velmoric_sqlite"),
            (("velmoric_odbc", "SQLite::SQLite3"), "velmoric_odbc links SQLite::SQLite3"),
            # The workbook room: no part reaches a later one, and the model reaches no file.
            (("velmoric_sheet", "velmoric_rows"), "velmoric_sheet links velmoric_rows"),
            (("velmoric_sheet", "velmoric_process"), "velmoric_sheet links velmoric_process"),
            (("velmoric_pages", "velmoric_xlsx"), "velmoric_pages links velmoric_xlsx"),
        ]
        for link, message in cases:
            with self.subTest(link=link):
                found = problems([link])
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].startswith(message), found[0])

    def test_allowed_links_and_unchecked_targets_pass(self):
        self.assertEqual(
            problems([
                ("velmoric_cli", "velmoric_core"),
                ("velmoric_sqlite", "$<LINK_ONLY:SQLite::SQLite3>"),
                ("velmoric_odbc", "velmoric_resultset"),
                ("sqlite_tests", "SQLite::SQLite3"),
            ]),
            [],
        )


if __name__ == "__main__":
    unittest.main()
