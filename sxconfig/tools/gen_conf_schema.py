#!/usr/bin/env python3
"""Writes ConfSchema.h and ConfSchema.cpp, the client configuration schema,
from the rows in conf_schema_rows.py.

usage: gen_conf_schema.py [output-directory] [--rows FILE]

The output directory defaults to the sxconfig folder. Nothing is written
when the rows do not add up to the schema's tallies.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

KEY_SOURCES = 0xD8
VALUE_SOURCES = 0xDA
# What the rows must add up to.
EXPECTED_KEYS = 27
EXPECTED_KINDS = {'S': 227, 'B': 179, 'I': 103, 'L': 3}
EXPECTED_SOURCES = {0xD8: 66, 0xFA: 35, 0xFE: 3, 0xDE: 1, 0xCA: 1}
EXPECTED_CMDLINE_NAMES = 38
EXPECTED_ENV_NAMES = 4

CLASSES = {'S': 'ConfVarStringC', 'B': 'ConfVarBooleanC', 'I': 'ConfVarInt32C',
           'L': 'ConfVarStringArrayC'}
KINDS = {'S': 'CONF_KIND_STRING', 'B': 'CONF_KIND_BOOLEAN', 'I': 'CONF_KIND_INT32',
         'L': 'CONF_KIND_STRING_LIST'}
ALT_PATH = 'Software\\Corvane Corp\\Corvane\\Common'
ALT_KEYS = [('AltRegKey1', 'UserAlternateRegistryHive', True),
            ('AltRegKey2', 'MachineAlternateRegistryHive', False)]


class Row:
    def __init__(self, kind, reg, default=None, lo=0, hi=0, sources=None, rule=None,
                 cmdline=None, env=None, legacy=None, object=None, relocatable=False,
                 parent=None, values=0):
        self.kind = kind
        self.reg = reg
        self.default = default
        self.lo = lo
        self.hi = hi
        self.sources = sources
        self.rule = rule
        self.cmdline = cmdline
        self.env = env
        self.legacy = legacy
        self.object = object
        self.relocatable = relocatable
        self.parent = parent
        self.values = values


def Key(obj, parent, reg, legacy=None, rule=None, relocatable=False, values=0):
    return Row('K', reg, sources=KEY_SOURCES, rule=rule, legacy=legacy, object=obj,
               relocatable=relocatable, parent=parent, values=values)


def S(reg, default='', **kw):
    return Row('S', reg, default=default, **kw)


def B(reg, default=False, **kw):
    return Row('B', reg, default=default, **kw)


def I(reg, default, lo, hi, **kw):
    return Row('I', reg, default=default, lo=lo, hi=hi, **kw)


def L(reg, **kw):
    return Row('L', reg, **kw)


def load(path):
    names = {'Key': Key, 'S': S, 'B': B, 'I': I, 'L': L}
    with open(path, encoding='utf-8') as f:
        exec(compile(f.read(), path, 'exec'), names)
    return names['KEYS'], names['VALUES']


def value_object(key, row):
    if row.object:
        return row.object
    prefix = 'ConfC' if key.object == 'ConfCclproduct' else key.object
    return prefix + row.reg


def ordered_rows(keys, values):
    """Every row in construction order: each key, then its values."""
    out = []
    for key in keys:
        out.append(key)
        for row in values.get(key.object, []):
            row.parent = key.object
            row.object = value_object(key, row)
            if row.sources is None:
                row.sources = VALUE_SOURCES
            out.append(row)
    return out


def tally_problems(keys, values, rows):
    problems = []

    def expect(what, got, want):
        if got != want:
            problems.append('%s: %s, expected %s' % (what, got, want))

    expect('keys', len(keys), EXPECTED_KEYS)
    known = {k.object for k in keys}
    for name in values:
        if name not in known:
            problems.append('values under unknown key %s' % name)
    for key in keys:
        expect('values of ' + key.object, len(values.get(key.object, [])), key.values)
    value_rows = [r for r in rows if r.kind != 'K']
    for kind, want in EXPECTED_KINDS.items():
        expect('%s rows' % CLASSES[kind], sum(r.kind == kind for r in value_rows), want)
    for sources, want in EXPECTED_SOURCES.items():
        expect('value rows with sources 0x%X' % sources,
               sum(r.sources == sources for r in value_rows), want)
    others = {r.sources for r in value_rows} - set(EXPECTED_SOURCES) - {VALUE_SOURCES}
    if others:
        problems.append('unexpected sources %s' % sorted(others))
    expect('command-line names', sum(r.cmdline is not None for r in rows),
           EXPECTED_CMDLINE_NAMES)
    expect('environment names', sum(r.env is not None for r in rows), EXPECTED_ENV_NAMES)
    for r in value_rows:
        has_cmdline = (r.sources & 0x20) != 0
        if has_cmdline != (r.cmdline is not None):
            problems.append('%s: command-line name and sources disagree' % r.object)
        if ((r.sources & 0x04) != 0) != (r.env is not None):
            problems.append('%s: environment name and sources disagree' % r.object)
    seen = set()
    for r in rows:
        if r.object in seen:
            problems.append('object %s defined twice' % r.object)
        seen.add(r.object)
    return problems


def c_string(text):
    if text is None:
        return 'nullptr'
    out = text.replace('\\', '\\\\').replace('"', '\\"')
    return '"%s"' % out


def c_bool(flag):
    return 'true' if flag else 'false'


def definition(row):
    if row.kind == 'K':
        parent = '&' + row.parent if row.parent else 'nullptr'
        return 'ConfVarC %s(%s, %s, %s, %s, 0x%X, %s);' % (
            row.object, parent, c_string(row.reg), c_string(row.legacy), c_string(row.rule),
            row.sources, c_bool(row.relocatable))
    common = '&%s, %s, %s, %s, 0x%X, %s, %s, %s' % (
        row.parent, c_string(row.cmdline), c_string(row.reg), c_string(row.env), row.sources,
        c_bool(row.relocatable), c_string(row.legacy), c_string(row.rule))
    if row.kind == 'S':
        tail = 'StringC(%s, StringC::CC_UTF8)' % c_string(row.default)
    elif row.kind == 'B':
        tail = c_bool(row.default)
    elif row.kind == 'I':
        tail = '%d, %d, %d' % (row.default, row.lo, row.hi)
    else:
        tail = 'nullptr'
    return '%s %s(%s, %s);' % (CLASSES[row.kind], row.object, common, tail)


def table_row(row):
    kind = 'CONF_KIND_KEY' if row.kind == 'K' else KINDS[row.kind]
    parent = '&' + row.parent if row.parent else 'nullptr'
    text = c_string(row.default) if row.kind == 'S' else 'nullptr'
    flag = c_bool(row.kind == 'B' and row.default)
    number = row.default if row.kind == 'I' else 0
    return '    {%s, &%s, %s, %s, %s, %s, %s, 0x%X, %s, %s, %s, %s, %s, %d, %d, %d},' % (
        c_string(row.object), row.object, kind, parent, c_string(row.cmdline),
        c_string(row.reg), c_string(row.env), row.sources, c_bool(row.relocatable),
        c_string(row.legacy), c_string(row.rule), text, flag, number, row.lo, row.hi)


BANNER = '// Generated by sxconfig/tools/gen_conf_schema.py from conf_schema_rows.py.\n' \
         '// Do not edit: change the rows and run the generator again.\n'


def header(rows):
    out = [BANNER, '#pragma once', '',
           '#include "common/confapi/api/AltRegKeyC.h"',
           '#include "common/confapi/api/ConfVarBooleanC.h"',
           '#include "common/confapi/api/ConfVarC.h"',
           '#include "common/confapi/api/ConfVarInt32C.h"',
           '#include "common/confapi/api/ConfVarStringArrayC.h"',
           '#include "common/confapi/api/ConfVarStringC.h"',
           '#include "sxconfig/ConfSchemaRowT.h"', '']
    out += ['extern AltRegKeyC %s;' % name for name, _, _ in ALT_KEYS]
    out.append('')
    for row in rows:
        cls = 'ConfVarC' if row.kind == 'K' else CLASSES[row.kind]
        out.append('extern %s %s;' % (cls, row.object))
    out += ['', '// Every key and value row, in construction order.',
            'extern const ConfSchemaRowT c_confSchemaRows[%d];' % len(rows), '']
    return '\n'.join(out)


def source(rows):
    out = [BANNER,
           '// All objects live in this one file: they are constructed in this order,',
           '// parents before what they hold, and destroyed in reverse.',
           '#include "sxconfig/ConfSchema.h"', '']
    for name, value, search in ALT_KEYS:
        out.append('AltRegKeyC %s(StringC(%s, StringC::CC_UTF8), StringC(%s, StringC::CC_UTF8), '
                   '%s);' % (name, c_string(ALT_PATH), c_string(value), c_bool(search)))
    out.append('')
    out += [definition(row) for row in rows]
    out += ['', 'const ConfSchemaRowT c_confSchemaRows[%d] = {' % len(rows)]
    out += [table_row(row) for row in rows]
    out += ['};', '']
    return '\n'.join(out)


def main(argv):
    rows_path = os.path.join(HERE, 'conf_schema_rows.py')
    args = []
    i = 0
    while i < len(argv):
        if argv[i] == '--rows' and i + 1 < len(argv):
            rows_path = argv[i + 1]
            i += 2
            continue
        args.append(argv[i])
        i += 1
    if len(args) > 1:
        sys.stderr.write(__doc__)
        return 2
    out_dir = args[0] if args else os.path.dirname(HERE)
    keys, values = load(rows_path)
    rows = ordered_rows(keys, values)
    problems = tally_problems(keys, values, rows)
    if problems:
        for p in problems:
            sys.stderr.write('gen_conf_schema: %s\n' % p)
        sys.stderr.write('gen_conf_schema: nothing written\n')
        return 1
    for name, text in (('ConfSchema.h', header(rows)), ('ConfSchema.cpp', source(rows))):
        path = os.path.join(out_dir, name)
        tmp = path + '.tmp'
        with open(tmp, 'w', encoding='utf-8', newline='\n') as f:
            f.write(text)
        os.replace(tmp, path)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
