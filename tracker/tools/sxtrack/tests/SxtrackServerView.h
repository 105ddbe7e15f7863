// What a server that was handed the copies of an upload folder reads
// from them: each copy's type and Generation, the copies in the order they
// were made, and the machine rebuilt from them.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace sxttest {

// "%28" and the like, in a server's log line, as the bytes they stand for.
inline std::string percentDecoded(const std::string& p_Text) {
    std::string out;
    for (size_t i = 0; i < p_Text.size(); ++i) {
        if (p_Text[i] == '%' && i + 2 < p_Text.size()) {
            out += static_cast<char>(std::stoi(p_Text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += p_Text[i];
        }
    }
    return out;
}

// Points the configuration's location at p_Port (the run writes the file
// back, so the line is changed where it stands).
inline void pointAt(const SxtrackT& p_Run, int p_Port) {
    const std::string text = cmntest::readFile(p_Run.ini());
    ASSERT_TRUE(cmntest::writeFile(p_Run.ini(), std::regex_replace(text, std::regex("\nPort=[0-9]*\n"),
                                                                   "\nPort=" + std::to_string(p_Port) + "\n")));
    ASSERT_EQ(0, chmod(p_Run.ini().c_str(), 0600));
}

inline bool holds(const std::string& p_Text, const std::string& p_Part) {
    return p_Text.find(p_Part) != std::string::npos;
}

inline std::string unzipped(const std::string& p_Path) {
    return testsupport::runTool({"gzip", "-dc", p_Path}).m_out;
}

// Type and generation of a copy, as the server reads them: "Full", or
// "Difference N".
inline std::string kindOf(const std::string& p_Copy) {
    const std::string text = unzipped(p_Copy);
    if (holds(text, "Type=\"Full\"")) return "Full";
    const size_t at = text.find("Type=\"Difference\" Generation=\"");
    if (at == std::string::npos) return "?";
    const size_t from = at + 30;
    return "Difference " + text.substr(from, text.find('"', from) - from);
}

// The server's view, rebuilt from the copies it was handed, oldest first:
// a full inventory replaces what it had; a delta (made against the kept
// inventory) removes, replaces and adds the groups of elements of one tag
// and attributes. With IncrementalDiff each delta counts from the one
// before; without it each counts from the last full inventory. The
// rebuilt elements are compared with those of p_Machine, a full inventory
// of the machine as it is; exit 0 when they are the same.
inline const char c_rebuild[] = R"(
import gzip, sys, xml.etree.ElementTree as ET
def root(path):
    return ET.fromstring(gzip.open(path).read())
def key(e):
    return (e.tag, tuple(sorted(e.attrib.items())))
def canon(e):
    return (e.tag, tuple(sorted(e.attrib.items())), (e.text or '').strip(), tuple(canon(c) for c in e))
def apply(state, r):
    if r.get('Type') == 'Full':
        state.clear()
        for e in r:
            state.setdefault(key(e), []).append(canon(e))
        return
    sections = {s.tag: s for s in r}
    for e in sections.get('Remove', []):
        state.pop(key(e), None)
    for name in ('Update', 'Add'):
        groups = {}
        for e in sections.get(name, []):
            groups.setdefault(key(e), []).append(canon(e))
        state.update(groups)
incremental, copies, machine = sys.argv[1] == 'incremental', sys.argv[2:-1], sys.argv[-1]
state, base, last = {}, None, None
for copy in copies:
    r = root(copy)
    if incremental:
        apply(state, r)
    elif r.get('Type') == 'Full':
        base, last = r, None
    else:
        last = r
if not incremental:
    apply(state, base)
    if last is not None:
        apply(state, last)
want = {}
apply(want, root(machine))
got = sorted(x for v in state.values() for x in v)
expected = sorted(x for v in want.values() for x in v)
if got != expected:
    print('the server lacks', [x for x in expected if x not in got])
    print('the server has in excess', [x for x in got if x not in expected])
    sys.exit(1)
)";

// The copies in the upload folder, oldest first (by modification time).
inline std::vector<std::string> copiesInOrder(const std::string& p_Folder) {
    std::vector<std::pair<std::pair<int64_t, std::string>, std::string>> dated;
    for (const std::string& copy : filesIn(p_Folder)) {
        struct stat st;
        if (stat(copy.c_str(), &st) != 0) continue;
        dated.push_back(
            {{int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, copy}, copy});
    }
    std::sort(dated.begin(), dated.end());
    std::vector<std::string> out;
    for (const auto& d : dated) out.push_back(d.second);
    return out;
}

}  // namespace sxttest
