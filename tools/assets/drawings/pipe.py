"""Art of the pipe images."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403

# --- pipe ----------------------------------------------------------------------------------------

@image("pipe", "bg_pipe", 1280, 720)
def bg_pipe():
    floor = 652
    out = factory_wall(1280, 720, floor, "cream", "sky")
    out += window(80, 170, 150, 220) + window(1050, 170, 150, 220)
    truss = ""
    for x in range(0, 1280, 80):
        truss += f"M{x},120 L{x + 40},64 L{x + 80},120 "
    out += rect(-10, 52, 1300, 16, "yellow", 0, LINE)
    out += rect(-10, 116, 1300, 16, "yellow", 0, LINE)
    out += el("path", d=truss, fill="none", stroke=c("ink"), stroke_width=12, stroke_linejoin="round")
    out += el("path", d=truss, fill="none", stroke=c("yellow_dark"), stroke_width=6, stroke_linejoin="round")
    for x in (60, 1220):
        out += rect(x - 14, 130, 28, floor - 130, "yellow_dark", 4)
        out += line(x, 150, x, floor - 20, "yellow_light", 4, stroke_opacity=0.6)
    return out


PIPE_LINE = ("M58,75 L259,75 C330,75 346,116 394,146 C444,178 478,208 540,219 L654,236 "
             "C706,243 726,262 726,300")


@image("pipe", "pipe", 788, 360)
def pipe():
    inner, outer = 102, 114
    mask = el("mask", el("rect", x=0, y=0, width=788, height=360, fill="#FFFFFF") +
              el("path", d=PIPE_LINE, fill="none", stroke="#000", stroke_width=inner, stroke_linecap="butt",
                 stroke_linejoin="round"), id="ring", maskUnits="userSpaceOnUse", x=0, y=0, width=788, height=360)
    out = el("defs", mask)
    out += el("path", d=PIPE_LINE, fill="none", stroke=c("blue_light"), stroke_width=inner,
              stroke_linejoin="round", stroke_opacity=0.45)
    out += el("path", d=PIPE_LINE, fill="none", stroke=c("white"), stroke_width=inner * 0.5,
              stroke_linejoin="round", stroke_opacity=0.2)
    out += el("path", d=PIPE_LINE, fill="none", stroke=c("ink"), stroke_width=outer, stroke_linejoin="round",
              mask="url(#ring)")
    shine = "M70,44 L255,44 C320,44 348,84 400,116"
    out += el("path", d=shine, fill="none", stroke=c("white"), stroke_width=10, stroke_linecap="round",
              stroke_opacity=0.7)
    out += el("path", d="M560,196 L650,208 C724,216 756,244 756,280", fill="none", stroke=c("white"),
              stroke_width=8, stroke_linecap="round", stroke_opacity=0.6)
    out += path("M6,8 L60,40 L60,110 L6,142 Q2,75 6,8 Z", "grey", LINE)
    out += path("M14,24 L48,44", "none", 6, stroke=c("grey_light"))
    out += rect(240, 12, 24, 126, "grey", 8)
    out += rect(670, 290, 112, 26, "grey", 8)
    out += line(684, 299, 768, 299, "grey_light", 4)
    return out


@image("pipe", "pipe_lever", 56, 158, (0.5, 0.1))
def pipe_lever():
    out = tube("M28,142 L28,34", "grey", 10, shine="grey_light")
    out += circle(28, 142, 12, "grey_dark", LINE)
    out += circle(28, 142, 4, "grey_light", 0)
    out += circle(28, 28, 24, "red", LINE)
    out += glint(20, 20, 7, 4, -40, 0.6)
    return out


