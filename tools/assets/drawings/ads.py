"""Art of the advert stand-ins: the top banner, the full-screen card and its close button, in the
game's own look (rounded panels, palette colours, the house font)."""
from artkit import *  # noqa: F401,F403
from drawings.common import round_button

# The banner covers the top tenth of the view (engine::kTopStripHeight): 1280x72 at 1280x720.
@image("ads", "ad_banner", 1280, 72)
def ad_banner():
    out = rect(0, 0, 1280, 72, "sky_light", 0, 0)
    out += rect(8, 6, 1264, 58, "cream", 22, LINE)
    out += rect(130, 12, 300, 12, "white", 6, 0, fill_opacity=0.6)
    out += rect(30, 18, 84, 36, "purple", 12, DETAIL)
    out += text(72, 44, "AD", 24, "white")
    for x in (240, 1040):
        out += star(x, 36, 16, "yellow", True)
    out += text(640, 48, "Advert", 34)
    return out


# The card's panel: the stand-in of a full-screen advert, 76 % by 72 % of the view.
@image("ads", "ad_card", 972, 518)
def ad_card():
    out = rect(8, 14, 956, 496, "yellow_dark", 40, LINE)
    out += rect(8, 8, 956, 492, "yellow", 40, LINE)
    out += rect(40, 30, 420, 26, "white", 13, 0, fill_opacity=0.4)
    out += rect(56, 70, 860, 400, "cream", 30, DETAIL)
    for x, y, r in ((170, 170, 34), (810, 160, 28), (200, 380, 24), (790, 370, 36)):
        out += star(x, y, r, "yellow", True, "yellow_dark")
    out += text(486, 290, "Advert", 96)
    out += rect(396, 330, 180, 44, "purple", 22, DETAIL)
    out += text(486, 362, "AD", 28, "white")
    return out


def close_icon():
    cross = "M-16,-16 L16,16 M16,-16 L-16,16"
    return el("path", d=cross, fill="none", stroke=c("ink"), stroke_width=17, stroke_linecap="round") + \
        el("path", d=cross, fill="none", stroke=c("white"), stroke_width=9, stroke_linecap="round")


def count_icon(seconds):
    return text(0, 19, str(seconds), 54, "white", stroke=c("ink"), stroke_width=8, stroke_linejoin="round",
                paint_order="stroke")


# The close button: red with an X once the card can be closed, grey with the seconds left before.
image("ads", "ad_close", 96, 96)(lambda: round_button("red", "red_dark", close_icon(), 96))
for _s in range(1, 6):
    image("ads", f"ad_close_{_s}", 96, 96)(lambda s=_s: round_button("grey", "grey_dark", count_icon(s), 96))
