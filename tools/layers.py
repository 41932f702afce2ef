#!/usr/bin/env python3
"""Checks that every #include points down the layers, or sideways within one.

The layers, lowest first: engine < kit < rules < frontend < app; the sound synthesis sits beside
the engine and uses nothing of ours but the engine's header-only hash. A layer's tests (tests/<its
folder>) may include what the layer itself may, and the test helpers of those layers; the helpers
at the top of tests/ are for every layer and include nothing of ours.

    python3 tools/layers.py          # every file under src/ and tests/

Prints one line per include that points up a layer (the file, the line, the two layers) and
exits 1 when there is one, 0 otherwise.
"""
import os
import re
import sys

# The one table of the layers: its source folders, its tests' folder, the layers it may use. The
# CMake libraries link the same way (CMakeLists.txt); this is what holds the includes to it.
LAYERS = {
    "engine": (["src/platform/engine"], "tests/engine", []),
    "synth": (["src/frontend/synth"], "tests/synth", []),
    "kit": (["src/platform/kit"], "tests/kit", ["engine"]),
    "rules": (["src/rules"], "tests/rules", ["engine", "kit"]),
    "frontend": (["src/frontend/sdl", "src/frontend/web"], "tests/frontend", ["engine", "kit", "rules", "synth"]),
    "app": (["src/app"], "tests/e2e", ["engine", "kit", "rules", "synth", "frontend"]),
}
# Single files a layer may use from a layer it otherwise may not: they include nothing of ours.
ALSO = {"synth": ["src/platform/engine/hash.h"]}
# Outside libraries only some layers may include: the window's library stays in the window.
OUTSIDE = {"SDL": (re.compile(r"^SDL2?([/_.]|$)"), ["frontend", "app"])}
# A layer that is standard C++ only: its angle includes are the standard library's headers (and
# its tests', the test library's too).
STANDARD_ONLY = ["synth"]
STANDARD_HEADER = re.compile(r"^[a-z_]+$")
TEST_LIBRARY = re.compile(r"^(gtest|gmock)/")
# Every layer's tests may use these; they include nothing of ours.
TEST_SUPPORT = "tests"

SOURCE_ROOTS = ["src", "tests"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SUFFIXES = (".h", ".hpp", ".cpp", ".inc")


def layer_of(path):
    """(layer, is_test) of a file, or (None, is_test) for one outside every layer."""
    for name, (folders, tests, _) in LAYERS.items():
        if path.startswith(tests + "/"):
            return name, True
        if any(path.startswith(f + "/") for f in folders):
            return name, False
    return None, path.startswith("tests/")


def resolve(path, quoted, name):
    """The repository path an include names, or None for an outside header."""
    # As the compiler looks: the file's own folder, then the tests' folder (tests only), then src/.
    candidates = [os.path.join(os.path.dirname(path), name)] if quoted else []
    candidates += [os.path.join(root, name) for root in (["tests", "src"] if path.startswith("tests/") else ["src"])]
    for c in candidates:
        c = os.path.normpath(c)
        if os.path.isfile(c):
            return c
    return None


def allowed(layer, is_test, target):
    """Whether a file of `layer` (its tests when is_test) may include the repository file `target`."""
    target_layer, target_is_test = layer_of(target)
    uses = [layer] + LAYERS[layer][2]
    if target_is_test:
        if not is_test:
            return False
        if target_layer is None:
            return os.path.dirname(target) == TEST_SUPPORT
        return target_layer in uses
    if target in ALSO.get(layer, []):
        return True
    return target_layer in uses


def describe(layer, is_test):
    if not is_test:
        return f"the {layer}"
    return f"the {layer}' tests" if layer.endswith("s") else f"the {layer}'s tests"


def uses_of(layer):
    names = [f"the {n}" for n in [layer] + LAYERS[layer][2]]
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def check_file(path, as_layer=True):
    layer, is_test = layer_of(path) if as_layer else (None, False)
    problems = []
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        quoted, name = m.group(1) == '"', m.group(2)
        closing = '"' if quoted else ">"
        where = f"{path}:{number}: #include {m.group(1)}{name}{closing}"
        target = resolve(path, quoted, name)
        if target is None:
            for library, (pattern, users) in OUTSIDE.items():
                if pattern.match(name) and layer not in users:
                    problems.append(f"{where}: {describe(layer, is_test)} may not include {library}, which is for "
                                    + " and ".join(f"the {u}" for u in users))
            if (layer in STANDARD_ONLY and not quoted and not STANDARD_HEADER.match(name)
                    and not (is_test and TEST_LIBRARY.match(name))):
                problems.append(f"{where}: {describe(layer, is_test)} may not include an outside library: "
                                f"the {layer} may use only the standard library")
            continue
        if layer is None:
            # The helpers every layer's tests share, and the single files of ALSO: nothing of any layer.
            target_layer, target_is_test = layer_of(target)
            if target_layer and is_test:
                problems.append(f"{where}: the helpers of every layer's tests may not include "
                                f"{describe(target_layer, target_is_test)}")
            elif target_layer:
                problems.append(f"{where}: another layer uses this file alone (ALSO), so it may include nothing of ours")
            continue
        if not allowed(layer, is_test, target):
            target_layer, target_is_test = layer_of(target)
            what = describe(target_layer, target_is_test) if target_layer else "a source file"
            if not is_test and target_is_test:
                what = "the tests"
            problems.append(f"{where}: {describe(layer, is_test)} may not include {what}: "
                            f"the {layer} may use only {uses_of(layer)}")
    return problems


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    os.chdir(root)
    files = []
    for top in SOURCE_ROOTS:
        for folder, _, names in os.walk(top):
            files += [os.path.join(folder, n) for n in names if n.endswith(SUFFIXES)]
    problems = []
    for path in sorted(files):
        layer, is_test = layer_of(path)
        if layer is None and not is_test:
            problems.append(f"{path}: is in no layer; give its folder a row in tools/layers.py")
            continue
        problems += check_file(path)
    # A single file another layer may use must stay free of its own layer's other files.
    for path in sorted({p for paths in ALSO.values() for p in paths}):
        problems += check_file(path, as_layer=False)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"layers: {len(problems)} include(s) point up a layer", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
