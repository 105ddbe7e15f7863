// Helpers of the preference-class tests: an environment with an accessor
// over it, and values written and read as std::string.
#pragma once

#include <string>
#include <vector>

#include "common/string/api/StringArrayC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/tests/EnvTestSupport.h"

namespace preftest {

using envtest::s;
using envtest::str;

// The array comes from new and is not deleted here, so whoever takes the pointer has to see to its
// release.
inline StringArrayC* array(const std::vector<std::string>& values) {
    StringArrayC* out = new StringArrayC();
    for (const std::string& v : values) out->add(s(v));
    return out;
}

inline std::vector<std::string> strings(const StringArrayC* values) {
    std::vector<std::string> out;
    for (size_t i = 0; i < values->size(); ++i) out.push_back(str((*values)[i]));
    return out;
}

// m_env has to stay declared before m_prefs: members are built in that order, and m_prefs is given
// its address.
struct PrefsT {
    env_EnvironmentC m_env;
    EnvPreferencesC m_prefs{&m_env};

    void set(const std::string& name, const std::string& value) {
        m_env.Get(envtest::opts(name.c_str())).Set(s(value));
    }
    // The list bits count only when the name is created, so a name already made by set() stays
    // single-valued.
    void setList(const std::string& name, const std::vector<std::string>& values) {
        SxlEnvParamI& param = m_env.Get(envtest::opts(name.c_str(), envtest::c_uList));
        for (const std::string& v : values) param.Add(s(v), 0);
    }
    std::string get(const std::string& name, bool resolve = true) {
        return str(m_prefs.GetValue(s(name), resolve));
    }
    std::vector<std::string> list(const env_EnvOptsC& record) {
        // The returned array is this method's to delete, so its strings are copied out first.
        StringArrayC* values = m_prefs.GetMultiValue(record, 1);
        std::vector<std::string> out = strings(values);
        delete values;
        return out;
    }
};

}  // namespace preftest
