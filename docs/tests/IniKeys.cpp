// Reads an INI file with the agent's own preference-file reader and prints
// what it holds, one line per entry: the section, a TAB, the key (a line of
// its own for each section, with no key). Ends with 0; with 2 when the file
// holds a line the reader skips (what it took is printed still); with 1 when
// the file cannot be read.
#include <cstdio>

#include "common/file/PrefsC.h"

namespace {

void print(PrefsC& p_Prefs) {
    for (char** section = p_Prefs.GetSectNames(); section != nullptr && *section != nullptr; ++section) {
        std::printf("%s\t\n", *section);
        PrefsKeyElem** entries = p_Prefs.GetKeyElems(*section);
        for (size_t i = 0; entries != nullptr && entries[i] != nullptr; ++i) {
            std::printf("%s\t%s\n", *section, entries[i]->ke_name_p);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 1;
    }
    PrefsC lenient;
    if (!lenient.Load(argv[1], 0, 0)) {
        std::fprintf(stderr, "%s cannot be read\n", argv[1]);
        return 1;
    }
    print(lenient);
    PrefsC strict;
    if (!strict.Load(argv[1], 1, 0)) {
        std::fprintf(stderr, "%s holds a line the configuration reader skips\n", argv[1]);
        return 2;
    }
    return 0;
}
