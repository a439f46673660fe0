#!/usr/bin/env python3
"""window_icon.py <icon.ico> <out.cpp>: writes DEFAULT_WINDOW_ICON, the 16 by 16
image of the application icon as raw RGBA, rows top to bottom (the icon keeps
it as a bottom-up 32-bit bitmap in blue-green-red-alpha order)."""

import struct
import sys

SIZE = 16


def rgba_16(ico):
    count = struct.unpack_from("<HHH", ico)[2]
    for entry in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * entry)
        if (width, height, bits) != (SIZE, SIZE, 32):
            continue
        header = struct.unpack_from("<IiiHH", ico, offset)
        assert header[0] == 40 and header[4] == 32, "a 32-bit bitmap is expected"
        pixels = ico[offset + 40:offset + 40 + SIZE * SIZE * 4]
        rows = [pixels[row * SIZE * 4:(row + 1) * SIZE * 4] for row in range(SIZE)]
        out = bytearray()
        for row in reversed(rows):
            for x in range(SIZE):
                blue, green, red, alpha = row[4 * x:4 * x + 4]
                out += bytes((red, green, blue, alpha))
        return bytes(out)
    sys.exit("%s has no 16 by 16 32-bit image" % sys.argv[1])


def main():
    with open(sys.argv[1], "rb") as source:
        rgba = rgba_16(source.read())
    values = ",".join(str(b) for b in rgba)
    with open(sys.argv[2], "w") as out:
        out.write("// Generated from the application icon; do not edit.\n"
                  '#include "shell/settings/window_icon.h"\n\n'
                  "namespace kov::shell {\n\n"
                  "const std::array<std::uint8_t, %d> DEFAULT_WINDOW_ICON = {%s};\n\n"
                  "}  // namespace kov::shell\n" % (len(rgba), values))


if __name__ == "__main__":
    main()
