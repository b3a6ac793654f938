#!/usr/bin/env python3
"""Holds the source tree to the map in HACKING.md.

The map lists the code's floors from the top (shell/) down; the folders after
platform/ are pure: plain C++ that needs neither SDL nor the operating system. Checked:
  - an include never runs up a floor (tools/, tests/ and bench/ stand above them all);
  - SDL is included in platform/ only (and in the platform's tests and the benchmarks);
  - no code floor but platform/ includes a header of the operating system;
  - a file that tests the system (_WIN32, __linux__, ...) is one system's file:
    NamePosix.cpp, NameWindows.cpp, or a test of one of these;
  - platform/ holds only the SDL and system side: a file that includes SDL or a system
    header, another file of a module that does, the shared half of a module with a file
    per system, or a file built on such a module's header;
  - game/ reads no clock and draws no random number of its own: it is given both.
Prints every breach and exits 1 if there is one.
"""
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
OUTSIDE = ["tools", "tests", "bench"]  # above every floor; may include any of them

# Arrows that run up, each with its reason.
UPWARD_EXCEPTIONS = {}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SDL = re.compile(r"^SDL")
SYSTEM = re.compile(r"^(windows\.h|winsock2?\.h|shellapi\.h|shlobj\.h|mmsystem\.h|io\.h|direct\.h|"
                    r"unistd\.h|fcntl\.h|dirent\.h|pthread\.h|signal\.h|dlfcn\.h|sys/.*|X11/.*|"
                    r"emscripten.*)$")
OS_CONDITIONAL = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|WIN32|__linux__|__unix__|"
                            r"__APPLE__|__EMSCRIPTEN__|__MINGW32__|__MINGW64__|_MSC_VER|__CYGWIN__)\b", re.M)
PER_SYSTEM = re.compile(r"(Posix|Windows|Emscripten)(Test)?\.(cpp|h)$")
GAME_CLOCK_OR_CHANCE = re.compile(r"std::chrono|<chrono>|<ctime>|<random>|\btime\s*\(|\bclock\s*\(|"
                                  r"\brand\s*\(|\bsrand\s*\(|random_device|steady_clock|system_clock|"
                                  r"SDL_GetTicks")


def floors_from_map():
    text = open(os.path.join(ROOT, "HACKING.md"), encoding="utf-8").read()
    block = re.search(r"## Map\n```\n(.*?)```", text, re.S)
    if not block:
        sys.exit("HACKING.md has no map (## Map and a code block)")
    names = re.findall(r"^([a-z]+)/ ", block.group(1), re.M)
    floors = names[: names.index("tools")] if "tools" in names else names
    if "platform" not in floors:
        sys.exit("HACKING.md's map lists no platform/ floor")
    return floors


def sources(folder):
    for base, _, files in os.walk(os.path.join(ROOT, folder)):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(base, name)
                yield os.path.relpath(path, ROOT).replace(os.sep, "/")


def module_of(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return os.path.dirname(path) + "/" + re.sub(r"(Posix|Windows|Emscripten)$", "", stem)


def main():
    floors = floors_from_map()
    pure = floors[floors.index("platform") + 1:]
    breaches = []
    includes = {}
    for folder in floors + OUTSIDE:
        for path in sources(folder):
            text = open(os.path.join(ROOT, path), encoding="utf-8", errors="replace").read()
            includes[path] = (text, INCLUDE.findall(text))

    for path, (text, found) in includes.items():
        top = path.split("/")[0]
        in_platform = top == "platform" or path.startswith("tests/platform/")
        for kind, header in found:
            if SDL.match(header) and not (in_platform or top == "bench"):
                breaches.append(f"{path}: includes {header}: SDL is platform/'s")
            if kind == "<" and SYSTEM.match(header) and top in floors and top != "platform":
                breaches.append(f"{path}: includes {header}: the system is platform/'s")
            target = header.split("/")[0]
            if kind == '"' and top in floors and target in floors:
                if floors.index(target) < floors.index(top):
                    if UPWARD_EXCEPTIONS.get((path, target)) is None:
                        breaches.append(f"{path}: includes {header}: {target}/ is a floor above {top}/")
        if OS_CONDITIONAL.search(text) and not PER_SYSTEM.search(path):
            breaches.append(f"{path}: tests the system it is built for, but is no one system's file")
        if top == "game":
            for line_no, line in enumerate(text.splitlines(), 1):
                if GAME_CLOCK_OR_CHANCE.search(line.split("//")[0]):
                    breaches.append(f"{path}:{line_no}: game/ takes time and chance from its "
                                    f"services (IClock, TRandom), not from the system: {line.strip()}")

    # platform/: only the SDL and system side.
    platform = [p for p in includes if p.startswith("platform/")]
    modules = {}
    for path in platform:
        modules.setdefault(module_of(path), []).append(path)

    def own_side(path):
        return any(SDL.match(h) or (k == "<" and SYSTEM.match(h)) for k, h in includes[path][1])

    system_modules = set()
    for module, paths in modules.items():
        per_system = any(PER_SYSTEM.search(p) for p in paths)
        if per_system or any(own_side(p) for p in paths):
            system_modules.add(module)
    for module, paths in sorted(modules.items()):
        if module in system_modules:
            continue
        builds_on = [h for p in paths for k, h in includes[p][1]
                     if k == '"' and h.startswith("platform/") and module_of(h) in system_modules
                     and module_of(h) != module]
        if not builds_on:
            breaches.append(f"{', '.join(sorted(paths))}: needs neither SDL nor the system: "
                            f"not platform/'s (move it to one of {', '.join(p + '/' for p in pure)})")

    for breach in breaches:
        print(breach, file=sys.stderr)
    if breaches:
        print(f"{len(breaches)} breach(es) of HACKING.md's map", file=sys.stderr)
        return 1
    print(f"the tree keeps HACKING.md's map ({len(includes)} files, floors: {' '.join(floors)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
