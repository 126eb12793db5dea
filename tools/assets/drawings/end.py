"""Art of the end images."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403

# --- end -----------------------------------------------------------------------------------------

@image("end", "bg_end", 1280, 720)
def bg_end():
    out = sky(1280, 720)
    out += sun(1100, 120, 64)
    out += cloud(260, 120, 1.1) + cloud(700, 90, 0.8) + cloud(900, 230, 0.6)
    out += path("M-20,430 Q240,300 520,400 Q820,500 1300,330 L1300,740 L-20,740 Z", "green_light", 0)
    out += g(little_factory(0, 0), transform=at(590, 436, 0.55))
    for x, y, s, fruit in ((200, 440, 0.8, "red"), (860, 480, 0.7, "orange"), (1180, 460, 0.9, "red")):
        out += tree(x, y, s, fruit)
    out += path("M-20,500 Q640,440 1300,500 L1300,560 L-20,560 Z", "green", LINE)
    # A light road, so the truck's dark tyres stand out on it.
    out += rect(-10, 540, 1300, 190, "grey", 0, 5)
    out += rect(-10, 540, 1300, 12, "grey_light", 0, 0)
    for x in range(20, 1280, 140):
        out += rect(x, 628, 80, 14, "white", 7, 0, fill_opacity=0.9)
    out += rect(-10, 700, 1300, 30, "grey_dark", 0, LINE)
    for x in range(30, 1280, 100):
        out += flower(x, 520 + (x % 3) * 6, "yellow" if x % 200 else "pink")
    return out


TYRES = ((99, 248), (299.5, 248), (429, 248))


@image("end", "truck", 518, 300)
def truck():
    out = rect(22, 226, 490, 26, "grey_dark", 8)
    box = "M182,16 L496,16 Q512,16 512,32 L512,232 L182,232 Z"
    out += path(box, "blue")
    out += rect(182, 186, 330, 22, "white", 0, DETAIL)
    out += rect(182, 192, 330, 10, "yellow", 0, 0)
    out += rect(196, 28, 300, 14, "blue_light", 7, 0, fill_opacity=0.6)
    for x in (220, 274, 328):
        out += g(jar(0, 0, 0.3, False), transform=at(x, 128))
    out += circle(274, 70, 16, "yellow", DETAIL) + star(274, 70, 10, "white", None, line=0)
    out += rect(360, 20, 136, 180, "ink", 10, 0)
    cab = ("M186,70 L86,70 Q58,70 46,98 L20,162 Q14,174 14,190 L14,240 Q14,256 30,256 L186,256 Z")
    out += path(cab, "red")
    out += path("M172,84 L94,84 Q76,84 68,102 L52,146 L172,146 Z", "sky_light")
    out += path("M96,94 L112,94 L86,138 L72,138 Z", "white", 0, fill_opacity=0.6)
    out += line(130, 88, 130, 144, "ink", DETAIL)
    out += rect(148, 158, 24, 8, "grey_light", 4, DETAIL)
    out += face(96, 170, 1.05)
    out += rect(4, 222, 40, 24, "grey", 10)
    out += circle(26, 184, 10, "yellow_light", DETAIL)
    out += glint(200, 30, 20, 6, 0, 0.4)
    for x, y in TYRES:
        out += path(f"M{x - 58},{y} A58,58 0 0 1 {x + 58},{y} Z", "ink", 0)
    return out


@image("end", "tyre", 102, 102)
def tyre():
    out = circle(51, 51, 46, "ink", LINE)
    for i in range(12):
        a = math.radians(i * 30)
        out += line(51 + 38 * math.cos(a), 51 + 38 * math.sin(a), 51 + 44 * math.cos(a), 51 + 44 * math.sin(a),
                    "grey_dark", 4)
    out += circle(51, 51, 26, "grey_light", DETAIL)
    spokes = ""
    for i in range(5):
        a = math.radians(i * 72 - 90)
        spokes += f"M51,51 L{n(51 + 22 * math.cos(a))},{n(51 + 22 * math.sin(a))} "
    out += el("path", d=spokes, stroke=c("grey"), stroke_width=7, stroke_linecap="round")
    out += circle(51, 51, 8, "grey_dark", DETAIL)
    out += glint(38, 36, 6, 3, -40, 0.6)
    return out


@image("end", "door_right", 136, 180)
def door_right():
    out = rect(4, 4, 128, 172, "blue", 10)
    out += rect(16, 16, 104, 64, "blue_dark", 8, DETAIL, fill_opacity=0.5)
    out += rect(16, 96, 104, 68, "blue_dark", 8, DETAIL, fill_opacity=0.5)
    out += rect(18, 84, 34, 12, "grey_light", 6, DETAIL)
    for y in (30, 150):
        out += rect(118, y - 8, 14, 16, "grey", 4, DETAIL)
    out += glint(30, 26, 10, 4, 0, 0.5)
    return out


@image("end", "truck_open", 136, 180)
def truck_open():
    out = rect(4, 4, 128, 172, "ink", 10)
    out += rect(14, 14, 108, 152, "purple", 6, 0, fill_opacity=0.25)
    out += line(14, 70, 122, 70, "brown_dark", 5) + line(14, 124, 122, 124, "brown_dark", 5)
    out += rect(24, 36, 34, 30, "brown", 4, DETAIL) + rect(66, 40, 30, 26, "brown", 4, DETAIL)
    out += rect(4, 4, 128, 172, "none", 10, 6, stroke=c("grey"))
    out += rect(4, 4, 128, 172, "none", 10, 2)
    return out


def worker(phase):
    """The worker walking to the left; phase 0..3 sets the legs and arms."""
    swing = (24, 0, -24, 0)[phase]
    bob = (0, -4, 0, -4)[phase]
    out = ""
    hip = (62, 122 + bob)
    for sign, colour in ((-1, "blue_dark"), (1, "blue")):
        a = math.radians(sign * swing)
        fx, fy = hip[0] - 42 * math.sin(a), hip[1] + 42 * math.cos(a)
        if (phase, sign) in ((1, -1), (3, 1)):
            # The swinging leg of a passing frame: foot lifted and a little forward.
            fx, fy = hip[0] - 8, hip[1] + 34
        leg = tube(f"M{hip[0]},{hip[1]} L{n(fx)},{n(fy)}", colour, 14)
        shoe = path(f"M{n(fx + 8)},{n(fy - 4)} L{n(fx - 16)},{n(fy - 4)} Q{n(fx - 22)},{n(fy + 8)} {n(fx - 12)},{n(fy + 9)} "
                    f"L{n(fx + 8)},{n(fy + 9)} Z", "brown_dark", DETAIL)
        out = leg + shoe + out if sign < 0 else out + leg + shoe
    shoulder = (64, 84 + bob)
    def arm(sign, colour):
        a = math.radians(-sign * swing)
        hx, hy = shoulder[0] - 30 * math.sin(a), shoulder[1] + 30 * math.cos(a)
        return tube(f"M{shoulder[0]},{shoulder[1]} L{n(hx)},{n(hy)}", colour, 12) + circle(hx, hy, 7, "skin", DETAIL)
    body = arm(1, "blue_dark")
    body += path(f"M42,{78 + bob} Q42,{70 + bob} 52,{70 + bob} L74,{70 + bob} Q84,{70 + bob} 84,{80 + bob} "
                 f"L84,{122 + bob} Q84,{128 + bob} 78,{128 + bob} L46,{128 + bob} Q40,{128 + bob} 40,{122 + bob} Z", "blue")
    body += path(f"M46,{84 + bob} L74,{84 + bob} L76,{132 + bob} L44,{132 + bob} Z", "white", DETAIL)
    body += rect(52, 100 + bob, 18, 12, "cream", 3, 2)
    body += g(strawberry_shape(0.16, False), transform=at(61, 92 + bob))
    head = circle(60, 46 + bob, 26, "skin")
    head += ellipse(84, 50 + bob, 5, 7, "skin", DETAIL)
    head += path(f"M34,{40 + bob} Q34,{14 + bob} 60,{14 + bob} Q86,{14 + bob} 86,{40 + bob} Z", "red")
    head += path(f"M38,{38 + bob} L14,{40 + bob} Q10,{36 + bob} 16,{32 + bob} L40,{30 + bob} Z", "red_dark")
    head += circle(60, 13 + bob, 5, "white", DETAIL)
    head += glint(48, 24 + bob, 7, 3, -20, 0.5)
    head += face(52, 54 + bob, 0.8)
    head += circle(40, 56 + bob, 3, "skin_dark", 0)
    out += body + head + arm(-1, "blue")
    return out


for _i in range(4):
    image("end", f"character_walk_{_i + 1}", 124, 180)(lambda i=_i: worker(i))


@image("end", "rate_panel", 676, 450)
def rate_panel():
    out = rect(8, 16, 660, 428, "grey_dark", 40, 0, fill_opacity=0.3)
    out += rect(6, 6, 664, 430, "white", 40, 5)
    out += rect(22, 22, 632, 70, "yellow_light", 30, 0)
    out += text(338, 72, "Do you like Jam Factory?", 36)
    out += text(338, 136, "Tap the stars!", 26, "grey_dark")
    return out


image("end", "star_off", 102, 102)(lambda: star(51, 53, 46, "grey_light", True, "grey"))
image("end", "star_on", 102, 102)(lambda: star(51, 53, 46, "yellow", True, "yellow_dark"))


@image("end", "btn_rate_now", 248, 90)
def btn_rate_now():
    return pill(248, 90, "green", "green_dark", "Rate", 40)


