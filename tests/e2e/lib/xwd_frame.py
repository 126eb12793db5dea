"""Reads the screen an Xvfb started with -fbdir keeps in its XWD file, names
what the game shows on it, and writes it as a PNG to look at.

    python3 xwd_frame.py wait SCREEN STATE SECONDS PNG   # polls until STATE shows, exit 1 if never
    python3 xwd_frame.py grab SCREEN PNG                 # prints the state of one grab

States are told apart by a few probe pixels of the 1280x720 view: the
splash's sunburst, the menu's sky and grass, the fruit selection's table.
"""
import struct
import sys
import time
import zlib

WIDTH, HEIGHT = 1280, 720


def read_xwd(path):
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header_size, fmt, w, hgt, byte_order, bpp, bpl = h[0], h[2], h[4], h[5], h[7], h[11], h[12]
    masks, ncolours = h[14:17], h[19]
    if fmt != 2 or bpp != 32 or masks != (0xFF0000, 0xFF00, 0xFF):
        raise ValueError(f"{path}: unexpected XWD layout (format {fmt}, {bpp} bits, masks {masks})")
    pixels = data[header_size + ncolours * 12:]
    rows = []
    for y in range(hgt):
        row = pixels[y * bpl:y * bpl + w * 4]
        rgb = bytearray(w * 3)
        # 32-bit pixels 0x00RRGGBB, least significant byte first unless told otherwise.
        r, g, b = (2, 1, 0) if byte_order == 0 else (1, 2, 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[r::4], row[g::4], row[b::4]
        rows.append(bytes(rgb))
    return w, hgt, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def pixel(rows, x, y):
    return tuple(rows[y][x * 3:x * 3 + 3])


def orange(c):
    return c[0] > 200 and 100 < c[1] < 235 and c[2] < 160


def sky(c):
    return c[2] > 200 and c[2] > c[0] + 30


def grass(c):
    return c[1] > c[0] + 40 and c[1] > c[2] + 40


def wood(c):
    return 140 < c[0] < 220 and c[0] > c[1] + 40 and c[1] > c[2] + 30


# Probe points: left of the title in the sky, and the bottom strip between two
# flowers; in the fruit selection, the table's front between the baskets (it
# has sky and grass too, so it is told first).
HIGH, LOW = (200, 280), (85, 690)
SHELF = ((437, 530), (843, 530))


def state(rows):
    colours = {rows[y][x * 3:x * 3 + 3] for y in range(0, HEIGHT, 16) for x in range(0, WIDTH, 16)}
    if len(colours) < 20:
        return "uniform"
    high, low = pixel(rows, *HIGH), pixel(rows, *LOW)
    if orange(high) and orange(low):
        return "splash"
    if all(wood(pixel(rows, *p)) for p in SHELF):
        return "select"
    if sky(high) and grass(low):
        return "menu"
    return "other"


def look(screen):
    w, h, rows = read_xwd(screen)
    if (w, h) != (WIDTH, HEIGHT):
        raise ValueError(f"{screen}: screen is {w}x{h}, expected {WIDTH}x{HEIGHT}")
    return rows, state(rows)


def main(argv):
    if argv[1] == "grab":
        rows, seen = look(argv[2])
        write_png(argv[3], WIDTH, HEIGHT, rows)
        print(seen)
        return 0
    screen, wanted, limit, png = argv[2], argv[3], float(argv[4]), argv[5]
    deadline = time.monotonic() + limit
    while True:
        rows, seen = look(screen)
        if seen == wanted or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    write_png(png, WIDTH, HEIGHT, rows)
    if seen != wanted:
        print(f"never showed the {wanted} within {limit:g} s; last seen: {seen}")
        return 1
    print(seen)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
