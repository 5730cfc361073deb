#!/usr/bin/env python3
"""Writes the factory recoil patterns data/DefaultData/ShootData_0.Shoot to
ShootData_3.Shoot. Run from the repository root.

Each gun: thirty bullets; per bullet a pull to the left or right, a pull
down (the muzzle climbs, so the pointer is drawn down) and the time to the
next shot. The pulls are strongest over the first bullets, then the spray
settles and wanders sideways."""
import json
import math

# (name, shot interval ms, first vertical pull, settled vertical pull,
#  bullets until settled, sideways wander amplitude, wander period)
GUNS = [
    ("rifle", 100, 14, 6, 8, 4, 11),
    ("smg", 70, 8, 3, 6, 3, 7),
    ("lmg", 90, 11, 7, 12, 5, 15),
    ("marksman", 180, 20, 16, 3, 1, 5),
]


def event(action, button, delay, kind):
    return {"Action": action, "Button": button, "Delay": delay, "Type": kind}


def pattern(interval, first, settled, ramp, wander, period):
    events = []
    for b in range(30):
        t = min(1.0, b / ramp)
        down = round(first + (settled - first) * t)
        side = round(wander * math.sin(2 * math.pi * b / period) * min(1.0, b / 4))
        x_dir = "down" if side < 0 else "up"  # "down": to the left
        events += [
            event("down", 1, 10, 1),
            event("up", 1, 0, 1),
            event(x_dir, abs(side), 5, 4),
            event("up", down, interval - 15, 5),  # "up": the pointer moves down
            event(x_dir, 0, 0, 4),
            event("up", 0, 0, 5),
        ]
    return {"Events": events, "Version": 64}


for gun, (name, *shape) in enumerate(GUNS):
    path = f"data/DefaultData/ShootData_{gun}.Shoot"
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(pattern(*shape), indent=3) + "\n")
