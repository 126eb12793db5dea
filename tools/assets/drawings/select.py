"""Art of the select images."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403

# --- select --------------------------------------------------------------------------------------

@image("select", "bg_select", 1280, 720)
def bg_select():
    top = 495
    out = sky(1280, 720)
    out += sun(1120, 110, 56)
    out += cloud(300, 150, 1.0) + cloud(760, 120, 0.8)
    out += path("M-20,400 Q260,300 560,380 Q900,460 1300,330 L1300,740 L-20,740 Z", "green_light", 0)
    for x, y, s, fruit in ((130, 420, 1.0, "red"), (420, 440, 0.85, "orange"), (720, 430, 0.95, "red"),
                           (1000, 410, 0.9, "orange"), (1220, 440, 0.8, "red")):
        out += tree(x, y, s, fruit)
    out += path("M-20,440 Q640,390 1300,440 L1300,740 L-20,740 Z", "green", LINE)
    out += rect(-10, top, 1300, 34, "brown_light", 0, 5)
    out += rect(-10, top + 34, 1300, 200, "brown", 0, 5)
    for x in range(80, 1280, 160):
        out += line(x, top + 40, x, 720, "brown_dark", DETAIL)
    out += line(0, top + 12, 1280, top + 12, "white", 5, stroke_opacity=0.35)
    awning = ""
    for i, x in enumerate(range(-40, 1320, 80)):
        colour = "red" if i % 2 == 0 else "white"
        awning += path(f"M{x},-10 L{x + 80},-10 L{x + 80},46 Q{x + 40},84 {x},46 Z", colour)
    out += awning
    return out


