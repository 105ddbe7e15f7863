#!/usr/bin/env python3
"""The preference-load benchmark's work done with Python's configparser.

Usage: configparser_load.py FILE RUNS
Each run parses FILE (built-in defaults in DEFAULT, then the Common and
Tracker sections, references written ${name}) with ExtendedInterpolation and
reads every option once with interpolation. Prints the mean seconds of a run.
"""
import configparser
import sys
import time


def main():
    path, runs = sys.argv[1], int(sys.argv[2])
    with open(path) as f:
        text = f.read()
    start = time.perf_counter()
    for _ in range(runs):
        config = configparser.ConfigParser(
            interpolation=configparser.ExtendedInterpolation(), strict=False)
        config.optionxform = str
        config.read_string(text)
        total = 0
        for key in config.defaults():
            total += len(config.get("Common", key))
        for section in config.sections():
            for key in config._sections[section]:
                total += len(config.get(section, key))
    print("%.6f" % ((time.perf_counter() - start) / runs))


if __name__ == "__main__":
    main()
