#!/usr/bin/env python3
"""Reads a map database by its layout and prints what it holds as JSON:
the name bytes, type and creator, the record entries, record 0 and the
lengths of the slices. Fails when the layout does not hold together."""
import json
import struct
import sys

data = open(sys.argv[1], "rb").read()
assert len(data) >= 78, "shorter than the header and the list header"
name = data[0:32]
attributes, version = struct.unpack(">HH", data[32:36])
created, modified, backup, modnum, appinfo, sortinfo = struct.unpack(">IIIIII", data[36:60])
dbtype, creator, seed = struct.unpack(">4s4sI", data[60:72])
next_list, n = struct.unpack(">IH", data[72:78])
entries = []
for i in range(n):
    offset, attr, rid_hi, rid_lo = struct.unpack(">IBBH", data[78 + 8 * i:86 + 8 * i])
    entries.append({"offset": offset, "attributes": attr, "id": (rid_hi << 16) | rid_lo})
assert entries[0]["offset"] == 78 + 8 * n, "record 0 does not follow the list"
image_size, shift, reserved = struct.unpack(">IBB", data[entries[0]["offset"]:entries[0]["offset"] + 6])
slices = []
for i in range(1, n):
    end = entries[i + 1]["offset"] if i + 1 < n else len(data)
    slices.append(end - entries[i]["offset"])
assert sum(slices) == image_size, "the slices do not add up to the image"
print(json.dumps({
    "file_size": len(data), "name": name.hex(), "attributes": attributes, "version": version,
    "dates_equal": created == modified, "backup": backup, "type": dbtype.decode(), "creator": creator.decode(),
    "next_list": next_list, "entries": entries, "image_size": image_size, "shift": shift,
    "reserved": reserved, "slices": slices}, sort_keys=True))
