#!/usr/bin/env python3
"""Reads what a map-set build wrote, on its own (no code shared with the
program), and prints it a line per item for the tests to compare.

  kdx_mapset_reader.py vdt FILE
      the directory file's records, a line each:
        L key mapId productName tileName areaName words (every u32 after
          the texts, the closing 0 included, comma-separated)
        P key value complete
        V name automatic
        F key productName
      texts as hexadecimal bytes ("-" for an empty text)
  kdx_mapset_reader.py image FILE
      the image's partitions and their files:
        partition name-hex blocks exponent
        file name size md5
  kdx_mapset_reader.py extract FILE NAME OUT
      copies the file NAME of the first partition to OUT

Image layout (little-endian, sectors of 512 bytes): a header sector
("KVXDISK1", u8 flags, u8 partition count, u16 heads, sectors per track,
cylinders, u32 sectors, then from byte 32 per partition 32 bytes: name (16),
u32 first sector, u16 blocks, u8 exponent, u8 0, u16 table blocks, u16
directory entries, 4 bytes 0); in a partition the allocation table (u16 per
block: 0 free, 0xFFFF last of a chain, else the next block), the directory
chain starting after the table blocks, of 64-byte entries (u8 flags: bit 0
used, bit 1 the directory's own; u8 name length; 48 name bytes; 2 bytes; u32
size; u16 first block; 6 bytes).
"""
import hashlib
import struct
import sys


def text(data, at):
    end = data.index(b"\0", at)
    raw = data[at:end]
    return (raw.hex() if raw else "-"), end + 1


def vdt(path):
    data = open(path, "rb").read()
    at = 0
    while at < len(data):
        kind = chr(data[at])
        (length,) = struct.unpack_from("<H", data, at + 1)
        payload = data[at + 3:at + 3 + length]
        if len(payload) != length:
            raise SystemExit("record cut short at %d" % at)
        at += 3 + length
        if kind == "L":
            key, map_id = struct.unpack_from("<II", payload, 0)
            p = 8
            product, p = text(payload, p)
            tile, p = text(payload, p)
            area, p = text(payload, p)
            ids = []
            while p < len(payload):
                (value,) = struct.unpack_from("<I", payload, p)
                p += 4
                ids.append(value)
            print("L %d %d %s %s %s %s" % (key, map_id, product, tile, area, ",".join(map(str, ids))))
        elif kind == "P":
            key, value, complete = struct.unpack("<IHI", payload)
            print("P %d %d %d" % (key, value, complete))
        elif kind == "V":
            name, p = text(payload, 0)
            if p + 1 != len(payload):
                raise SystemExit("V record of %d bytes" % len(payload))
            print("V %s %d" % (name, payload[p]))
        elif kind == "F":
            (key,) = struct.unpack_from("<I", payload, 0)
            name, p = text(payload, 4)
            print("F %d %s" % (key, name))
        else:
            print("? %s %d" % (kind, length))


class Image:
    def __init__(self, path):
        self.data = open(path, "rb").read()
        if self.data[0:8] != b"KVXDISK1":
            raise SystemExit("not an image")
        count = self.data[9]
        self.partitions = []
        for n in range(count):
            at = 32 + 32 * n
            name = self.data[at:at + 16].rstrip(b"\0")
            first, blocks, exponent, _, table_blocks, entries = struct.unpack_from("<IHBBHH", self.data, at + 16)
            self.partitions.append((name, first, blocks, exponent, table_blocks, entries))

    def block_size(self, part):
        return 512 << part[3]

    def offset(self, part, block):
        return (part[1] << 9) + (block << part[3] << 9)

    def table(self, part):
        at = self.offset(part, 0)
        return struct.unpack_from("<%dH" % part[2], self.data, at)

    def chain(self, part, first):
        table = self.table(part)
        blocks, block = [], first
        while True:
            blocks.append(block)
            if table[block] == 0xFFFF:
                return blocks
            block = table[block]
            if len(blocks) > part[2]:
                raise SystemExit("chain loops")

    def read(self, part, first, size):
        out = b""
        for block in self.chain(part, first):
            at = self.offset(part, block)
            out += self.data[at:at + self.block_size(part)]
        return out[:size]

    def files(self, part):
        directory = self.read(part, part[4], part[5] * 64)
        for n in range(part[5]):
            entry = directory[64 * n:64 * n + 64]
            flags, length = entry[0], entry[1]
            if not flags & 1 or flags & 2:
                continue
            name = entry[2:2 + length].decode("utf-8")
            size, first = struct.unpack_from("<IH", entry, 52)
            yield name, (self.read(part, first, size) if first else b"")


def image(path):
    img = Image(path)
    for part in img.partitions:
        print("partition %s %d %d" % (part[0].hex(), part[2], part[3]))
        for name, data in img.files(part):
            print("file %s %d %s" % (name, len(data), hashlib.md5(data).hexdigest()))


def extract(path, name, out):
    img = Image(path)
    for found, data in img.files(img.partitions[0]):
        if found == name:
            open(out, "wb").write(data)
            return
    raise SystemExit("no file " + name)


if __name__ == "__main__":
    if sys.argv[1] == "vdt":
        vdt(sys.argv[2])
    elif sys.argv[1] == "image":
        image(sys.argv[2])
    else:
        extract(sys.argv[2], sys.argv[3], sys.argv[4])
