#!/usr/bin/env python3
"""kovdesk.exe must start on a machine without the universal C runtime, so
that its own runtime check can answer: it may import system DLLs only, never
the universal C runtime's API sets or the compiler's runtime DLLs."""
import subprocess
import sys

objdump, exe = sys.argv[1:3]
dump = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
dlls = [line.split(":", 1)[1].strip().lower() for line in dump.splitlines() if "DLL Name:" in line]
assert "kernel32.dll" in dlls, dlls
forbidden = [d for d in dlls if d.startswith(("api-ms-win-crt", "ucrtbase", "libstdc++", "libgcc", "libwinpthread"))]
assert not forbidden, forbidden
print("imports:", ", ".join(dlls))
