#!/usr/bin/env python3
"""Reference computations of the cipher tests, from their definitions.

Usage: oracle.py COMMAND HEXBYTES; prints the answer in hexadecimal.
  fold            the legacy 8-byte key fold of the bytes
  export          the 40-bit reduction of an 8-byte key
  cryptderivekey  the 3DES key CryptDeriveKey makes from SHA-1 of the bytes
"""
import hashlib
import sys


def fold(key):
    out = [0] * 8
    for i in range(len(key) // 8):
        for j in range(8):
            out[j] ^= (key[8 * i + j] << i) & 0xFF
    return bytes(out)


def export(key):
    k = bytearray(key)
    k[7] = 0
    k[6] = 0
    k[5] &= 0x3F
    return bytes(k)


def odd_parity(b):
    b &= 0xFE
    return b | (0 if bin(b).count("1") % 2 else 1)


def cryptderivekey(passphrase):
    digest = hashlib.sha1(passphrase).digest()
    pad1 = bytes(x ^ y for x, y in zip(digest.ljust(64, b"\0"), b"\x36" * 64))
    pad2 = bytes(x ^ y for x, y in zip(digest.ljust(64, b"\0"), b"\x5c" * 64))
    key = (hashlib.sha1(pad1).digest() + hashlib.sha1(pad2).digest())[:24]
    return bytes(odd_parity(b) for b in key)


COMMANDS = {"fold": fold, "export": export, "cryptderivekey": cryptderivekey}

if __name__ == "__main__":
    print(COMMANDS[sys.argv[1]](bytes.fromhex(sys.argv[2])).hex())
