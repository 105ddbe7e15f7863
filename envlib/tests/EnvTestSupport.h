// Helpers of the environment tests: values as std::string, and a chain of
// task-context environments to propagate along.
#pragma once

#include <string>
#include <vector>

#include "common/testsupport/StringText.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"

namespace envtest {

using testsupport::s;
using testsupport::str;

inline env_EnvOptsC opts(const char* name, unsigned long bits = 0) {
    return env_EnvOptsC(s(name), bits);
}

inline const unsigned long c_uList = env_EnvOptsC::values_multi;
inline const unsigned long c_uUniqueList = env_EnvOptsC::values_multi | env_EnvOptsC::values_unique;

// Every value, read First() then Count() times Get() and Next().
inline std::vector<std::string> values(SxlEnvParamI& p) {
    std::vector<std::string> out;
    p.First();
    for (int i = p.Count(); i > 0; --i) {
        out.push_back(str(p.Get()));
        p.Next();
    }
    return out;
}

inline std::string value(const env_EnvironmentI& env, const char* name) {
    return str(env.Get(opts(name)).Get());
}

// The root context's environment is a copy of m_base (its previous one);
// each push adds one more copy: a chain of 2 + pushes environments, current
// first. Pops what it pushed when it ends.
class ContextChainT {
  public:
    explicit ContextChainT(int pushes) : m_pushes(pushes) {
        SXContextC::Current().SetEnv(m_base);
        for (int i = 0; i < pushes; ++i) SXContextC::Current().Push();
    }
    ~ContextChainT() {
        for (int i = 0; i < m_pushes; ++i) SXContextC::Current().Pop();
    }
    // The environments from the current one back to the base.
    std::vector<env_EnvironmentI*> chain() {
        std::vector<env_EnvironmentI*> out;
        for (env_EnvironmentI* e = &SXContextC::Current().GetEnv(); e != nullptr; e = e->Prev()) {
            out.push_back(e);
        }
        return out;
    }

    env_EnvironmentC m_base;

  private:
    int m_pushes;
};

}  // namespace envtest
