#!/usr/bin/env python3
"""scripts/figures' behaviour on the pages: a rewrite changes exactly the
lines between a table's markers, a page whose markers are unbalanced is
refused and left as it was, and every marker in the repository's pages
names a table that --list names. The figures themselves are measured,
never asserted.

Usage: FiguresTest.py SOURCE_DIR [unittest arguments]
"""

import importlib.machinery
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE = None


def load_script():
    path = os.path.join(SOURCE, "scripts", "figures")
    loader = importlib.machinery.SourceFileLoader("figures", path)
    spec = importlib.util.spec_from_loader("figures", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


# Text around, between and after two tables, the last at the very end of
# the page with no newline after it; a fenced example of a marker that is
# not a table.
PAGE = """# A page

Some prose | with a pipe.
<!-- figures:one -->
| old | table |
|---|---|
| 1 | 2 |
<!-- /figures -->
Between, kept:  trailing spaces too.  

```
<!-- figures:example -->
```
<!-- figures:two -->
old two
<!-- /figures -->"""


class Rewrite(unittest.TestCase):
    def setUp(self):
        self.figures = load_script()

    def test_only_the_named_tables_lines_change(self):
        new = self.figures.rewrite(PAGE, {"one": "| new |\n|---|\n| 3 |\n"})
        before, after = PAGE.split("<!-- /figures -->", 1)[1], new.split("<!-- /figures -->", 1)[1]
        self.assertEqual(before, after, "everything after the first table")
        self.assertTrue(new.startswith("# A page\n\nSome prose | with a pipe.\n"
                                       "<!-- figures:one -->\n\n| new |\n|---|\n| 3 |\n\n"
                                       "<!-- /figures -->\n"), new)

    def test_a_table_at_the_end_of_the_page(self):
        new = self.figures.rewrite(PAGE, {"two": "new two"})
        self.assertTrue(new.endswith("<!-- figures:two -->\n\nnew two\n\n<!-- /figures -->"), new)
        self.assertEqual(new.split("<!-- figures:two -->")[0], PAGE.split("<!-- figures:two -->")[0])

    def test_a_second_rewrite_with_the_same_content_changes_nothing(self):
        contents = {"one": "a\n", "two": "b"}
        once = self.figures.rewrite(PAGE, contents)
        self.assertEqual(self.figures.rewrite(once, contents), once)

    def test_a_table_missing_from_the_page_is_an_error(self):
        with self.assertRaisesRegex(self.figures.MarkerError, "no markers for three"):
            self.figures.rewrite(PAGE, {"three": "x"})


class Refuse(unittest.TestCase):
    def setUp(self):
        self.figures = load_script()

    CASES = [
        # page, what the error says
        ("<!-- figures:a -->\ntext\n", r"page:1: figures:a is never closed"),
        ("text\n<!-- /figures -->\n", r"page:2: .* closes no table"),
        ("<!-- figures:a -->\n<!-- figures:b -->\n<!-- /figures -->\n",
         r"page:2: figures:b opens inside figures:a"),
        ("<!-- figures:a -->\n<!-- /figures -->\n<!-- figures:a -->\n<!-- /figures -->\n",
         r"page:4: figures:a comes twice"),
        ("<!-- figures: a -->\n<!-- /figures -->\n", r"page:1: not a marker"),
        ("<!--/figures-->\n", r"page:1: not a marker"),
    ]

    def test_unbalanced_or_malformed_markers(self):
        for page, error in self.CASES:
            with self.subTest(page=page):
                with self.assertRaisesRegex(self.figures.MarkerError, error):
                    self.figures.find_blocks(page, "page")

    def test_a_refused_page_is_left_as_it_was(self):
        bad = "<!-- figures:a -->\nold\n<!-- /figures -->\n<!-- figures:b -->\nopen\n"
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "page.md")
            with open(path, "w", encoding="utf-8") as f:
                f.write(bad)
            with self.assertRaises(self.figures.MarkerError):
                self.figures.update_page(path, {"a": "new"})
            with open(path, encoding="utf-8") as f:
                self.assertEqual(f.read(), bad)


class RepositoryPages(unittest.TestCase):
    def run_script(self, *args):
        return subprocess.run([os.path.join(SOURCE, "scripts", "figures")] + list(args),
                              capture_output=True, text=True)

    def marker_lines(self):
        """(page, line) of every line outside fenced code that looks like a
        marker, found with a plain search rather than the script's parser."""
        names = ["README.md"] + ["docs/" + f for f in sorted(os.listdir(os.path.join(SOURCE, "docs")))
                                 if f.endswith(".md")]
        found = []
        for name in names:
            fenced = False
            with open(os.path.join(SOURCE, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    if line.lstrip().startswith(("```", "~~~")):
                        fenced = not fenced
                    elif not fenced and re.search(r"<!--\s*/?\s*figures", line):
                        found.append(("%s:%d" % (name, number), line.strip()))
        return found

    def test_every_marker_in_the_pages_names_a_listed_table(self):
        listing = self.run_script("--list")
        self.assertEqual(listing.returncode, 0, listing.stderr)
        listed = {line.split()[0] for line in listing.stdout.splitlines()[:-1]}
        markers = self.marker_lines()
        self.assertTrue(markers, "the pages hold no table at all")
        for where, line in markers:
            with self.subTest(where=where):
                opened = re.fullmatch(r"<!-- figures:([a-z0-9-]+) -->", line)
                self.assertTrue(opened or line == "<!-- /figures -->", "malformed: " + line)
                if opened:
                    self.assertIn(opened.group(1), listed, "no producer for this table")

    def test_the_pages_pass_the_scripts_own_check(self):
        check = self.run_script("--check")
        self.assertEqual(check.returncode, 0, check.stderr)

    def test_an_unknown_table_is_a_usage_error(self):
        run = self.run_script("no-such-table")
        self.assertEqual(run.returncode, 2)
        self.assertIn("no table named no-such-table", run.stderr)


if __name__ == "__main__":
    SOURCE = sys.argv.pop(1)
    unittest.main()
