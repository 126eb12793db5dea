"""Art of the select images."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403

# --- select --------------------------------------------------------------------------------------

@image("select", "bg_select", 1280, 720)
def bg_select():
    # A market stall in the orchard: the fruit wait on the table's top (from its back edge at
    # y = -0.45 to its front edge at y = -1.15), the baskets stand on the grass before it.
    back, front, apron, ground = 410, 489, 575, 560
    out = sky(1280, 720)
    out += sun(1120, 110, 56)
    out += cloud(300, 150, 1.0) + cloud(760, 120, 0.8)
    out += path("M-20,400 Q260,300 560,380 Q900,460 1300,330 L1300,740 L-20,740 Z", "green_light", 0)
    for x, y, s, fruit in ((130, 420, 1.0, "red"), (420, 440, 0.85, "orange"), (720, 430, 0.95, "red"),
                           (1000, 410, 0.9, "orange"), (1220, 440, 0.8, "red")):
        out += tree(x, y, s, fruit)
    out += path("M-20,440 Q640,390 1300,440 L1300,740 L-20,740 Z", "green", LINE)
    # The grass in front of the stall, where the baskets stand.
    out += rect(-10, ground, 1300, 180, "green", 0, LINE)
    out += path(f"M-10,{ground + 90} Q640,{ground + 70} 1290,{ground + 90} L1290,730 L-10,730 Z", "green_dark", 0,
                fill_opacity=0.25)
    for x, y, colour in ((40, 700, "pink"), (350, 706, "white"), (640, 702, "yellow"), (930, 708, "pink"),
                         (1245, 700, "white")):
        out += flower(x, y, colour)
    # The table: legs, the front apron of boards, and its top seen from a little above.
    for x in (24, 1230):
        out += rect(x, apron - 10, 26, 96, "brown_dark", 6)
    out += rect(-10, front, 1300, apron - front, "brown", 0, 5)
    for x in range(80, 1280, 160):
        out += line(x, front + 6, x, apron - 4, "brown_dark", DETAIL)
    out += rect(-10, back, 1300, front - back, "brown_light", 0, 5)
    for y in (back + 24, back + 50):
        out += line(-10, y, 1290, y, "brown", DETAIL, stroke_opacity=0.5)
    out += line(0, back + 10, 1280, back + 10, "white", 5, stroke_opacity=0.35)
    out += line(-10, front, 1290, front, "ink", 5)
    awning = ""
    for i, x in enumerate(range(-40, 1320, 80)):
        colour = "red" if i % 2 == 0 else "white"
        awning += path(f"M{x},-10 L{x + 80},-10 L{x + 80},46 Q{x + 40},84 {x},46 Z", colour)
    out += awning
    return out
