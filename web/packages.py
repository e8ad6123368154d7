#!/usr/bin/env python3
"""Splits the game's files into what a first start downloads and what comes after.

    packages.py STAGE SITE SRC@/PATH...

Every file under each SRC goes to PATH in the game's file system. The files of the first
screens and the default designs are linked under STAGE (the page's own data package is
made from it); the rest goes into the packages the page fetches once the menu shows,
written into SITE:
  klondike-more.data  the other designs, the music, the trophy pictures
  klondike-cjk.data   the Chinese, Japanese and Korean font (fetched before the start
                      where the browser asks for one of those languages)
A package is "KLPK", the index's length (4 bytes, little-endian), the index (JSON:
{"files": [[path, size], ...]}) and the files' bytes in that order. A package whose
bytes did not change is left alone, so its date and compressed copy stay.
"""
import json
import os
import pathlib
import re
import shutil
import struct
import sys

# The first package's pictures are the default designs' (pack 0) and the catalogue-wide
# ones; everything a first screen does not show waits.
LATE = [
    ('klondike-cjk.data', re.compile(r'^/usr/share/fonts/truetype/wqy/')),
    ('klondike-more.data', re.compile(r'^/res/cards/pack_(?!0/)\d+/')),
    ('klondike-more.data', re.compile(r'^/res/sounds/music_loop\.')),
    ('klondike-more.data', re.compile(r'^/res/ui/trophies/')),
]
PACKAGES = ['klondike-more.data', 'klondike-cjk.data']


def files(mapping):
    for arg in mapping:
        src, _, dst = arg.rpartition('@')
        src = pathlib.Path(src)
        if src.is_file():
            yield src, dst
            continue
        if not src.is_dir():
            sys.exit(f'packages.py: {src} is neither a file nor a folder')
        for f in sorted(src.rglob('*')):
            if f.is_file():
                yield f, dst.rstrip('/') + '/' + f.relative_to(src).as_posix()


def package_of(path):
    for name, rule in LATE:
        if rule.search(path):
            return name
    return None


def link(src, dst):
    dst.parent.mkdir(parents=True, exist_ok=True)
    try:
        os.link(src, dst)
    except OSError:
        shutil.copy2(src, dst)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    stage, site = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    late = {name: [] for name in PACKAGES}
    first = []
    for src, path in files(sys.argv[3:]):
        name = package_of(path)
        if name:
            late[name].append((src, path))
        else:
            first.append((src, path))
    # STAGE.list names what the stage holds: the page's data package is made again only
    # when it changes.
    listing = ''.join(f'{p} {s.stat().st_size} {s.stat().st_mtime_ns}\n' for s, p in first)
    listed = pathlib.Path(str(stage) + '.list')
    if not stage.is_dir() or not listed.exists() or listed.read_text() != listing:
        shutil.rmtree(stage, ignore_errors=True)
        stage.mkdir(parents=True)
        for src, path in first:
            link(src, stage / path.lstrip('/'))
        listed.write_text(listing)
        print(f'packages.py: the first package: {len(first)} files')
    site.mkdir(parents=True, exist_ok=True)
    for name, entries in late.items():
        index = json.dumps({'files': [[p, s.stat().st_size] for s, p in entries]}, separators=(',', ':')).encode()
        body = b''.join([b'KLPK', struct.pack('<I', len(index)), index] + [s.read_bytes() for s, _ in entries])
        out = site / name
        if out.exists() and out.read_bytes() == body:
            continue
        out.write_bytes(body)
        print(f'packages.py: {name}: {len(entries)} files, {len(body) / 1e6:.2f} MB')


main()
