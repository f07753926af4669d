#!/usr/bin/python3
"""The include check on small trees: one with includes planted against the
layer table, where each must be named with its file, line and pair, and one
whose includes the table allows, including the ways a header is found."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_includes.py")
TABLE = os.path.join(HERE, "layers.txt")
FIXTURES = os.path.join(HERE, "fixtures")


def run(table, root):
    result = subprocess.run([sys.executable, CHECK, table, root], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines(), result.stderr


class PlantedIncludes(unittest.TestCase):
    def test_each_include_against_the_table_is_named_with_its_file_line_and_pair(self):
        status, lines, _ = run(TABLE, os.path.join(FIXTURES, "planted"))
        self.assertEqual(status, 1)
        expected = [
            'applet/PlantedPage.cpp:2: includes "lcd/device/LcdManager.h": applet -> lcd/device is not allowed',
            'applet/PlantedPage.cpp:4: includes "platform/kernel/Clock.h": applet -> platform/kernel is not allowed',
            'applet/PlantedPage.cpp:7: includes "platform/win32/gdi.h": applet -> platform/win32 is not allowed',
            'applet/PlantedTray.cpp:2: includes "platform/shell/qt/TrayIcon.h": '
            "applet -> platform/shell/qt is not allowed",
            'lcd/objects/PlantedDrawable.cpp:3: includes "lcd/facade/CEzLcd.h": '
            "lcd/objects -> lcd/facade is not allowed",
            'lcd/objects/PlantedDrawable.h:2: includes "lcd/device/CLCDOutput.h": '
            "lcd/objects -> lcd/device is not allowed",
            "newfolder/PlantedStray.cpp: in no unit of the table",
            'platform/shell/PlantedShell.cpp:2: includes "platform/shell/qt/QtShell.h": '
            "platform/shell -> platform/shell/qt is not allowed",
            'services/virtual/PlantedService.cpp:3: includes "lcd/device/LcdManager.h": '
            "services/virtual -> lcd/device is not allowed",
        ]
        self.assertEqual(lines[:-1], expected)
        self.assertEqual(lines[-1], f"9 against the layer table {TABLE}")

    def test_a_tree_whose_includes_the_table_allows_passes(self):
        status, lines, _ = run(TABLE, os.path.join(FIXTURES, "clean"))
        self.assertEqual(status, 0, "\n".join(lines))


class Trees(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        shutil.copytree(os.path.join(FIXTURES, "clean"), self.root, dirs_exist_ok=True)

    def plant(self, path):
        os.makedirs(os.path.join(self.root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(self.root, path), "w", encoding="utf-8") as source:
            source.write('#include "lcd/facade/CEzLcd.h"\n')

    def test_build_trees_and_hidden_folders_are_not_read(self):
        self.plant("build/release/generated/Stray.h")
        self.plant(".git/Stray.h")
        self.plant("lcd/objects/out/Stray.h")
        open(os.path.join(self.root, "lcd/objects/out/CMakeCache.txt"), "w").close()
        status, lines, _ = run(TABLE, self.root)
        self.assertEqual(status, 0, "\n".join(lines))

    def test_a_build_folder_below_the_root_is_read(self):
        self.plant("lcd/objects/build/Stray.h")
        status, lines, _ = run(TABLE, self.root)
        self.assertEqual(status, 1)
        self.assertIn("lcd/objects -> lcd/facade is not allowed", lines[0])


class Tables(unittest.TestCase):
    def table(self, text):
        handle, path = tempfile.mkstemp(suffix=".txt")
        with os.fdopen(handle, "w") as table:
            table.write(text)
        self.addCleanup(os.remove, path)
        return path

    def test_a_table_that_cannot_be_read_is_status_2_with_its_reason(self):
        cases = {
            "lcd/objects: lcd/nowhere\n": "lcd/nowhere, which is no unit of the table",
            "lcd/objects lcd/surfaces\n": "expected 'UNIT: UNIT UNIT ...'",
            "base:\nbase:\n": "base is in the table twice",
        }
        for text, reason in cases.items():
            with self.subTest(table=text):
                status, _, error = run(self.table(text), os.path.join(FIXTURES, "clean"))
                self.assertEqual(status, 2)
                self.assertIn(reason, error)


if __name__ == "__main__":
    unittest.main()
