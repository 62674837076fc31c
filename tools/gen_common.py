"""What the content generators share: where they write and how a file is written.

Every generator writes under the game's resources/ by default. With QF_RESOURCES_OUT set to a
directory it writes there instead, with the same layout (Scenes/, Level/, Levels/, Dialog/, ...),
so a run can be compared with the committed files without touching them."""
import json
import os

RESOURCES = os.environ.get("QF_RESOURCES_OUT") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def out_path(rel):
    """The path of `rel` under the output root, its folder made if missing."""
    path = os.path.join(RESOURCES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def write_json(rel, data):
    """`data` as JSON (one-space indent, UTF-8 text as it is, a newline at the end)."""
    with open(out_path(rel), "w", encoding="utf-8", newline="\n") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def write_text(rel, text):
    with open(out_path(rel), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
