#!/usr/bin/env python3
"""freedl_peer.py LIST CONFIG DATABASES OUTPUT: the plain script a sysop might write instead
of zorbu, as a peer to time it against: each database read through a buffer, its names
upper-cased (a to z only), written through a buffered file. Host files are taken in lower case,
as every bench tree names them; no search, no screen."""
import sys

RECORD = 582
NAME_AT = 382
NAME_WIDTH = 12
LINE_LIMIT = 255
UPPER = bytes.maketrans(b"abcdefghijklmnopqrstuvwxyz", b"ABCDEFGHIJKLMNOPQRSTUVWXYZ")


def lines(text):
    """DOS lines: CR or CR LF ends one, a 26 ends the text, a line gives its first 255 bytes."""
    text = text.split(b"\x1a", 1)[0].replace(b"\r\n", b"\r")
    for line in text.split(b"\r")[: -1 if text.endswith(b"\r") else None]:
        yield line[:LINE_LIMIT]


def put(out, name):
    name = name.rstrip(b" ")
    if name:
        out.write(name.translate(UPPER) + b"\r\n")


def main():
    list_dir, config_dir, data_dir, output = sys.argv[1:5]
    with open(output, "wb") as out:
        try:
            with open(list_dir + "/zorbu.txt", "rb") as extra:
                for line in lines(extra.read()):
                    put(out, line)
        except FileNotFoundError:
            pass
        with open(config_dir + "/zorbu.cfg", "rb") as config:
            names = list(lines(config.read()))
        for name in names:
            path = data_dir + "/" + name.rstrip(b" ").decode("latin-1").lower() + ".dat"
            try:
                database = open(path, "rb")
            except FileNotFoundError:
                continue
            with database:
                while True:
                    block = database.read(256 * RECORD)
                    if not block:
                        break
                    for at in range(NAME_AT, len(block), RECORD):
                        put(out, block[at : at + NAME_WIDTH])


main()
