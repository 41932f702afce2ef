#!/usr/bin/env python3
"""Serves the browser's build (build/web) on localhost with the types its files need
(application/wasm for the module, the manifest's own, JavaScript for the service worker) and no
HTTP caching, so a rebuild shows at the next reload. 127.0.0.1 is a secure context, as the
service worker needs (it keeps the build for offline play and replaces it when a new one is served).
  python3 tools/serve_web.py [FOLDER] [--port 8080]"""
import argparse
import functools
import http.server

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
         ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png",
         ".webmanifest": "application/manifest+json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default="build/web")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), functools.partial(Handler, directory=args.folder))
    print("serving %s on http://127.0.0.1:%d/ (Ctrl+C stops)" % (args.folder, args.port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
