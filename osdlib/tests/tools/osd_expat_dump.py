#!/usr/bin/env python3
"""A second reading of software descriptions, over Python's expat (no
namespace processing), applying the same element table and printing the
same dump as osd_DumpDocument. The differential test generates random
descriptions with it and compares both readings.

  osd_expat_dump.py dump FILE            print the dump of FILE
  osd_expat_dump.py generate DIR N SEED  write DIR/gNNN.osd and gNNN.expect
  osd_expat_dump.py values FILE...       name, version and title of each (the benchmark's reference)
"""
import random
import sys
import xml.parsers.expat

SELF_CAT = "com.corvane.sarnix.launcher"
MAX_NESTED = 32

# (parent, name, child kind or None, scalar or None); names compared ignoring case.
ROWS = [
    ("doc", "ABSTRACT", None, "abstract"), ("doc", "LICENSE", None, "license"),
    ("doc", "TITLE", None, "title"), ("doc", "Corvane:Splash", None, "splash"),
    ("doc", "SARNIX::SPLASH", None, "splash"),
    ("doc", "IMPLEMENTATION", "impl", None), ("doc", "DEPENDENCY", "dep", None),
    ("doc", "USERDOMAIN", "ud", None), ("doc", "Corvane:UserDomain", "ud", None),
    ("doc", "SARNIX::USERDOMAIN", "ud", None), ("doc", "SYMBOL", "sym", None),
    ("doc", "Corvane:Symbol", "sym", None), ("doc", "SARNIX::SYMBOL", "sym", None),
    ("doc", "Corvane:Property", "prop", None), ("doc", "SARNIX::PROPERTY", "prop", None),
    ("impl", "DISKSIZE", None, "disksize"), ("impl", "MEMSIZE", None, "memsize"),
    ("impl", "IMPLTYPE", None, "impltype"), ("impl", "VM", None, "vm"),
    ("impl", "BANNER", None, "banner"), ("impl", "BANNERHYPERLINK", None, "bannerhyperlink"),
    ("impl", "DIGEST", None, "digest"), ("impl", "Corvane:Digest", None, "digest"),
    ("impl", "SARNIX::DIGEST", None, "digest"),
    ("impl", "DEPENDENCY", "dep", None), ("impl", "LANGUAGE", "language", None),
    ("impl", "LOCALE", "locale", None), ("impl", "ARCHITECTURE", "architecture", None),
    ("impl", "OS", "os", None), ("impl", "PROCESSOR", "processor", None),
    ("impl", "CODEBASE", "cb", None), ("impl", "SYMBOL", "sym", None),
    ("impl", "Corvane:Symbol", "sym", None), ("impl", "SARNIX::SYMBOL", "sym", None),
    ("impl", "CALLOUT", "callout", None), ("impl", "Corvane:Callout", "callout", None),
    ("impl", "SARNIX::CALLOUT", "callout", None), ("impl", "Corvane:Prereq", "prereq", None),
    ("impl", "SARNIX::PREREQ", "prereq", None),
    ("dep", "SOFTPKG", "doc", None), ("dep", "CODEBASE", "cb", None), ("dep", "OS", "os", None),
    ("dep", "ARCHITECTURE", "architecture", None), ("dep", "LANGUAGE", "language", None),
    ("dep", "SYMBOL", "sym", None), ("dep", "Corvane:Symbol", "sym", None),
    ("dep", "SARNIX::SYMBOL", "sym", None),
    ("callout", "CODEBASE", "cb", None),
    ("prereq", "Corvane:HardwareValue", "hwv", None), ("prereq", "SARNIX::HARDWAREVALUE", "hwv", None),
    ("os", "OSVERSION", "osversion", None), ("os", "ENVSYMBOL", "sym", None),
]


class El:
    def __init__(self, name, attrs):
        self.name = name
        self.attrs = [(k.upper(), v) for k, v in attrs]  # the tree upper-cases names
        self.children = []  # El or str


def parse_file(path, start, end, text):
    """Runs expat (no namespace processing) over the file with the handlers."""
    p = xml.parsers.expat.ParserCreate()
    p.ordered_attributes = True
    p.StartElementHandler = start
    p.EndElementHandler = end
    p.CharacterDataHandler = text
    with open(path, "rb") as f:
        p.Parse(f.read(), True)


def parse(path):
    root = []
    stack = []

    def start(name, attrs):
        el = El(name, list(zip(attrs[0::2], attrs[1::2])))
        (stack[-1].children if stack else root).append(el)
        stack.append(el)

    def end(name):
        stack.pop()

    def text(data):
        if stack:
            stack[-1].children.append(data)

    parse_file(path, start, end, text)
    return root[0] if root else None


def text_of(el):
    # The texts of the children in order, a blank before each one once the
    # text so far is not empty (as the tree joins them).
    out = ""
    for c in el.children:
        if out:
            out += " "
        out += c if isinstance(c, str) else text_of(c)
    return out


def attr(el, name):
    value = None
    for k, v in el.attrs:
        if k == name:
            value = v
    return value


def row(parent, el):
    for p, n, kind, scalar in ROWS:
        if p == parent and n.upper() == el.name.upper():
            return kind, scalar
    return None


def number(text):
    if text is None:
        return -1
    s = text.lstrip(" \t\n\r\v\f")
    sign = 1
    if s[:1] in ("-", "+"):
        sign = -1 if s[0] == "-" else 1
        s = s[1:]
    digits = ""
    for ch in s:
        if not ch.isdigit() or not ch.isascii():
            break
        digits += ch
    value = sign * int(digits) if digits else 0
    return value if -(2 ** 63) <= value < 2 ** 63 else -1


def q(text):
    if text is None:
        return "-"
    out = ""
    for ch in text:
        if ch in '"\\':
            out += "\\" + ch
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out += "\\x%02x" % ord(ch)
        else:
            out += ch
    return '"' + out + '"'


def size(v):
    return str(v) if v >= 0 else "-"


def flag(present, value):
    return ("1" if value else "0") if present else "-"


def is_true(v):
    return v is not None and v.lower() == "true"


class Node:
    def __init__(self, kind, el, depth):
        self.kind, self.el, self.depth, self.children, self.v = kind, el, depth, [], {}
        getattr(self, "build_" + kind, self.build_plain)()

    def kids(self, scalars=None):
        for c in self.el.children:
            if isinstance(c, str):
                continue
            r = row(self.kind, c)
            if r is None:
                continue
            kind, scalar = r
            if scalar is not None:
                if scalars:
                    scalars(scalar, c)
            elif kind == "doc" and self.depth >= MAX_NESTED:
                continue
            else:
                self.children.append(Node(kind, c, self.depth + 1 if kind == "doc" else self.depth))

    def attrs(self, names):
        for k, val in self.el.attrs:
            if k in names:
                self.v[k] = val

    def build_plain(self):
        self.kids()

    def build_doc(self):
        def scalar(s, c):
            if s in ("abstract", "title"):
                self.v[s] = text_of(c)
            else:
                self.v[s] = attr(c, "HREF")
        self.kids(scalar)
        self.attrs({"NAME", "VERSION", "TYPE", "FORMAT", "HREF"})
        names = [k for k, _ in self.el.attrs]
        self.selfupdate = "SELFUPDATE" in names or (self.v.get("NAME") or "").lower() == SELF_CAT
        self.selfpatch = "SELFPATCH" in names

    def build_impl(self):
        self.v["disksize"] = self.v["memsize"] = -1

        def scalar(s, c):
            if s in ("disksize", "memsize"):
                if attr(c, "VALUE") is not None:
                    self.v[s] = number(attr(c, "VALUE"))
            elif s in ("impltype", "vm"):
                self.v[s] = attr(c, "VALUE")
            elif s in ("banner", "bannerhyperlink"):
                self.v[s] = attr(c, "HREF")
            elif s == "digest" and (attr(c, "ALGORITHM") or "").lower() == "md5":
                self.v["md5"] = attr(c, "VALUE")
        self.kids(scalar)

    def build_callout(self):
        self.attrs({"CLSID", "CLASS", "TYPE", "MANDATORY"})
        self.kids()

    def build_dep(self):
        self.kids()
        self.attrs({"ACTION", "TYPE", "PKGNAME"})

    def build_prereq(self):
        self.kids()
        self.attrs({"TYPE", "NAME", "VERSION", "PRODUCTCODE", "CLASS", "PROPERTY", "MATCH"})

    def build_os(self):
        self.kids()
        self.attrs({"VALUE"})

    def line(self):
        v = self.v
        g = v.get
        k = self.kind
        if k == "doc":
            return ("softpkg name=%s version=%s title=%s%s selfupdate=%d selfpatch=%d"
                    % (q(g("NAME")), q(g("VERSION")), q(g("title")), self.package(), self.selfupdate,
                       self.selfpatch))
        if k == "impl":
            return ("implementation disksize=%s memsize=%s impltype=%s vm=%s banner=%s bannerhyperlink=%s "
                    "md5=%s dependencies=%d"
                    % (size(v["disksize"]), size(v["memsize"]), q(g("impltype")), q(g("vm")), q(g("banner")),
                       q(g("bannerhyperlink")), q(g("md5")), any(c.kind == "dep" for c in self.children)))
        if k == "dep":
            return "dependency" + self.dep(g("ACTION") or "Assert", g("TYPE"), g("PKGNAME"))
        if k == "callout":
            hrefs = ",".join(q(attr(c.el, "HREF")) for c in self.children)
            pairs = ",".join("%s=%s" % (q(a), q(b)) for a, b in sorted(self.el.attrs))
            return ("callout%s clsid=%s class=%s mandatory=%s codebases=%d[%s] attributes=[%s]"
                    % (self.dep("Install", g("TYPE"), None), q(g("CLSID")), q(g("CLASS")),
                       flag("MANDATORY" in v, is_true(g("MANDATORY"))), len(self.children), hrefs, pairs))
        if k == "prereq":
            out = "prerequisite type=%s" % q(g("TYPE"))
            t = (g("TYPE") or "").lower()
            if t == "software":
                out += " software name=%s version=%s match=%s productcode=%s" % (
                    q(g("NAME")), q(g("VERSION")), q(g("MATCH")), q(g("PRODUCTCODE")))
            if t == "hardware":
                out += " hardware class=%s property=%s" % (q(g("CLASS")), q(g("PROPERTY")))
            return out
        a = lambda n: attr(self.el, n)
        if k in ("os",):
            return "os value=%s" % q(g("VALUE"))
        if k in ("osversion", "processor", "language", "architecture", "locale"):
            return "%s value=%s" % (k, q(a("VALUE")))
        if k == "cb":
            n = number(a("SIZE")) if a("SIZE") is not None else -1
            return "codebase filename=%s href=%s size=%s" % (q(a("FILENAME")), q(a("HREF")), size(n))
        if k == "sym":
            return "symbol name=%s value=%s mode=%s" % (q(a("NAME")), q(a("VALUE")), q(a("MODE")))
        if k == "ud":
            return "userdomain default=%s inherit=%s userselect=%s" % (
                q(a("DEFAULT")), flag(a("INHERIT") is not None, is_true(a("INHERIT"))),
                flag(a("USERSELECT") is not None, is_true(a("USERSELECT"))))
        if k == "prop":
            return "property name=%s value=%s" % (q(a("NAME") or ""), q(text_of(self.el)))
        if k == "hwv":
            return "hardwarevalue value=%s match=%s" % (q(a("VALUE")), q(a("MATCH")))
        return "unknown"

    def dep(self, action, type_, pkgname):
        filtering = any(c.kind in ("os", "language", "architecture") for c in self.children)
        return " action=%s type=%s pkgname=%s filtering=%d" % (q(action), q(type_), q(pkgname),
                                                                 filtering and self.kind == "dep")

    def package(self):
        g = self.v.get
        return " abstract=%s license=%s splash=%s type=%s format=%s href=%s" % (
            q(g("abstract")), q(g("license")), q(g("splash")), q(g("TYPE")), q(g("FORMAT")), q(g("HREF")))

    def walk(self, depth, out):
        for c in self.children:
            out.append("  " * depth + c.line())
            c.walk(depth + 1, out)


def dump(path):
    root = parse(path)
    if root is None:
        return None
    doc = Node("doc", root, 0)
    g = doc.v.get
    out = ["name: %s" % q(g("NAME")), "version: %s" % q(g("VERSION")), "title: %s" % q(g("title")),
           "self-update: %d" % doc.selfupdate, "self-patch: %d" % doc.selfpatch, "package:" + doc.package()]
    doc.walk(1, out)
    return "\n".join(out) + "\n"


# Generation: random letter case, variants, repeats and nesting.
WORDS = ["alpha", "beta", "x1", "Gamma", "true", "TRUE", "false", "md5", "MD5", "sha1", "Software",
         "hardware", "-5", "0", "12abc", "99999999999999999999", " 7", "Assert", "Install"]


def case(rng, name):
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in name)


def element(rng, parent, depth, budget):
    rows = [r for r in ROWS if r[0] == parent] + [(parent, "UNLISTED", None, None), (parent, "PROPERTY", None, None)]
    p, name, kind, scalar = rng.choice(rows)
    if kind == "doc" and depth > 3:
        kind, name = None, "UNLISTED"
    tag = case(rng, name)
    attrs = {}
    for a in rng.sample(["NAME", "VALUE", "HREF", "TYPE", "ACTION", "PKGNAME", "ALGORITHM", "SIZE", "FILENAME",
                         "MODE", "CLSID", "CLASS", "MANDATORY", "DEFAULT", "INHERIT", "USERSELECT", "MATCH",
                         "PRODUCTCODE", "PROPERTY", "VERSION", "EXTRA"], rng.randint(0, 4)):
        attrs[case(rng, a)] = rng.choice(WORDS)
    body = ""
    if kind is not None and budget[0] > 0:
        for _ in range(rng.randint(0, 4)):
            budget[0] -= 1
            if budget[0] <= 0:
                break
            body += element(rng, kind, depth + (kind == "doc"), budget)
    elif scalar in ("abstract", "title") or name.endswith("Property") or name.endswith("PROPERTY"):
        body = rng.choice(["", "word", "Two"])
    attr_text = "".join(' %s="%s"' % (k, v) for k, v in attrs.items())
    return "<%s%s>%s</%s>" % (tag, attr_text, body, tag) if body or rng.random() < 0.5 else "<%s%s/>" % (tag, attr_text)


def generate(directory, count, seed):
    rng = random.Random(seed)
    for i in range(count):
        budget = [rng.randint(1, 40)]
        body = "".join(element(rng, "doc", 0, budget) for _ in range(rng.randint(0, 8)))
        attrs = "".join(' %s="%s"' % (case(rng, a), rng.choice(WORDS + [SELF_CAT.upper()]))
                        for a in rng.sample(["NAME", "VERSION", "TYPE", "FORMAT", "HREF", "SELFUPDATE", "SELFPATCH"],
                                            rng.randint(0, 5)))
        path = "%s/g%03d.osd" % (directory, i)
        with open(path, "w") as f:
            tag = case(rng, "SOFTPKG")
            f.write("<%s%s>%s</%s>" % (tag, attrs, body, tag))
        with open(path[:-4] + ".expect", "w") as f:
            f.write(dump(path))


def values(paths):
    """Name, version and title of each file, taken while expat parses it."""
    found = 0
    for path in paths:
        state = {"depth": 0, "title": None, "in_title": False, "name": None, "version": None}

        def start(name, attrs, state=state):
            state["depth"] += 1
            if state["depth"] == 1:
                for k, v in zip(attrs[0::2], attrs[1::2]):
                    if k.upper() == "NAME":
                        state["name"] = v
                    elif k.upper() == "VERSION":
                        state["version"] = v
            elif state["depth"] == 2 and name.upper() == "TITLE":
                state["in_title"] = True
                state["title"] = ""

        def end(name, state=state):
            state["depth"] -= 1
            state["in_title"] = False

        def text(data, state=state):
            if state["in_title"]:
                state["title"] += data

        parse_file(path, start, end, text)
        found += state["name"] is not None and state["title"] is not None
    print(found)


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "values":
        values(sys.argv[2:])
        sys.exit(0)
    if len(sys.argv) == 3 and sys.argv[1] == "dump":
        text = dump(sys.argv[2])
        sys.stdout.write(text if text is not None else "no document\n")
    elif len(sys.argv) == 5 and sys.argv[1] == "generate":
        generate(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)
