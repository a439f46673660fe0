"""Tests of the Unicode range-table generator on small data files."""
import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = sys.argv.pop(1) if len(sys.argv) > 1 else None


class GenRangesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def data_file(self, version, lines, name="Props"):
        path = os.path.join(self.dir.name, f"{name}.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(f"# {name}-{version}.txt\n# comment\n\n" + "\n".join(lines) + "\n")
        return path

    def generate(self, *specs):
        out = os.path.join(self.dir.name, "out.h")
        result = subprocess.run([sys.executable, GENERATOR, out, "15.0.0", *specs], capture_output=True, text=True)
        return result, (open(out, encoding="utf-8").read() if result.returncode == 0 else None)

    def test_merges_adjacent_ranges_of_the_chosen_values_only(self):
        path = self.data_file("15.0.0", [
            "0041..0043    ; Lu # [3] letters",
            "0044          ; Ll # one",
            "0045          ; Lu",
            "0050..0051    ; Lu",
            "0047..004F    ; Zs # touches the next range",
        ])
        result, header = self.generate(f"letters={path}:Lu,Zs")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("std::array<CodeRange, 3> letters{{", header)
        self.assertIn("{0x0041, 0x0043},\n    {0x0045, 0x0045},\n    {0x0047, 0x0051},", header)

    def test_tables_of_one_name_join(self):
        letters = self.data_file("15.0.0", ["0041..0043 ; Lu", "0061 ; Ll"])
        digits = self.data_file("15.0.0", ["0030..0039 ; Nd", "0044 ; Nd"], name="Digits")
        result, header = self.generate(f"an={letters}:Lu", f"an={digits}:Nd")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("// Lu + Nd", header)
        self.assertIn("std::array<CodeRange, 2> an{{\n    {0x0030, 0x0039},\n    {0x0041, 0x0044},\n}};", header)

    def test_refuses_data_of_another_version(self):
        path = self.data_file("15.1.0", ["0041 ; Lu"])
        result, _ = self.generate(f"letters={path}:Lu")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("expected Unicode 15.0.0", result.stderr)

    def test_refuses_a_value_that_matches_nothing(self):
        path = self.data_file("15.0.0", ["0041 ; Lu"])
        result, _ = self.generate(f"letters={path}:Lx")
        self.assertNotEqual(result.returncode, 0)


if __name__ == "__main__":
    unittest.main()
