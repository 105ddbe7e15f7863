// UplUploadRuleC: the walk over the configured upload rules. Each rule is
// uploaded by a fresh engine; the first failure stops the walk.
#pragma once

#include <cstdint>

#include "envlib/env_OptFunctionI.h"

class UplUploadRuleC : public env_OptFunctionI {
public:
    UplUploadRuleC() : m_NetError(0) {}
    ~UplUploadRuleC() override;

    // Sets UploadRule to the rule's name and uploads it; true (go on) when
    // that succeeded.
    BooleanT Do(const StringC& p_Rule, SxlEnvParamI& param) override;
    // The result of the last rule uploaded; 0 before any.
    int64_t GetLastError() const { return m_NetError; }

    int64_t m_NetError;
};
