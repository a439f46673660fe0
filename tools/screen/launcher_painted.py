#!/usr/bin/env python3
"""Reads the X screen until the launcher page shows its buttons.

The test is on what a user sees: the management button is a wide bar of
pure white (#fff) carrying text in #05f, a colour found nowhere else on the
page (the background gradient runs from #06f to #00c6ff and its points are
white). An empty web view is white too, but without that text colour.

    launcher_painted.py --out shot.png [--timeout 60] [--pid N]

polls the screen, saves the first picture that shows the painted buttons and
exits 0; after the timeout (or once process N has ended) it saves the last
picture, says so and exits 1."""

import argparse
import ctypes
import os
import subprocess
import sys
import time

WHITE_RUN = 150  # pixels: a button is the card's content width, far wider
BUTTON_TEXT_PIXELS = 20


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The root window of the display `name` ($DISPLAY by default), read as
    32-bit BGRX rows."""

    def __init__(self, name=None):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        for function in (self.x.XDisplayWidth, self.x.XDisplayHeight):
            function.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(name.encode() if name else None)
        if not self.display:
            raise RuntimeError("cannot open the display %r" % (name or os.environ.get("DISPLAY")))
        self.root = self.x.XDefaultRootWindow(self.display)
        self.width = self.x.XDisplayWidth(self.display, 0)
        self.height = self.x.XDisplayHeight(self.display, 0)

    def grab(self):
        """The whole screen as bytes, 4 per pixel (blue, green, red, pad)."""
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.x.XGetImage(self.display, self.root, 0, 0, self.width, self.height, all_planes, z_pixmap)
        if not image or image.contents.bits_per_pixel != 32:
            raise RuntimeError("the screen is not 32 bits per pixel")
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * self.height)
        self.x.XDestroyImage(image)
        return data

    def save(self, data, path):
        """Writes a grabbed screen to `path` (any format ImageMagick writes)."""
        rgb = bytearray(self.width * self.height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        header = b"P6 %d %d 255\n" % (self.width, self.height)
        subprocess.run(["convert", "ppm:-", path], input=header + bytes(rgb), check=True)

    def close(self):
        self.x.XCloseDisplay(self.display)


def _where(channel, value):
    """A number whose byte i is 1 where the channel's byte i equals `value`."""
    table = bytes(1 if byte == value else 0 for byte in range(256))
    return int.from_bytes(channel.translate(table), "little")


def buttons_painted(data):
    """Whether a grabbed screen shows the launcher's management button."""
    blue, green, red = data[0::4], data[1::4], data[2::4]
    full_blue = _where(blue, 255)
    white = full_blue & _where(green, 255) & _where(red, 255)
    if b"\x01" * WHITE_RUN not in white.to_bytes(len(blue), "little"):
        return False
    button_text = full_blue & _where(green, 0x55) & _where(red, 0)
    return button_text.bit_count() >= BUTTON_TEXT_PIXELS


def process_ended(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    # A child that has ended but is not yet reaped still answers.
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def wait_painted(screen, timeout, pid=None, step=0.05):
    """(True, picture) once painted; (False, last picture) after `timeout`
    seconds or once process `pid` has ended."""
    deadline = time.monotonic() + timeout
    while True:
        data = screen.grab()
        if buttons_painted(data):
            return True, data
        if time.monotonic() > deadline or (pid and process_ended(pid)):
            return False, data
        time.sleep(step)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--pid", type=int)
    args = parser.parse_args()
    screen = Screen()
    painted, data = wait_painted(screen, args.timeout, args.pid)
    screen.save(data, args.out)
    screen.close()
    if not painted:
        ended = args.pid and process_ended(args.pid)
        why = "the program ended" if ended else "%g s passed" % args.timeout
        print("The launcher never showed its buttons (%s); the last picture of the screen is %s"
              % (why, args.out), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
