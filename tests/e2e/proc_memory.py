"""The memory of a process tree, read from /proc: each process of a session
(the program starts in a session of its own, its web and network processes
with it) with its PSS, USS and anonymous memory (smaps_rollup) and its open descriptors."""

import os


def session_processes(sid):
    """{pid: command name} of the live processes in session `sid`."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                text = stat.read()
        except OSError:
            continue  # gone meanwhile
        # The name sits in parentheses and may hold spaces; the fields after
        # it are plain: state, ppid, pgrp, session.
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text[text.rindex(")") + 2:].split()
        if int(fields[3]) == sid and fields[0] != "Z":
            found[int(entry)] = name
    return found


def memory(pid):
    """(PSS, USS, anonymous) of the process in bytes, or None once it has
    gone. PSS and USS count library pages too, whose share moves as other
    processes of the machine map them or end; anonymous memory (heaps,
    stacks, the engine's JIT) is the process's own."""
    values = {}
    try:
        with open("/proc/%d/smaps_rollup" % pid) as rollup:
            for line in rollup:
                parts = line.split()
                if len(parts) == 3 and parts[2] == "kB":
                    values[parts[0].rstrip(":")] = int(parts[1]) * 1024
    except OSError:
        return None
    if "Pss" not in values:
        return None  # a process being reaped has no mappings left
    return values["Pss"], values.get("Private_Clean", 0) + values.get("Private_Dirty", 0), values.get("Anonymous", 0)


def descriptors(pid):
    try:
        return len(os.listdir("/proc/%d/fd" % pid))
    except OSError:
        return 0
