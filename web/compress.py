#!/usr/bin/env python3
"""Writes a gzip copy beside each of the page's files that compresses: the servers send it
to a browser that takes gzip, so a first start downloads the smaller one."""
import gzip
import pathlib
import sys

site = pathlib.Path(sys.argv[1])
for f in sorted(site.iterdir()):
    if f.suffix not in ('.html', '.js', '.wasm', '.data', '.webmanifest'):
        continue
    gz = f.with_name(f.name + '.gz')
    if gz.exists() and gz.stat().st_mtime >= f.stat().st_mtime:
        continue
    data = f.read_bytes()
    packed = gzip.compress(data, compresslevel=9, mtime=0)
    # A copy that saves little is not worth a second file.
    if len(packed) < 0.95 * len(data):
        gz.write_bytes(packed)
    elif gz.exists():
        gz.unlink()
