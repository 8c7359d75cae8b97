#!/usr/bin/env python3
"""Writes the ragdoll templates of assets/templates/ragdolls/ from a few body measures.

Each figure is a root entity (the carrying body: one box standing for the whole figure, the
animation player, the look and the controller) with ten limbs as its direct children. The
limbs sit flat under the root, each at its own centre, so that a limb body never has another
limb body above it; the clips move every limb about its joint's pivot by keying both place and
turn. Run it after changing a measure and commit the JSON it writes.
"""
import json
import math
import os

LOOKS = ["materials/dude_skin.json", "materials/dude_blue.json",
         "materials/dude_red.json", "materials/dude_green.json"]


def rot_z(v, deg):
    a = math.radians(deg)
    return [v[0] * math.cos(a) - v[1] * math.sin(a), v[0] * math.sin(a) + v[1] * math.cos(a), v[2]]


def rot_x(v, deg):
    a = math.radians(deg)
    return [v[0], v[1] * math.cos(a) - v[2] * math.sin(a), v[1] * math.sin(a) + v[2] * math.cos(a)]


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def r3(v):
    return [round(x, 4) for x in v]


def figure(name, height, width, mass, carrier_mass):
    h, w = height, width
    # name: (centre, radius, length end to end (0 = sphere), mass share, joint)
    limbs = {
        "Pelvis": ([0, 0.98 * h, 0], 0.15 * w, 0.35 * h, 0.17, None),
        "Chest": ([0, 1.33 * h, 0], 0.17 * w, 0.45 * h, 0.2,
                  ("hinge", "Pelvis", [0, 1.13 * h, 0], [1, 0, 0], (-30, 60))),
        "Head": ([0, 1.68 * h, 0], 0.11 * h, 0, 0.08,
                 ("cone", "Chest", [0, 1.57 * h, 0], [0, 1, 0], (40, 40, 45))),
    }
    for side, sx in (("L", -1), ("R", 1)):
        ax = sx * (0.17 * w + 0.08 * h)
        lx = sx * 0.1 * w
        limbs["ArmUpper" + side] = ([ax, 1.35 * h, 0], 0.055 * w, 0.34 * h, 0.055,
                                    ("cone", "Chest", [ax, 1.52 * h, 0], [0, -1, 0], (80, 80, 30)))
        limbs["ArmLower" + side] = ([ax, 1.03 * h, 0], 0.05 * w, 0.32 * h, 0.045,
                                    ("hinge", "ArmUpper" + side, [ax, 1.19 * h, 0], [1, 0, 0], (-140, 0)))
        limbs["LegUpper" + side] = ([lx, 0.6 * h, 0], 0.075 * w, 0.46 * h, 0.105,
                                    ("cone", "Pelvis", [lx, 0.83 * h, 0], [0, -1, 0], (45, 45, 15)))
        limbs["LegLower" + side] = ([lx, 0.21 * h, 0], 0.06 * w, 0.42 * h, 0.065,
                                    ("hinge", "LegUpper" + side, [lx, 0.40 * h, 0], [1, 0, 0], (0, 140)))
    order = ["Pelvis", "Chest", "Head", "ArmUpperL", "ArmLowerL", "ArmUpperR", "ArmLowerR",
             "LegUpperL", "LegLowerL", "LegUpperR", "LegLowerR"]

    children = []
    for n in order:
        centre, radius, length, share, joint = limbs[n]
        comps = [{"type": "RigidBody", "mass": round(mass * share, 3), "isKinematic": True,
                  "drag": 0.1, "angularDrag": 1.5}]
        if length == 0:
            comps.append({"type": "SphereCollider", "radius": round(radius, 4), "enabled": False,
                          "friction": 0.8})
            comps.append({"type": "Limb", "shape": "sphere", "size": r3([2 * radius] * 3)})
        else:
            comps.append({"type": "CapsuleCollider", "radius": round(radius, 4),
                          "height": round(length, 4), "enabled": False, "friction": 0.8})
            comps.append({"type": "Limb", "shape": "capsule",
                          "size": r3([2 * radius, length / 2, 2 * radius])})
        if joint:
            kind, parent, pivot, axis, lim = joint
            j = {"type": "HingeJoint" if kind == "hinge" else "ConeTwistJoint",
                 "connectedBody": parent, "anchor": r3(sub(pivot, centre)), "axis": axis}
            if kind == "hinge":
                j.update({"useLimits": True, "min": lim[0], "max": lim[1]})
            else:
                j.update({"swingSpan1": lim[0], "swingSpan2": lim[1], "twistSpan": lim[2]})
            comps.append(j)
        children.append({"id": n, "name": n, "tag": "dude", "layer": "Ragdoll",
                         "transform": {"position": r3(centre)}, "components": comps})
    children.append({"id": "com", "name": "CenterOfMass", "tag": "dude",
                     "transform": {"position": [0, round(0.3 * h, 4), 0]}})

    def pose(name, deg_z=0.0, deg_x=0.0, pivot=None, extra=None):
        """Place and turn of a limb turned about a pivot (and then about a second one)."""
        centre = limbs[name][0]
        p, rz, rx = centre, deg_z, deg_x
        if pivot is not None:
            p = add(pivot, rot_x(rot_z(sub(centre, pivot), deg_z), deg_x))
        if extra is not None:
            ez, epivot, ep = extra
            p = add(ep, rot_z(sub(p, epivot), ez))
            rz += ez
        return p, [rx, 0, rz]

    def key(t, name, **kw):
        p, r = pose(name, **kw)
        return {"t": t, "position": r3(p), "rotation": r3(r)}

    def shoulder(side):
        return limbs["ArmUpper" + side][4][2]

    def elbow(side):
        return limbs["ArmLower" + side][4][2]

    idle_tracks = []
    for side, s in (("L", -1), ("R", 1)):
        sh = shoulder(side)
        idle_tracks.append({"path": "ArmUpper" + side, "keys": [
            key(0, "ArmUpper" + side, deg_z=s * 4, pivot=sh),
            key(1.5, "ArmUpper" + side, deg_z=s * 9, pivot=sh),
            key(3, "ArmUpper" + side, deg_z=s * 4, pivot=sh)]})
        idle_tracks.append({"path": "ArmLower" + side, "keys": [
            key(0, "ArmLower" + side, deg_z=s * 4, pivot=sh),
            key(1.5, "ArmLower" + side, deg_z=s * 9, pivot=sh),
            key(3, "ArmLower" + side, deg_z=s * 4, pivot=sh)]})
    neck = limbs["Head"][4][2]
    idle_tracks.append({"path": "Head", "keys": [
        key(0, "Head", deg_x=0, pivot=neck), key(1.5, "Head", deg_x=6, pivot=neck),
        key(3, "Head", deg_x=0, pivot=neck)]})

    # The wave: the right arm goes up beside the head and the forearm swings from the elbow.
    sh, el = shoulder("R"), elbow("R")
    up = 150
    wave_upper, wave_lower = [], []
    for t, lower in ((0, 0), (0.5, 0), (0.8, 25), (1.1, -10), (1.4, 25), (1.7, 0), (2.2, None)):
        if lower is None:
            wave_upper.append(key(t, "ArmUpperR", deg_z=4, pivot=sh))
            wave_lower.append(key(t, "ArmLowerR", deg_z=4, pivot=sh))
            continue
        a = up if t > 0 else 4
        wave_upper.append(key(t, "ArmUpperR", deg_z=a, pivot=sh))
        if t == 0:
            wave_lower.append(key(t, "ArmLowerR", deg_z=a, pivot=sh))
        else:
            wave_lower.append(key(t, "ArmLowerR", deg_z=lower, pivot=el, extra=(up, sh, sh)))
    clips = [{"name": "idle", "loop": True, "tracks": idle_tracks},
             {"name": "wave", "trigger": "start_Action",
              "tracks": [{"path": "ArmUpperR", "keys": wave_upper},
                         {"path": "ArmLowerR", "keys": wave_lower}]}]

    shoulders = 2 * abs(limbs["ArmUpperR"][0][0]) + 2 * limbs["ArmUpperR"][1]
    root = {
        "name": name, "tag": "dude", "layer": "Ragdoll",
        "components": [
            {"type": "RigidBody", "mass": carrier_mass, "angularDrag": 0.5},
            {"type": "BoxCollider", "center": [0, round(0.9 * h, 4), 0],
             "size": r3([shoulders, 1.8 * h, 0.34 * w]), "friction": 0.8},
            {"type": "Setter_centerOfMass", "gObj_point_centerOfMass": "com"},
            {"type": "Animator", "idleClip": "idle", "clips": clips},
            {"type": "SkinnedMeshRenderer", "material": LOOKS[0]},
            {"type": "dudeConfig", "dudeMats": LOOKS, "meshR": "root"},
            {"type": "dude02_controller", "dudeParts": order, "dudeCols": order,
             "rb_for_Velocity_inherit": "Chest",
             # Three times the carrier's speed on one limb tears the joints apart at tap and
             # blast speeds; half again keeps a thrown figure in one piece.
             "rb_for_Velocity_multiplier": 1.5},
            {"type": "obj_rates"},
            {"type": "AudioSource"},
            {"type": "Sound_spawn_items", "audClip": "sounds/spawn_pop.wav"},
        ],
        "children": children,
    }
    root["id"] = "root"
    return root


FIGURES = {
    # file: (name, height factor, width factor, limb mass total, carrying body mass)
    "dude.json": ("Dude", 1.0, 1.0, 8.4, 8.0),
    "kid.json": ("Kid", 0.62, 0.7, 2.6, 5.0),
    "bruiser.json": ("Bruiser", 1.06, 1.4, 14.0, 10.0),
}

if __name__ == "__main__":
    out = os.path.join(os.path.dirname(__file__), "..", "assets", "templates", "ragdolls")
    for file, (name, h, w, m, cm) in FIGURES.items():
        with open(os.path.join(out, file), "w") as f:
            json.dump(figure(name, h, w, m, cm), f, indent=1, ensure_ascii=False)
            f.write("\n")
