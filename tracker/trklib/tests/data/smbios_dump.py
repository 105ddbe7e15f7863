#!/usr/bin/env python3
"""Writes a small SMBIOS dump in the layout of dmidecode --dump-bin: the
entry point at offset 0 and the structure table at offset 32.

usage: smbios_dump.py OUT 2|3
Structures: type 0 (BIOS), type 1 twice (systems), type 3 (chassis),
type 17 twice (memory devices), type 127 (end of table).
"""
import struct
import sys


def structure(stype, handle, body, strings):
    formatted = struct.pack("<BBH", stype, 4 + len(body), handle) + body
    text = b"".join(s.encode() + b"\0" for s in strings) + b"\0"
    if not strings:
        text = b"\0\0"
    return formatted + text


def table():
    bios = struct.pack("<BBHBB8sBBBBBB", 1, 2, 0xE800, 3, 0x0F, b"\x80" + b"\0" * 7, 0x03, 0x0D,
                       4, 6, 0xFF, 0xFF)
    uuid = bytes(range(0x10, 0x20))
    system1 = struct.pack("<BBBB16sBBB", 1, 2, 3, 4, uuid, 6, 0, 0)
    system2 = struct.pack("<BBBB16sBBB", 1, 2, 3, 4, bytes(16), 6, 0, 0)
    chassis = struct.pack("<BBBBBBBBB", 1, 0x17, 2, 3, 4, 3, 3, 3, 3)
    memory = struct.pack("<HHHHHBBBBBH", 0x1000, 0xFFFE, 64, 64, 4096, 0x09, 0, 1, 2, 0x1A, 0x0080)
    parts = [
        structure(0, 0x0000, bios, ["Example Firmware Inc.", "FW 1.2.3", "08/15/2012"]),
        structure(1, 0x0001, system1, ["Example Systems", "Model 9000", "Rev A", "SN-0001"]),
        structure(1, 0x0002, system2, ["Second Maker", "Second Model", "Rev B", "SN-0002"]),
        structure(3, 0x0003, chassis, ["Example Chassis Co", "CH 1", "CH-SN-7", "ASSET-1"]),
        structure(17, 0x0011, memory, ["DIMM 0", "BANK 0"]),
        structure(17, 0x0012, memory, ["DIMM 1", "BANK 1"]),
        structure(127, 0x007F, b"", []),
    ]
    return b"".join(parts), len(parts)


def checksum(data):
    return (-sum(data)) & 0xFF


def entry2(length, count):
    ep = bytearray(0x1F)
    ep[0:4] = b"_SM_"
    ep[5] = 0x1F
    ep[6], ep[7] = 2, 8
    struct.pack_into("<H", ep, 8, 0x100)
    ep[0x10:0x15] = b"_DMI_"
    struct.pack_into("<HIHB", ep, 0x16, length, 32, count, 0x28)
    ep[0x15] = checksum(ep[0x10:0x1F])
    ep[4] = checksum(ep)
    return bytes(ep)


def entry3(length):
    ep = bytearray(0x18)
    ep[0:5] = b"_SM3_"
    ep[6] = 0x18
    ep[7], ep[8], ep[9], ep[10] = 3, 0, 0, 1
    struct.pack_into("<IQ", ep, 0x0C, length, 32)
    ep[5] = checksum(ep)
    return bytes(ep)


def main():
    out, version = sys.argv[1], sys.argv[2]
    data, count = table()
    ep = entry2(len(data), count) if version == "2" else entry3(len(data))
    with open(out, "wb") as f:
        f.write(ep + b"\0" * (32 - len(ep)) + data)


if __name__ == "__main__":
    main()
