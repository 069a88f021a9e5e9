#!/usr/bin/env python3
"""A folder served over HTTP on a free port of 127.0.0.1.

    python3 tests/web_server.py FOLDER

prints the port, then serves until it is ended.  It answers every request
with the whole file, never 304 Not Modified.  A test replaces the files
it serves but their dates stay, and Debian 13's apt was now and then told
that a changed index had not changed.
"""

import functools
import http.server
import subprocess
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        del self.headers["If-Modified-Since"]
        return super().send_head()


class Server:
    """This script serving folder, started here; url is its address, with
    host as the name of 127.0.0.1."""

    def __init__(self, folder, host="127.0.0.1"):
        self.process = subprocess.Popen([sys.executable, __file__, str(folder)],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True)
        port = self.process.stdout.readline().strip()
        if not port.isdigit():
            self.stop()
            raise AssertionError(f"tests/web_server.py said {port!r}")
        self.url = f"http://{host}:{port}"

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.process.stdout.close()


if __name__ == "__main__":
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=sys.argv[1]))
    print(server.server_address[1], flush=True)
    server.serve_forever()
