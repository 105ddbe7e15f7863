// Bytes as a contents index: read unpacked, packed and through the
// conditional reader; what Load read is saved and loaded again and must
// give the same regenerated lines.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/testsupport/FuzzScratch.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "weblib/WebAppC.h"
#include "weblib/WebFileC.h"
#include "weblib/WebLineC.h"

namespace {

std::string Lines(WebLineC* p_pFirst) {
    std::string out;
    for (WebLineC* l = p_pFirst; l != nullptr; l = l->Next()) {
        // Save leaves out redundant entries.
        if (l->Type() == LINE_FILE && static_cast<WebFileC*>(l)->Redundant()) continue;
        // Regenerating first makes the comparison one of parsed content: differences in spacing
        // that Calculate evens out do not count, while a lost or altered value does.
        l->Calculate();
        out += l->Line() != nullptr ? l->Line() : "";
        out += '\n';
    }
    return out;
}

const std::string& Dir() {
    // Runs once, at the first input, and sets the environment before the first WebAppC is made.
    static const std::string s_dir = [] {
        static env_EnvironmentC s_env;
        SXContextC::Current().SetEnv(s_env);
        return testsupport::fuzzScratchFolder();
    }();
    return s_dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_nSize) {
    const std::string dir = Dir();
    const std::string in = dir + "/in.sxc";
    // Opening for writing empties the file, so no bytes of a longer earlier input remain.
    FILE* fp = fopen(in.c_str(), "wb");
    if (fp == nullptr) return 0;
    fwrite(p_Data, 1, p_nSize, fp);
    fclose(fp);

    WebAppC loaded(0);
    // A refused load or save is a normal outcome for arbitrary bytes; lines are compared only when
    // both loads and the save succeed.
    if (loaded.Load(dir.c_str(), "", "in.sxc") == STATUS_OK) {
        const std::string out = dir + "/out.sxc";
        if (loaded.Save(out.c_str()) == STATUS_OK) {
            WebAppC again(0);
            if (again.Load(dir.c_str(), "", "out.sxc") == STATUS_OK) {
                // Headers and items are separate lists, joined in the same order on both sides.
                const std::string a = Lines(loaded.FirstHeader()) + Lines(loaded.FirstItem());
                const std::string b = Lines(again.FirstHeader()) + Lines(again.FirstItem());
                // A value that regenerates differently after a round trip.
                if (a != b) abort();
            }
        }
    }
    // A new object for each reader keeps what Load collected out of it, and both run whatever Load
    // answered.
    WebAppC packed(0);
    if (FILE* p = packed.OpenIndex(dir.c_str(), "", "in.sxc")) {
        packed.ReadHeaders(p);
        packed.ReadFiles(p);
        fclose(p);
    }
    WebAppC matching(0);
    if (FILE* p = matching.OpenIndex(dir.c_str(), "", "in.sxc")) {
        matching.ReadHeaders(p);
        while (WebLineC* line = matching.NextMatchingLine(p, "linux", "motif")) {
            // Lines from this reader are regenerated as well, then deleted, as the loop owns them.
            line->Calculate();
            delete line;
        }
        fclose(p);
    }
    return 0;
}
