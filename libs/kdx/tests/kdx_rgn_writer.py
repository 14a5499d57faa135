#!/usr/bin/env python3
"""Writes a region file for the tests, with nothing but the standard library.

    kdx_rgn_writer.py OUT [--signature HEX] [--version N] [--data-version N]
                      [--first TYPE] [--tail N] RECORD...

RECORD is one of
    R:<id>:<delay>:<size>[:<declared size>]   a region whose data are <size>
                                              bytes (id * 7 + i * 13) mod 256;
                                              the size field says <declared
                                              size> when given
    X:<type>:<length>                         a record of another type with
                                              <length> zero bytes

The header is the signature bytes (4B 70 47 72 unless --signature gives the
eight hexadecimal digits of others), the file version (100) and a 'D' record
whose payload is the data version (100) and two further bytes. --tail adds N
zero bytes after the last record; --first gives the first record another
type letter than 'D'.
"""
import struct
import sys


def region_bytes(region_id, size):
    return bytes((region_id * 7 + i * 13) % 256 for i in range(size))


def main(argv):
    out = argv[1]
    version = 100
    data_version = 100
    signature = bytes([0x4B, 0x70, 0x47, 0x72])
    tail = 0
    first_type = "D"
    records = []
    args = argv[2:]
    i = 0
    while i < len(args):
        a = args[i]
        if a == "--version":
            version = int(args[i + 1])
            i += 2
            continue
        if a == "--signature":
            signature = bytes.fromhex(args[i + 1])
            i += 2
            continue
        if a == "--first":
            first_type = args[i + 1]
            i += 2
            continue
        if a == "--tail":
            tail = int(args[i + 1])
            i += 2
            continue
        if a == "--data-version":
            data_version = int(args[i + 1])
            i += 2
            continue
        records.append(a)
        i += 1

    body = bytearray()
    body += signature
    body += struct.pack("<H", version)
    first = struct.pack("<H", data_version) + b"\x01\x02"
    body += struct.pack("<IB", len(first), ord(first_type)) + first
    for r in records:
        parts = r.split(":")
        if parts[0] == "R":
            region_id, delay, size = int(parts[1]), int(parts[2]), int(parts[3])
            declared = int(parts[4]) if len(parts) > 4 else size
            data = struct.pack("<HII", region_id, delay, declared) + region_bytes(region_id, size)
            body += struct.pack("<IB", len(data), ord("R")) + data
        elif parts[0] == "X":
            payload = bytes(int(parts[2]))
            body += struct.pack("<IB", len(payload), ord(parts[1])) + payload
        else:
            sys.stderr.write("unknown record " + r + "\n")
            return 2
    body += bytes(tail)
    with open(out, "wb") as f:
        f.write(body)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
