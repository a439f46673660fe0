#!/usr/bin/env python3
"""Starts the real kovdesk executable, alone and side by side, and checks what
it leaves behind: the lock file, the profile folders, the start-up report
byte for byte, the pre-flight box and how the process ends.

On Linux the program runs natively. With --wine SPAWN it is the Windows build
under Wine, started through the spawn helper (which sets APPDATA, since Wine
replaces the Unix one, and reports the Windows process id); its message boxes
are real windows, found by title and closed with xdotool.
"""

import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

BROWSER_ARGUMENTS = ("--disable-gpu --disable-software-rasterizer --no-sandbox "
                     "--disable-features=RendererCodeIntegrity")
HEADER = "== KOV 环境诊断（请复制此内容发给开发） =="
CLOSING_NOTE = ("\r\n"
                "说明：\r\n"
                "- 若 Win7 且 WebView2 创建失败 0x8007139F，通常与 KB2999226/KB2670838/VC++ 运行库有关。\r\n"
                "- 安装包已尝试自动安装这些依赖；若仍失败，请把本诊断和安装日志一起发我。\r\n")
BOX_TITLE = "WebView2 启动失败"
BOX_TEXT = ("检测到已配置内置 WebView2 运行时，但 msedgewebview2.exe 无法启动。\r\n"
            "\r\n"
            "请确认安装目录未被杀软隔离/删除文件，并建议安装 VC++ 2015-2022 (x64) 运行库与 Win7 平台更新（KB2670838）。")
FAILURE = "error while running tauri application: "
BOUND = 60  # seconds any single wait may take

# Variables a start reads; the tests decide them, not the calling shell.
STARTUP_VARIABLES = ("APPDATA", "XDG_CONFIG_HOME", "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                     "WEBVIEW2_USER_DATA_FOLDER", "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                     "TAURI_WEBVIEW_DATA_DIRECTORY", "KOV_STARTUP_URL", "KOV_STARTUP_TITLE",
                     "KOV_PROBE_MODE")

args = None


def wait_until(condition, what):
    deadline = time.monotonic() + BOUND
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.01)


def written(file):
    """What a child process has written to a file it shares with us so far;
    read at an offset, so the child's own write position stays."""
    return os.pread(file.fileno(), os.fstat(file.fileno()).st_size, 0)


def debug_text(text, path_rule=False):
    out = text.replace("\\", "\\\\").replace('"', '\\"')
    return out.replace("'", "\\'") if path_rule else out


def clean_environment(keep_display):
    env = {k: v for k, v in os.environ.items() if k not in STARTUP_VARIABLES}
    env["HOME"] = tempfile.gettempdir()  # no start may fall back on the real config folder
    if not keep_display:
        # Without a display the shell cannot start, so a start that passes its
        # checks ends right after them, with the shell's failure report.
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
    return env


class Finished:
    def __init__(self, pid, exit_code, stdout, stderr):
        self.pid, self.exit_code, self.stdout, self.stderr = pid, exit_code, stdout, stderr


class Linux:
    name = "linux"
    version_line = "windows_version: None"
    is_win7_line = "is_win7: false"
    executable_name = "kovdesk"
    probe_name = "probe"

    def native(self, path):
        return path

    def executable_in_report(self, path):
        return os.path.realpath(path)

    def start(self, exe, env, arguments=()):
        full = clean_environment(keep_display=False)
        full.update(env)
        p = subprocess.Popen([exe, *arguments], env=full, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        p.kov_pid = p.pid
        return p

    def finish(self, p):
        out, err = p.communicate(timeout=BOUND)
        return Finished(p.kov_pid, p.returncode, out.decode(), err.decode())

    def ended_abnormally(self, finished):
        return finished.exit_code == -6  # SIGABRT

    def close_box(self, p, title):
        pass  # the box is its title and text on standard error

    def box_output(self, title, text):
        return title + "\n" + text + "\n"


class Wine:
    name = "wine"
    version_line = "windows_version: Some((6, 1, 7601))"
    is_win7_line = "is_win7: true"
    executable_name = "kovdesk.exe"
    probe_name = "probe.exe"

    def __init__(self, spawn, emulator):
        self.spawn, self.emulator = spawn, emulator

    def native(self, path):
        return "Z:" + path.replace("/", "\\")

    def executable_in_report(self, path):
        return self.native(path)

    def launch(self, arguments, env=None):
        # Output to files, not pipes: the Wine process that starts a session
        # hands its standard handles on to the session's own processes (the
        # server, the desktop), which outlive it, so a pipe would stay open
        # long after the program ended.
        out, err = tempfile.TemporaryFile(), tempfile.TemporaryFile()
        p = subprocess.Popen([*self.emulator, *arguments], env=env, stdout=out, stderr=err)
        p.kov_out, p.kov_err = out, err
        return p

    @staticmethod
    def collect(p):
        """Waits for a launched process and takes what it wrote."""
        p.wait(timeout=BOUND)
        out, err = written(p.kov_out), written(p.kov_err)
        p.kov_out.close()
        p.kov_err.close()
        return out, err

    def run(self, arguments):
        p = self.launch(arguments)
        out, err = self.collect(p)
        if p.returncode != 0:
            raise AssertionError(f"{arguments} ended with {p.returncode}: " + (out + err).decode(errors="replace"))

    def start(self, exe, env, arguments=()):
        settings = [f"{k}={v}" for k, v in env.items()]
        p = self.launch([self.spawn, *settings, "--", self.native(exe), *arguments],
                        clean_environment(keep_display=True))
        wait_until(lambda: b"\n" in written(p.kov_out) or p.poll() is not None, "the spawn helper's pid line")
        line = written(p.kov_out).split(b"\n", 1)[0].decode()
        if not line.startswith("pid "):
            p.kill()
            out, err = self.collect(p)
            raise AssertionError(f"spawn did not start the program (Wine ended with {p.returncode}): "
                                 + (out + err).decode(errors="replace"))
        p.kov_pid = int(line.split()[1])
        return p

    def finish(self, p):
        out, err = self.collect(p)
        out = out.decode().split("\n", 1)[1]  # past the pid line
        code = int(out.rsplit("exit ", 1)[1], 16)
        return Finished(p.kov_pid, code, out.rsplit("exit ", 1)[0], err.decode())

    def ended_abnormally(self, finished):
        return finished.exit_code == 0xC0000409  # the fast-fail mechanism

    def find_box(self, title):
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^" + title + "$"],
                               check=True, capture_output=True, text=True, timeout=BOUND)
        return found.stdout.split()[0]

    def close_box(self, p, title):
        # A key pressed while the box is still being set up can be lost, so
        # press Return until the process has ended.
        window = self.find_box(title)
        deadline = time.monotonic() + BOUND
        while p.poll() is None:
            if time.monotonic() > deadline:
                raise AssertionError("the box titled " + title + " did not close")
            subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "Return"],
                           capture_output=True, timeout=BOUND)
            try:
                p.wait(timeout=1)
            except subprocess.TimeoutExpired:
                pass

    def box_output(self, title, text):
        return ""  # a real message box; standard error stays empty


class StartupCase(unittest.TestCase):
    def setUp(self):
        self.platform = platform
        self.dir = tempfile.mkdtemp(prefix="kov-startup-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.app = os.path.join(self.dir, "app.kovai.desktop")

    # --- helpers -------------------------------------------------------

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def start(self, exe=None, arguments=(), **env):
        env.setdefault("APPDATA", self.platform.native(self.dir))
        p = self.platform.start(exe or args.kovdesk, env, arguments)
        self.addCleanup(self.end_if_running, p)
        return p

    @staticmethod
    def end_if_running(p):
        """After a failed test: nothing it started may outlive it (under Wine
        the spawn helper takes the program with it)."""
        if p.poll() is None:
            p.kill()
            p.communicate()

    def run_kovdesk(self, exe=None, **env):
        return self.platform.finish(self.start(exe, **env))

    def report(self):
        return self.report_bytes().decode("utf-8")

    def report_line(self, prefix):
        lines = [line for line in self.report().split("\r\n") if line.startswith(prefix)]
        self.assertEqual(len(lines), 1, self.report())
        return lines[0]

    def user_data_line(self, profile):
        folder = self.platform.native(os.path.join(self.app, "profiles", profile))
        return f'WEBVIEW2_USER_DATA_FOLDER: Some("{debug_text(folder)}")'

    def assert_reached_the_shell(self, finished):
        self.assertTrue(self.platform.ended_abnormally(finished), f"exit {finished.exit_code:#x}")
        self.assertIn("thread 'main' panicked at src/shell/app/run_app.cpp:", finished.stderr)
        self.assertIn(FAILURE, finished.stderr)

    def assert_stopped_by_the_box(self, finished):
        self.assertEqual(finished.exit_code, 0, finished.stderr)
        self.assertEqual(finished.stderr, self.platform.box_output(BOX_TITLE, BOX_TEXT))

    def install_copy(self, with_runtime_probe):
        """A copy of the program in a folder of its own, optionally with the
        test probe as the bundled runtime beside it."""
        folder = self.path("install")
        os.makedirs(folder)
        exe = os.path.join(folder, self.platform.executable_name)
        shutil.copy2(args.kovdesk, exe)
        if with_runtime_probe:
            runtime = os.path.join(folder, "webview2-fixed-109")
            os.makedirs(runtime)
            shutil.copy2(args.probe, os.path.join(runtime, "msedgewebview2.exe"))
        return exe

    def expected_report(self, profile):
        """The whole report of a start of the built program with this profile
        and nothing else configured."""
        return ("\r\n".join([
            HEADER,
            self.platform.version_line,
            self.platform.is_win7_line,
            'exe: Some("%s")' % debug_text(self.platform.executable_in_report(args.kovdesk), True),
            "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: None",
            self.user_data_line(profile),
            f'WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS: Some("{BROWSER_ARGUMENTS}")',
            "ucrt_present: true",
            "fixed_webview2_launchable(--version): true",
        ]) + "\r\n" + CLOSING_NOTE).encode("utf-8")

    def report_bytes(self):
        with open(os.path.join(self.app, "diagnostics", "startup_env.txt"), "rb") as f:
            return f.read()


class StartupProcessTest(StartupCase):
    def test_first_start_is_the_primary_instance_and_reports_its_environment(self):
        for _ in range(2):  # the second start replaces the first one's report
            finished = self.run_kovdesk()
            self.assert_reached_the_shell(finished)
            self.assertEqual(self.report_bytes(), self.expected_report("default"))
            self.assertEqual(os.listdir(os.path.join(self.app, "diagnostics")), ["startup_env.txt"])
            self.assertEqual(os.path.getsize(os.path.join(self.app, "primary.lock")), 0)
            self.assertTrue(os.path.isdir(os.path.join(self.app, "profiles", "default")))

    def test_a_start_while_the_primary_holds_the_lock_is_a_secondary_instance(self):
        primary = self.hold_primary()
        secondary = self.run_kovdesk()
        self.assert_reached_the_shell(secondary)
        profile = f"instance_{secondary.pid}"
        self.assertEqual(self.report_line("WEBVIEW2_USER_DATA_FOLDER: "), self.user_data_line(profile))
        self.assertTrue(os.path.isdir(os.path.join(self.app, "profiles", profile)))

        self.release_primary(primary)
        third = self.run_kovdesk()
        self.assert_reached_the_shell(third)
        self.assertEqual(self.report_line("WEBVIEW2_USER_DATA_FOLDER: "), self.user_data_line("default"),
                         "the lock is free again once the primary instance has ended")

    def test_starts_at_the_same_moment_leave_one_whole_report(self):
        started = [self.start() for _ in range(4)]
        finished = [self.platform.finish(p) for p in started]
        for f in finished:
            self.assert_reached_the_shell(f)
        profiles = ["default"] + [f"instance_{f.pid}" for f in finished]
        self.assertIn(self.report_bytes(), [self.expected_report(p) for p in profiles])
        self.assertEqual(os.listdir(os.path.join(self.app, "diagnostics")), ["startup_env.txt"])

    def test_a_runtime_that_prints_an_error_and_exits_with_1_passes(self):
        exe = self.install_copy(with_runtime_probe=True)
        finished = self.run_kovdesk(exe, KOV_PROBE_MODE="fail")
        self.assert_reached_the_shell(finished)
        runtime = self.platform.native(os.path.join(os.path.dirname(exe), "webview2-fixed-109"))
        self.assertEqual(self.report_line("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: "),
                         f'WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: Some("{debug_text(runtime)}")')
        self.assertEqual(self.report_line("fixed_webview2_launchable"), "fixed_webview2_launchable(--version): true")

    def test_a_folder_without_the_runtime_stops_the_start_with_the_box(self):
        os.makedirs(self.path("empty"))
        p = self.start(WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=self.platform.native(self.path("empty")))
        self.platform.close_box(p, BOX_TITLE)
        finished = self.platform.finish(p)
        self.assert_stopped_by_the_box(finished)
        self.assertEqual(self.report_line("fixed_webview2_launchable"), "fixed_webview2_launchable(--version): false")

    def test_every_profile_name_gets_a_folder_of_its_own_inside_profiles(self):
        # Names that Windows folds together, strips, or opens as devices,
        # beside ordinary ones and names with path syntax; started side by
        # side, since a start with a profile takes no lock.
        names = ["work", "Work", "WORK", "a", "a.", "a ", "...", " ", ". .", "nul", "NUL", "con.txt", "com1",
                 "lpt9.log", "café", "CAFÉ", "progra~1", "../x", "C:\\x", "\\\\srv\\share", "win7_4321_chat_window"]
        started = [self.start(arguments=["--profile", name]) for name in names]
        for p in started:
            self.assert_reached_the_shell(self.platform.finish(p))
        profiles = os.path.join(self.app, "profiles")
        folders = os.listdir(profiles)
        self.assertEqual(len(folders), len(names), sorted(folders))
        self.assertTrue(all(os.path.isdir(os.path.join(profiles, f)) for f in folders))
        self.assertIn("work", folders)
        self.assertIn("win7_4321_chat_window", folders)
        self.assertEqual(sorted(os.listdir(self.dir)), ["app.kovai.desktop"], "nothing lands beside the folder")
        self.assertEqual(sorted(os.listdir(self.app)), ["diagnostics", "profiles"])

    # --- holding the primary instance at a known point ---------------------

    def hold_primary(self):
        return getattr(self, "hold_primary_" + self.platform.name)()

    def release_primary(self, primary):
        getattr(self, "release_primary_" + self.platform.name)(primary)

    def hold_primary_linux(self):
        # The runtime's version run blocks on a pipe until the test lets it go.
        runtime = self.path("runtime")
        os.makedirs(runtime)
        hold = self.path("hold")
        os.mkfifo(hold + ".fifo")
        open(hold, "w").close()
        script = os.path.join(runtime, "msedgewebview2.exe")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nif [ -e "$KOV_TEST_HOLD" ]; then\n'
                    '  : > "$KOV_TEST_HOLD.started"\n  read _ < "$KOV_TEST_HOLD.fifo"\nfi\n')
        os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR)
        self.addCleanup(self.let_go, hold)
        p = self.start(WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=runtime, KOV_TEST_HOLD=hold)
        wait_until(lambda: os.path.exists(hold + ".started"), "the primary instance's version run")
        return p, hold

    @staticmethod
    def let_go(hold):
        """Ends a version run that is waiting on the pipe, if one is."""
        if os.path.exists(hold):
            os.remove(hold)
        try:
            fifo = os.open(hold + ".fifo", os.O_WRONLY | os.O_NONBLOCK)
        except OSError:
            return  # nobody is waiting
        os.write(fifo, b"\n")
        os.close(fifo)

    def release_primary_linux(self, primary):
        p, hold = primary
        self.let_go(hold)
        self.assert_reached_the_shell(self.platform.finish(p))

    def hold_primary_wine(self):
        # The start-failure box keeps the primary instance, and its lock, alive.
        os.makedirs(self.path("empty"))
        p = self.start(WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=self.platform.native(self.path("empty")))
        self.platform.find_box(BOX_TITLE)
        self.assertEqual(self.report_line("fixed_webview2_launchable"), "fixed_webview2_launchable(--version): false",
                         "the report is on disk before the box is shown")
        return p

    def release_primary_wine(self, p):
        self.platform.close_box(p, BOX_TITLE)
        self.assert_stopped_by_the_box(self.platform.finish(p))


class WindowsTenTest(StartupCase):
    """Wine set to Windows 10 for one program name, as a Windows 10 machine
    reports itself to a program whose manifest names no supported system."""

    def test_windows_10_reports_version_6_2_and_is_not_windows_7(self):
        name = "kovdesk_win10.exe"
        self.platform.run(["reg", "add", "HKCU\\Software\\Wine\\AppDefaults\\" + name, "/v", "Version",
                           "/d", "win10", "/f"])
        exe = self.path("bin", name)
        os.makedirs(os.path.dirname(exe))
        shutil.copy2(args.kovdesk, exe)
        self.assert_reached_the_shell(self.run_kovdesk(exe))
        self.assertEqual(self.report_line("windows_version: "), "windows_version: Some((6, 2, 9200))")
        self.assertEqual(self.report_line("is_win7: "), "is_win7: false")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--kovdesk", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--wine", metavar="SPAWN", help="run the Windows build under Wine through this helper")
    parser.add_argument("--emulator", default="wine", help="the command that runs a Windows program, as a CMake list")
    args = parser.parse_args()
    args.kovdesk, args.probe = os.path.abspath(args.kovdesk), os.path.abspath(args.probe)
    platform = Wine(os.path.abspath(args.wine), args.emulator.split(";")) if args.wine else Linux()
    tests = [StartupProcessTest] + ([WindowsTenTest] if args.wine else [])
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(t) for t in tests)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
