#!/usr/bin/env python3
"""Checks that the program starts without the libraries that only some windows need: the web
engine (and the Qt Quick and QML libraries under it) is loaded with the web sign-in's module
when a sign-in page is first made, and Qt Multimedia with the video module when a video is
first read, never when the program starts.

Usage: check_start_libraries.py <program>    (exit 1 and a line per library that loads at start)"""
import re
import subprocess
import sys

NOT_AT_START = re.compile(r"WebEngine|Qt6Quick|Qt6Qml|Qt6Multimedia")


def main(program):
    listing = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
    names = [line.split()[0] for line in listing.splitlines() if line.strip()]
    loaded = [name for name in names if NOT_AT_START.search(name)]
    for name in loaded:
        print(f"{program} loads {name} as it starts")
    return 1 if loaded or not names else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
