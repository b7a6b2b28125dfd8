#!/usr/bin/env python3
"""Assembles the private runtime that travels with the programs.

    bundle.py --config CONFIG.json

The configuration (written by CMake) names the runtime folder, the baseline
list, and per part of the product the programs, Qt plugins and data files it
needs. The script copies the shared libraries those need beyond the
baseline into RUNTIME/lib (stripped of debug information, RUNPATH $ORIGIN),
the plugins into RUNTIME/plugins, the data files where the configuration says,
and writes one pack per kind of screensaver: every file of the kind's runtime
as its own zstd frame, compressed once here so that building an installer only
copies the frames (see iscc/runtimepack.h for the layout). Parts that only
some savers need (FluidSynth and the sound font, for MIDI music) get packs of
their own ("extras"), which the compiler adds to a saver that uses them.

Files are copied and compressed again only when their source changed.
"""

import contextlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

PACK_MAGIC = b"GDRTPACK"


def read_baseline(path):
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            soname, _, part = line.partition(" ")
            names[soname] = part.strip()
    return names


def needed(path):
    out = subprocess.run(["readelf", "-d", "-W", path], check=True, capture_output=True, text=True).stdout
    result = []
    for line in out.splitlines():
        if "(NEEDED)" in line and "[" in line:
            result.append(line[line.index("[") + 1:line.index("]")])
    return result


def resolve(path):
    """soname -> file, as this machine's loader finds them for path."""
    env = dict(os.environ)
    env.pop("LD_LIBRARY_PATH", None)
    out = subprocess.run(["ldd", path], check=True, capture_output=True, text=True, env=env).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[1] == "=>":
            if parts[2] == "not":
                raise SystemExit(f"bundle: {path} needs {parts[0]}, which this machine does not have")
            found[parts[0]] = parts[2]
    return found


def closure(objects, baseline, resolved_cache):
    """Libraries the objects need beyond the baseline, and the baseline ones they use."""
    libs = {}
    uses = set()
    todo = list(objects)
    seen = set()
    while todo:
        obj = todo.pop()
        if obj in seen:
            continue
        seen.add(obj)
        if obj not in resolved_cache:
            resolved_cache[obj] = resolve(obj)
        where = resolved_cache[obj]
        for soname in needed(obj):
            if soname in baseline:
                uses.add(soname)
                continue
            path = libs.get(soname) or where.get(soname)
            if not path:
                # Found through a library that is not ours (its own RUNPATH): ask the loader about it.
                raise SystemExit(f"bundle: cannot tell where {soname} (needed by {obj}) comes from")
            if soname not in libs:
                libs[soname] = path
                todo.append(path)
    return libs, uses


def temporary_name(path):
    """A name beside path that no other build running at the same time uses."""
    fd, part = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".part-" + os.path.basename(path) + ".")
    os.close(fd)
    return part


@contextlib.contextmanager
def replacing(path, mode, **options):
    """A file open for writing under a temporary name, put in place of path
    when the block ends without an error, else removed."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    part = temporary_name(path)
    try:
        with open(part, mode, **options) as f:
            yield f
        os.chmod(part, 0o644)
        os.replace(part, path)
    finally:
        if os.path.exists(part):
            os.unlink(part)


def newer(source, dest):
    try:
        return os.stat(source).st_mtime_ns != os.stat(dest).st_mtime_ns or os.stat(source).st_size == 0
    except FileNotFoundError:
        return True


def install_file(source, dest, rpath=None, strip=False, mode=None):
    """Copies source to dest (stripped, with the given RUNPATH) when it changed."""
    if not newer(source, dest):
        return
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    fd, part = tempfile.mkstemp(dir=os.path.dirname(dest), prefix=".part-")
    os.close(fd)
    shutil.copyfile(source, part)
    if strip:
        subprocess.run(["strip", "--strip-debug", part], check=True)
    if rpath is not None:
        subprocess.run(["patchelf", "--set-rpath", rpath, part], check=True)
    st = os.stat(source)
    os.chmod(part, mode if mode is not None else (0o755 if st.st_mode & 0o111 else 0o644))
    os.utime(part, ns=(st.st_atime_ns, st.st_mtime_ns))
    os.replace(part, dest)


def compressed_frame(source, cache, level):
    """The file as one zstd frame (content size and checksum), cached by name, size and time."""
    st = os.stat(source)
    key = os.path.join(cache, source.lstrip("/").replace("/", "%") + f".{st.st_size}.{st.st_mtime_ns}.{level}.zst")
    if not os.path.exists(key):
        os.makedirs(cache, exist_ok=True)
        part = temporary_name(key)
        try:
            subprocess.run(["zstd", "-q", "-f", "-T0", f"-{level}", "--long=27", "--check", source, "-o", part],
                           check=True)
            os.replace(part, key)
        finally:
            if os.path.exists(part):
                os.unlink(part)
    return key


def write_pack(path, entries, cache, level, used_frames):
    """entries: [(path in the payload below the DataFolder, file on disk)]."""
    index = []
    offset = 0
    frames = []
    for rel, source in sorted(entries):
        frame = compressed_frame(source, cache, level)
        used_frames.add(frame)
        size = os.path.getsize(frame)
        index.append({"path": rel, "size": os.path.getsize(source), "offset": offset,
                      "compressedSize": size, "executable": bool(os.stat(source).st_mode & 0o111)})
        frames.append(frame)
        offset += size
    data = json.dumps({"format": 1, "files": index}, separators=(",", ":")).encode("utf-8")
    with replacing(path, "wb") as out:
        for frame in frames:
            with open(frame, "rb") as f:
                shutil.copyfileobj(f, out, 1 << 20)
        out.write(data)
        out.write(struct.pack("<Q", len(data)))
        out.write(PACK_MAGIC)


def write_text(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with replacing(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 3 or sys.argv[1] != "--config":
        raise SystemExit(__doc__)
    with open(sys.argv[2], encoding="utf-8") as f:
        config = json.load(f)
    runtime = config["runtime"]
    baseline = read_baseline(config["baseline"])
    level = int(config.get("level", 19))
    cache = config["cache"]
    resolved_cache = {}

    # Every file of the runtime, by its path below the runtime folder, and
    # which parts of the product need it.
    files = {}          # rel -> source
    rpaths = {}         # rel -> RUNPATH
    parts_of = {}       # rel -> set of parts
    uses_of = {}        # part -> baseline sonames used

    def add(rel, source, part, rpath=None):
        files[rel] = source
        if rpath is not None:
            rpaths[rel] = rpath
        parts_of.setdefault(rel, set()).add(part)

    for part, contents in config["parts"].items():
        objects = list(contents.get("programs", []))
        plugin_files = []
        for plugin in contents.get("plugins", []):
            source = os.path.join(config["qtPlugins"], plugin)
            plugin_files.append((plugin, source))
            objects.append(source)
        # Programs and plugins that the runtime carries itself (not placed by the build).
        for rel, source in contents.get("executables", {}).items():
            objects.append(source)
        # Libraries the programs open at run time (dlopen), so no NEEDED entry names them.
        for soname, source in contents.get("libraries", {}).items():
            add("lib/" + soname, source, part, "$ORIGIN")
            objects.append(source)
        libs, uses = closure(objects, baseline, resolved_cache)
        uses_of[part] = uses
        for soname, source in libs.items():
            add("lib/" + soname, source, part, "$ORIGIN")
        for plugin, source in plugin_files:
            depth = plugin.count("/") + 1
            add("plugins/" + plugin, source, part, "$ORIGIN/" + "/".join([".."] * depth) + "/lib")
        for rel, source in contents.get("executables", {}).items():
            depth = rel.count("/")
            add(rel, source, part, "$ORIGIN/" + "/".join([".."] * depth) + "/lib")
        for rel, source in contents.get("data", {}).items():
            if os.path.isdir(source):
                for root, _, names in os.walk(source):
                    for name in names:
                        full = os.path.join(root, name)
                        add(os.path.join(rel, os.path.relpath(full, source)), full, part)
            else:
                add(rel, source, part)

    for rel, source in files.items():
        elf = rel in rpaths
        install_file(source, os.path.join(runtime, rel), rpath=rpaths.get(rel), strip=elf)

    # What was bundled by an earlier configuration and is not any more goes.
    wanted = set(files) | {"glimmerdeck-runtime.txt", "needs.txt", "setup-files.txt"}
    for extra in config.get("keep", []):
        wanted.add(extra)
    for root, dirs, names in os.walk(runtime, topdown=False):
        for name in names:
            rel = os.path.relpath(os.path.join(root, name), runtime)
            if rel not in wanted and not name.startswith(".part-"):
                os.unlink(os.path.join(root, name))
        if root != runtime and not os.listdir(root):
            os.rmdir(root)

    write_text(os.path.join(runtime, "glimmerdeck-runtime.txt"),
               "Glimmerdeck's private runtime " + config["version"] + "\n")

    # The installer's first stage copies these to run the installer itself.
    # The marker tells the installer program that it runs from a runtime.
    setup_files = sorted([rel for rel, parts in parts_of.items() if "setup" in parts] + ["glimmerdeck-runtime.txt"])
    write_text(os.path.join(runtime, "setup-files.txt"), "".join(f + "\n" for f in setup_files))

    def needs_text(parts):
        needs = sorted(set().union(*(uses_of[p] for p in parts)))
        return "".join(f"{soname}\t{baseline[soname]}\n" for soname in needs
                       if baseline[soname] not in ("glibc", "C++ runtime"))

    used_frames = set()
    for kind, kind_parts in config["kinds"].items():
        kind_parts = set(kind_parts)
        rels = sorted(rel for rel, parts in parts_of.items() if parts & kind_parts)
        needs_file = os.path.join(config["cache"], "needs-" + kind + ".txt")
        write_text(needs_file, needs_text(kind_parts))
        entries = [("runtime/" + rel, os.path.join(runtime, rel)) for rel in rels]
        entries += [("runtime/needs.txt", needs_file),
                    ("runtime/setup-files.txt", os.path.join(runtime, "setup-files.txt")),
                    ("runtime/glimmerdeck-runtime.txt", os.path.join(runtime, "glimmerdeck-runtime.txt"))]
        write_pack(os.path.join(config["packs"], kind + ".gdpack"), entries,
                   os.path.join(cache, "frames"), level, used_frames)
    # An extra pack holds everything its parts need, also what a kind's pack
    # already has (the compiler adds only what the saver lacks), and the
    # desktop libraries it uses as runtime/needs-NAME.txt, which the
    # installer checks with needs.txt.
    for extra, extra_parts in config.get("extras", {}).items():
        extra_parts = set(extra_parts)
        rels = sorted(rel for rel, parts in parts_of.items() if parts & extra_parts)
        needs_file = os.path.join(config["cache"], "extra-needs-" + extra + ".txt")
        write_text(needs_file, needs_text(extra_parts))
        entries = [("runtime/" + rel, os.path.join(runtime, rel)) for rel in rels]
        entries.append((f"runtime/needs-{extra}.txt", needs_file))
        write_pack(os.path.join(config["packs"], extra + ".gdpack"), entries,
                   os.path.join(cache, "frames"), level, used_frames)
    # Frames of files that changed since are not needed any more (a frame
    # another build is writing right now still has its temporary name).
    frames = os.path.join(cache, "frames")
    for name in os.listdir(frames):
        if os.path.join(frames, name) not in used_frames and not name.startswith(".part-"):
            os.unlink(os.path.join(frames, name))

    all_needs = sorted(set().union(*uses_of.values()))
    write_text(os.path.join(runtime, "needs.txt"),
               "".join(f"{s}\t{baseline[s]}\n" for s in all_needs if baseline[s] not in ("glibc", "C++ runtime")))


if __name__ == "__main__":
    main()
