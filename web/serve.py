#!/usr/bin/env python3
"""Serves the browser build on the loopback with the headers its worker threads need.

The game's threads share memory with the page, which a browser allows only to a
cross-origin isolated page: every reply carries the isolation headers. A file's gzip copy
beside it (web/compress.py writes them) goes to a browser that takes gzip.
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream'}

    def send_head(self):
        path = self.translate_path(self.path)
        gz = path + '.gz'
        self.gzipped = False
        if 'gzip' in self.headers.get('Accept-Encoding', '') and os.path.isfile(gz) and os.path.isfile(path):
            try:
                f = open(gz, 'rb')
            except OSError:
                return super().send_head()
            st = os.fstat(f.fileno())
            since = self.headers.get('If-Modified-Since')
            try:
                fresh = since and email.utils.parsedate_to_datetime(since).timestamp() >= int(os.stat(path).st_mtime)
            except (TypeError, ValueError):
                fresh = False
            if fresh:
                f.close()
                self.send_response(304)
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header('Content-Type', self.guess_type(path))
            self.send_header('Content-Encoding', 'gzip')
            self.send_header('Content-Length', str(st.st_size))
            self.send_header('Last-Modified', self.date_time_string(os.stat(path).st_mtime))
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cross-Origin-Resource-Policy', 'same-origin')
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument('folder')
    p.add_argument('--port', type=int, default=8000)
    p.add_argument('--quiet', action='store_true')
    a = p.parse_args()
    server = http.server.ThreadingHTTPServer(('127.0.0.1', a.port), functools.partial(Handler, directory=a.folder))
    server.quiet = a.quiet
    print(f'Serving {a.folder} on http://127.0.0.1:{a.port}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
