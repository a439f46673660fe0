#!/usr/bin/env python3
"""Embeds a built front end into the executable.

Writes a C++ source holding every file of the distribution folder compressed
with Brotli, keyed by its path, and the script hashes that the content
security policy of its HTML pages admits: one for the framework's page script,
which runs in every page, and one per script element of each HTML page (the
digest of the element's text, empty for an element with a source address).
"""

import argparse
import base64
import hashlib
import re
import subprocess
import sys
from pathlib import Path

IMAGE_EXTENSIONS = {".png", ".jpg", ".jpeg", ".gif", ".webp", ".avif", ".ico", ".svg", ".bmp"}
SCRIPT_ELEMENT = re.compile(rb"<script\b[^>]*>(.*?)</script\s*>", re.IGNORECASE | re.DOTALL)


def order(key):
    """Images under /assets, scripts, style sheets, other files, /index.html."""
    suffix = Path(key).suffix.lower()
    if key == "/index.html":
        rank = 4
    elif key.startswith("/assets/") and suffix in IMAGE_EXTENSIONS:
        rank = 0
    elif suffix in (".js", ".mjs"):
        rank = 1
    elif suffix == ".css":
        rank = 2
    else:
        rank = 3
    return (rank, key)


def script_hash(content):
    return "'sha256-" + base64.b64encode(hashlib.sha256(content).digest()).decode("ascii") + "'"


def page_hashes(html):
    hashes = []
    for match in SCRIPT_ELEMENT.finditer(html):
        digest = script_hash(match.group(1))
        if digest not in hashes:
            hashes.append(digest)
    return hashes


def compress(brotli, path):
    return subprocess.run([brotli, "--stdout", "--best", "--", str(path)], check=True, stdout=subprocess.PIPE).stdout


def literal(text):
    """A C++ string literal; octal escapes cannot run into the next character."""
    out = []
    for byte in text.encode("utf-8"):
        char = chr(byte)
        out.append(char if char.isascii() and (char.isalnum() or char in "/._-+@ ~'=") else "\\%03o" % byte)
    return '"' + "".join(out) + '"'


def byte_array(name, data):
    rows = [", ".join("0x%02x" % b for b in data[i:i + 20]) for i in range(0, len(data), 20)]
    return "constexpr unsigned char %s[] = {\n    %s,\n};\n" % (name, ",\n    ".join(rows))


def string_array(name, items):
    return "constexpr std::string_view %s[] = {%s};\n" % (name, ", ".join(literal(i) for i in items))


def generate(dist, page_script, brotli, header_name, symbol):
    namespace, _, variable = symbol.rpartition("::")
    files = sorted((p for p in dist.rglob("*") if p.is_file()), key=lambda p: order("/" + p.relative_to(dist).as_posix()))
    if not any(p.relative_to(dist).as_posix() == "index.html" for p in files):
        sys.exit("embed_assets: %s has no index.html" % dist)

    body = ["// Generated from %s; do not edit.\n" % dist.name, '#include "%s"\n\n' % header_name, "namespace {\n\n"]
    body.append("using kov::framework::assets::Asset;\nusing kov::framework::assets::PageScriptHashes;\n\n")
    entries, pages = [], []
    for index, path in enumerate(files):
        key = "/" + path.relative_to(dist).as_posix()
        body.append(byte_array("asset%d" % index, compress(brotli, path)))
        entries.append("    {%s, asset%d},\n" % (literal(key), index))
        if key.endswith(".html"):
            hashes = page_hashes(path.read_bytes())
            if hashes:
                body.append(string_array("page%d_hashes" % len(pages), hashes))
                pages.append("    {%s, page%d_hashes},\n" % (literal(key), len(pages)))
    body.append("\nconstexpr Asset assets[] = {\n%s};\n" % "".join(entries))
    body.append(string_array("global_hashes", [script_hash(page_script.read_bytes())]))
    if pages:
        body.append("constexpr PageScriptHashes pages[] = {\n%s};\n" % "".join(pages))
    body.append("\n}  // namespace\n\nnamespace %s {\n\n" % namespace)
    body.append("const kov::framework::assets::AssetTable %s{assets, global_hashes, %s};\n" % (variable, "pages" if pages else "{}"))
    body.append("\n}  // namespace %s\n" % namespace)

    header = (
        "// Generated; do not edit.\n#pragma once\n\n"
        '#include "framework/assets/table.h"\n\n'
        "namespace %s {\n\nextern const kov::framework::assets::AssetTable %s;\n\n}  // namespace %s\n"
        % (namespace, variable, namespace)
    )
    return "".join(body), header


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dist", type=Path, required=True)
    parser.add_argument("--page-script", type=Path, required=True)
    parser.add_argument("--brotli", required=True)
    parser.add_argument("--symbol", required=True, help="qualified name of the table, e.g. kov::shell::ASSET_TABLE")
    parser.add_argument("--cpp", type=Path, required=True)
    parser.add_argument("--header", type=Path, required=True)
    args = parser.parse_args()
    source, header = generate(args.dist, args.page_script, args.brotli, args.header.name, args.symbol)
    args.cpp.write_text(source, encoding="utf-8")
    args.header.write_text(header, encoding="utf-8")


if __name__ == "__main__":
    main()
