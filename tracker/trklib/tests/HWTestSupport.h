// Helpers of the hardware class tests: texts, scripts written into a temp
// folder, instances by class and name.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/StringArrayC.h"
#include "tracker/trklib/HWClassI.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

namespace hwtest {

using trktest::bytes;
using trktest::u8;

inline StringArrayC lines(const std::vector<std::string>& texts) {
    StringArrayC out;
    for (const std::string& t : texts) out.add(u8(t.c_str()));
    return out;
}

inline StringArrayC splitLines(const std::string& text) {
    StringArrayC out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.add(u8(text.substr(at, end - at).c_str()));
        at = end + 1;
    }
    return out;
}

// An executable /bin/sh script holding body.
inline std::string script(const cmntest::TempDirT& dir, const std::string& name,
                          const std::string& body) {
    const std::string path = dir.file(name);
    cmntest::writeFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
}

inline CommandLineC command(const std::vector<std::string>& args) {
    StringArrayC a;
    for (const std::string& s : args) a.add(u8(s.c_str()));
    return CommandLineC(a);
}

inline std::string prop(const HWInstanceRef& i, const char* name) {
    return bytes(i->GetProperty(u8(name)));
}

inline bool hasProp(const HWInstanceRef& i, const char* name) {
    return i->GetProperties().StringMapCIM<StringC, StringC>::get(u8(name)).found();
}

// The instances of class cls, in array order.
inline std::vector<HWInstanceRef> ofClass(const HWInstanceArray& all, const char* cls) {
    std::vector<HWInstanceRef> out;
    for (size_t i = 0; i < all.size(); ++i) {
        if (bytes(all[i]->GetClass()) == cls) out.push_back(all[i]);
    }
    return out;
}

}  // namespace hwtest
