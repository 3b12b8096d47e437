"""The manual page and the bash completion against the program's own help: every command and every option that
`velmoric COMMAND --help` lists is in both, and the completion offers what a user types next."""

import os
import re
import subprocess
import unittest

import velmoric_e2e as e2e

DIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "dist")
MANUAL = os.path.join(DIST, "velmoric.1")
COMPLETION = os.path.join(DIST, "velmoric.bash")


def help_of(*command):
    code, out, err = e2e.run(*command, "--help")
    assert code == 0, err
    return out


def commands():
    section = help_of().split("Subcommands:", 1)[1]
    return re.findall(r"^  ([a-z][a-z-]*)\s", section, re.MULTILINE)


def options_of(command):
    """The option names of a command's help: the first column of its option lines ("  -o,--output TEXT")."""
    names = []
    for line in help_of(command).splitlines():
        if re.match(r"^  -", line):
            names.extend(line.split()[0].split(","))
    return names


def manual_text():
    with open(MANUAL, encoding="utf-8") as f:
        return f.read().replace("\\-", "-")


def complete(*words):
    """What the completion offers for the words typed so far, the last one being completed."""
    script = 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _velmoric; printf "%s\\n" "${COMPREPLY[@]}"'
    done = subprocess.run(["bash", "-c", script, "complete", COMPLETION, "velmoric", *words],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return [line for line in done.stdout.splitlines() if line]


class ManualAndCompletion(unittest.TestCase):
    def test_every_command_and_option_is_in_the_manual(self):
        manual = manual_text()
        self.assertEqual(commands(), ["demo-db", "report", "client-name", "project-report", "sql", "hours"])
        for command in commands():
            self.assertRegex(manual, r"\.(TP|B|BI|SS)[^\n]*\b%s\b" % re.escape(command), command)
            for option in options_of(command):
                with self.subTest(command=command, option=option):
                    self.assertRegex(manual, r"(?<![\w-])%s(?![\w-])" % re.escape(option))

    def test_the_manual_and_the_help_read_as_a_user_reads_them(self):
        manual = manual_text()
        self.assertLess(manual.index(".SH EXAMPLES"), manual.index(".SH SEE ALSO"), "man-pages(7) order")
        for command in ("report", "hours"):
            text = help_of(command)
            self.assertRegex(text, r"--group customer\|order\|none\s")
            self.assertNotIn("->", text, "no converter's text in the help")
            self.assertIn("13 type 5 and 14 without order (true only for -1)", " ".join(text.split()))

    def test_completion_offers_every_command_and_option(self):
        self.assertEqual(complete(""), commands() + ["--help", "--version"])
        for command in commands():
            offered = complete(command, "-")
            for option in options_of(command):
                with self.subTest(command=command, option=option):
                    self.assertIn(option, offered)

    def test_completion_of_values(self):
        cases = [
            (["rep"], ["report"]),
            (["report", "--mo"], ["--month"]),
            (["report", "--group", ""], ["customer", "order", "none"]),
            (["sql", "--dialect", "p"], ["postgresql"]),
            (["project-report", "--locale", "nb"], ["nb-NO"]),
            (["project-report", "--format", ""], ["table", "csv", "csv-excel"]),
            (["hours", "--format", "csv"], ["csv", "csv-excel"]),
            (["hours", "--group", "o"], ["order"]),
            (["report", "--format", ""], ["xlsx", "pdf"]),
        ]
        for words, expected in cases:
            with self.subTest(words=words):
                self.assertEqual(complete(*words), expected)


if __name__ == "__main__":
    e2e.parse_arguments()
    unittest.main()
