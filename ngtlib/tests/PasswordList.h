// A saved-credential list in memory with a cursor, for the credential tests;
// it stores itself as the combined texts joined by "|".
#pragma once

#include <string>
#include <vector>

#include "common/testsupport/StringText.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/env_Names.h"
#include "lsclib/lsc_PasswordListI.h"

namespace ngttest {

class PasswordListT : public lsc_PasswordListI {
public:
    lsc_PasswordC::lsc_ResponseT Add(const lsc_PasswordC& p_oEntry) override {
        m_oEntries.push_back(p_oEntry);
        return lsc_PasswordC::LSC_SUCCESS;
    }
    lsc_PasswordC::lsc_ResponseT Remove(const lsc_PasswordC&) override { return lsc_PasswordC::LSC_FAILED; }
    lsc_PasswordC::lsc_ResponseT Rewind() override {
        m_nAt = 0;
        return lsc_PasswordC::LSC_SUCCESS;
    }
    lsc_PasswordC::lsc_ResponseT GetNext(lsc_PasswordC& p_oEntry) override {
        if (m_nAt >= m_oEntries.size()) return lsc_PasswordC::LSC_END_OF_LIST;
        p_oEntry = m_oEntries[m_nAt++];
        return lsc_PasswordC::LSC_SUCCESS;
    }
    lsc_PasswordC::lsc_ResponseT StoreToEnvironment(env_EnvironmentI& p_oEnv) override {
        std::string value;
        for (const lsc_PasswordC& e : m_oEntries) {
            value += (value.empty() ? "" : "|") + std::string(e.GetCombined().c_str());
        }
        p_oEnv.Get(env_EnvOptsC(c_sPasswordList, 0)).Set(testsupport::s(value));
        return lsc_PasswordC::LSC_SUCCESS;
    }

    std::vector<lsc_PasswordC> m_oEntries;
    size_t m_nAt = 0;
};

}  // namespace ngttest
