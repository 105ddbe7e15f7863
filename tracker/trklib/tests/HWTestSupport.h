// Helpers of the hardware class tests: texts, scripts written into a temp
// folder, instances by class and name.
#pragma once

#include <sys/stat.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/StringArrayC.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/HWClassI.h"
#include "tracker/trklib/HWToolTableC.h"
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

// A provider made on the heap, held by one reference while the object lives.
template <class T>
struct HeldT {
    HeldT() : p(new T) { p->AddRef(); }
    ~HeldT() { p->Release(); }
    HeldT(const HeldT&) = delete;
    HeldT& operator=(const HeldT&) = delete;
    T* operator->() { return p; }
    T* p;
};

// Points tool at the one candidate path (until HWToolTableC::Reset).
inline void useTool(HWToolTableC::ToolT tool, const std::string& path) {
    StringArrayC list;
    list.add(u8(path.c_str()));
    HWToolTableC::SetOverride(tool, list);
}

// The task's preferences hold exactly the given values while it lives.
class PrefsT {
public:
    explicit PrefsT(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (auto& v : values) {
            env().Get(env_EnvOptsC(u8(v.first), 0)).Set(u8(v.second));
            m_Names.push_back(v.first);
        }
        SXContextC::Current().SetEnv(env());
    }
    ~PrefsT() {
        for (const char* n : m_Names) env().Remove(u8(n));
        SXContextC::Current().SetEnv(env());
    }
    PrefsT(const PrefsT&) = delete;
    PrefsT& operator=(const PrefsT&) = delete;
    static env_EnvironmentC& env() {
        static env_EnvironmentC* e = new env_EnvironmentC();
        return *e;
    }

private:
    std::vector<const char*> m_Names;
};

}  // namespace hwtest
