"""Art of the menu images."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403

# --- splash and menu -----------------------------------------------------------------------------

@image("splash", "bg_splash", 1280, 720)
def bg_splash():
    out = el("defs", el("radialGradient",
                        el("stop", offset=0, stop_color=c("yellow_light")) +
                        el("stop", offset=1, stop_color=c("orange")),
                        id="glow", cx=0.5, cy=0.5, r=0.75))
    out += el("rect", x=0, y=0, width=1280, height=720, fill="url(#glow)")
    rays = ""
    for i in range(0, 24, 2):
        a1, a2 = math.radians(i * 15), math.radians((i + 1) * 15)
        rays += f"M640,360 L{n(640 + 1000 * math.cos(a1))},{n(360 + 1000 * math.sin(a1))} " \
                f"L{n(640 + 1000 * math.cos(a2))},{n(360 + 1000 * math.sin(a2))} Z "
    out += path(rays, "white", 0, fill_opacity=0.22)
    for x, y, r in ((140, 120, 10), (1130, 160, 14), (220, 600, 12), (1060, 590, 9), (640, 70, 8)):
        out += g(star(x, y, r * 2, "white", None, line=0), opacity=0.7)
    return out


@image("splash", "logo", 394, 248)
def logo():
    # Drawn on a 480 x 302 grid and shrunk to the logo's size.
    out = g(apple_shape(0.8), transform=at(92, 150, rot=-14))
    out += g(strawberry_shape(0.8), transform=at(390, 150, rot=14))
    out += jar(240, 116, 1.2)
    out += path("M8,222 L70,222 L70,290 L8,290 L28,256 Z", "orange_dark")
    out += path("M472,222 L410,222 L410,290 L472,290 L452,256 Z", "orange_dark")
    out += rect(40, 200, 400, 76, "yellow", 14)
    out += rect(54, 208, 372, 14, "yellow_light", 7, 0)
    out += text(240, 256, "Jam Factory", 50)
    return g(out, transform="scale(0.8208)")


@image("menu", "bg_menu", 1280, 720)
def bg_menu():
    out = sky(1280, 720)
    out += sun(170, 130, 70)
    out += cloud(470, 110, 1.2) + cloud(900, 80, 0.9) + cloud(1130, 200, 0.7)
    out += path("M-20,470 Q250,330 560,440 Q860,540 1300,380 L1300,740 L-20,740 Z", "green_light", 0)
    out += little_factory(950, 380)
    out += path("M-20,560 Q300,470 640,560 Q980,640 1300,540 L1300,740 L-20,740 Z", "green", LINE)
    for x, y, s, fruit in ((110, 500, 1.0, "red"), (330, 520, 0.8, "orange"), (850, 600, 0.7, "red")):
        out += tree(x, y, s, fruit)
    out += path("M-20,660 Q640,610 1300,660 L1300,740 L-20,740 Z", "green_dark", 0, fill_opacity=0.5)
    for x in range(40, 1280, 90):
        out += flower(x, 690 - (x % 3) * 8, "pink" if x % 180 else "yellow")
    return out


def bubbly_text(x, y, words, size, colours):
    back = el("text", words, x=x, y=y + 6, font_family=FONT, font_weight="bold", font_size=size,
              text_anchor="middle", fill=c("ink"), stroke=c("ink"), stroke_width=size * 0.16,
              stroke_linejoin="round")
    spans = "".join(el("tspan", ch, fill=c(colours[i % len(colours)])) for i, ch in enumerate(words))
    front = el("text", spans, x=x, y=y, font_family=FONT, font_weight="bold", font_size=size,
               text_anchor="middle", xml_space="preserve", stroke=c("ink"), stroke_width=size * 0.1, stroke_linejoin="round",
               paint_order="stroke")
    shine = el("text", words, x=x - size * 0.03, y=y - size * 0.05, font_family=FONT, font_weight="bold",
               font_size=size, text_anchor="middle", fill=c("white"), fill_opacity=0.25)
    return back + front + shine


@image("menu", "title", 732, 202)
def title():
    out = bubbly_text(366, 136, "Jam Factory", 100,
                      ["red", "orange", "yellow", "white", "green", "blue", "purple", "pink", "red",
                       "orange", "yellow"])
    out += g(strawberry_shape(0.42), transform=at(48, 40, rot=-20))
    out += g(orange_shape(0.4), transform=at(686, 170, rot=15))
    return out


@image("menu", "btn_play", 248, 124)
def btn_play():
    tri = path(rounded_polygon([(40, 34), (84, 58), (40, 82)], 6), "white", DETAIL)
    return pill(248, 124, "green", "green_dark", "Play", 50, tri)


@image("menu", "btn_rate", 124, 124)
def btn_rate():
    return round_button("yellow", "yellow_dark", "", 124) + star(62, 62, 38, "white", None, line=DETAIL)


@image("menu", "btn_privacy", 192, 78)
def btn_privacy():
    return pill(192, 78, "purple", "purple", "Privacy", 30)


@image("menu", "notice_panel", 788, 496)
def notice_panel():
    out = rect(8, 14, 772, 474, "grey_dark", 40, 0, fill_opacity=0.3)
    out += rect(6, 6, 776, 476, "white", 40, 5)
    out += rect(22, 22, 744, 64, "purple_light", 28, 0)
    out += text(394, 68, "Your privacy", 38)
    body = ["We do not ask for your name or keep", "anything about you. The game may show",
            "ads and counts how often it is played.", "A grown-up can read more below."]
    for i, words in enumerate(body):
        out += text(394, 136 + i * 40, words, 27, "ink")
    return out


@image("menu", "btn_policy_link", 292, 68)
def btn_policy_link():
    return pill(292, 68, "blue", "blue_dark", "Read our privacy policy", 19)


@image("menu", "btn_close", 78, 78)
def btn_close():
    cross = "M-13,-13 L13,13 M13,-13 L-13,13"
    icon = el("path", d=cross, stroke=c("ink"), stroke_width=15, stroke_linecap="round")
    icon += el("path", d=cross, stroke=c("white"), stroke_width=9, stroke_linecap="round")
    return round_button("red", "red_dark", icon, 78)


def bar_cap(side):
    d = ("M34,4 L26,4 Q4,4 4,28 Q4,52 26,52 L34,52 Z" if side < 0 else
         "M0,4 L8,4 Q30,4 30,28 Q30,52 8,52 L0,52 Z")
    return path(d, "orange", LINE) + glint(17, 16, 5, 3, 0, 0.6)


image("menu", "bar_base_left", 34, 56)(lambda: bar_cap(-1))
image("menu", "bar_base_right", 34, 56)(lambda: bar_cap(1))
image("menu", "bar_frame", 562, 56)(lambda: rect(-4, 4, 570, 48, "orange", 0, LINE) +
                                    rect(-4, 9, 570, 38, "brown_dark", 0, 0) +
                                    rect(-4, 9, 570, 8, "ink", 0, 0, fill_opacity=0.3))
image("menu", "bar_fill", 562, 44, (0, 0.5))(lambda: rect(3, 5, 556, 34, "white", 17, 0) +
                                                  rect(14, 10, 534, 8, "white", 4, 0))


