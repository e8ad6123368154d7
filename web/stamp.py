#!/usr/bin/env python3
"""Writes the game's version into the page's service worker: a hash of the files it keeps."""
import hashlib
import pathlib
import re
import sys

site = pathlib.Path(sys.argv[1])
sw = site / 'sw.js'
text = sw.read_text()
files = re.search(r"const FILES = \[(.*?)\];", text, re.S).group(1)
h = hashlib.sha256()
for name in re.findall(r"'([^']+)'", files):
    path = site / (name if name != './' else 'index.html')
    h.update(path.read_bytes())
sw.write_text(re.sub(r"const VERSION = '[^']*';", "const VERSION = '%s';" % h.hexdigest()[:16], text, count=1))
