#!/usr/bin/env python3
"""The store benchmark's work done with Python's configparser.

Usage: configparser_bench.py FILE READS WRITES
Loads FILE, reads READS values, then makes WRITES changes, writing the
whole file after each through a temporary file that is flushed to the disk
and renamed over it (as the store does). Prints the seconds the work took.
"""
import configparser
import os
import sys
import time


def main():
    path, reads, writes = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    start = time.perf_counter()
    config = configparser.ConfigParser(interpolation=None)
    config.read(path)
    sections = config.sections()
    keys = [(s, k) for s in sections for k in config[s]]
    for i in range(reads):
        section, key = keys[(i * 7) % len(keys)]
        config.get(section, key)
    for i in range(writes):
        section, key = keys[(i * 13) % len(keys)]
        config.set(section, key, "changed %d" % i)
        tmp = path + ".py.tmp"
        with open(tmp, "w") as out:
            config.write(out)
            out.flush()
            os.fsync(out.fileno())
        os.replace(tmp, path)
    print("%.6f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main()
