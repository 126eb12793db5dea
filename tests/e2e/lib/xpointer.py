"""Moves and clicks the pointer of an X display, and presses keys, through the
XTEST extension, as a person at the mouse and keyboard would (no extra
package: libX11 and libXtst by ctypes).

    python3 xpointer.py "move 640 422" "down" "sleep 0.1" "up" "drag 300 500 700 400 0.5"
    python3 xpointer.py "key Tab" "key shift+Tab" "key Return" "key Escape"

Each argument is one command; DISPLAY names the display.
"""
import ctypes
import sys
import time


def open_display():
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xpointer: cannot open the display")
    return x11, xtst, display


def main(argv):
    x11, xtst, display = open_display()

    def move(x, y):
        xtst.XTestFakeMotionEvent(display, -1, int(x), int(y), 0)
        x11.XFlush(display)

    def button(down):
        xtst.XTestFakeButtonEvent(display, 1, 1 if down else 0, 0)
        x11.XFlush(display)

    def key(names):
        """A key by its X name, held with the modifiers before it: "shift+Tab"."""
        codes = []
        for name in names.split("+"):
            keysym = x11.XStringToKeysym({"shift": b"Shift_L"}.get(name, name.encode()))
            code = x11.XKeysymToKeycode(display, keysym)
            if not keysym or not code:
                sys.exit("xpointer: no key " + repr(name))
            codes.append(code)
        for code in codes:
            xtst.XTestFakeKeyEvent(display, code, 1, 0)
            x11.XFlush(display)
            time.sleep(0.02)
        for code in reversed(codes):
            xtst.XTestFakeKeyEvent(display, code, 0, 0)
            x11.XFlush(display)

    for command in argv:
        words = command.split()
        if words[0] == "move":
            move(float(words[1]), float(words[2]))
        elif words[0] in ("down", "up"):
            button(words[0] == "down")
        elif words[0] == "sleep":
            time.sleep(float(words[1]))
        elif words[0] == "drag":
            x0, y0, x1, y1, seconds = map(float, words[1:6])
            move(x0, y0)
            time.sleep(0.05)
            button(True)
            steps = max(1, int(seconds * 60))
            for i in range(1, steps + 1):
                move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
                time.sleep(seconds / steps)
            button(False)
        elif words[0] == "key":
            key(words[1])
        else:
            sys.exit("xpointer: unknown command " + repr(command))
        time.sleep(0.02)


if __name__ == "__main__":
    main(sys.argv[1:])
