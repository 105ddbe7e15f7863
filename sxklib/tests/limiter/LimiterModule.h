// The test limiter module loaded into the component registry for one
// fixture's life: a copy in a private folder, registered under the
// limiter's class id, unregistered and unloaded at the end (every limiter
// object must be released by then).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/comlib/ComRegistryC.h"
#include "common/comlib/ComModuleC.h"
#include "sxklib/BandwidthLimitI.h"
#include "sxklib/tests/limiter/BandwidthProbeI.h"

namespace limitertest {

class LimiterModuleT {
public:
    LimiterModuleT() {
        chmod(m_Dir.path().c_str(), 0700);
        const std::string to = m_Dir.file("limiter.so");
        std::filesystem::copy_file(SXK_TEST_LIMITER, to,
                                   std::filesystem::copy_options::overwrite_existing);
        chmod(to.c_str(), 0755);
        EXPECT_EQ(ComRegistryC::DeviceInitialize(nullptr, ~JexLongT{0}), 0);
        EXPECT_EQ(ComRegistryC::RegisterModule(StringC(m_Dir.file("limiter").c_str(), "utf8"),
                                               &m_Module),
                  0);
    }
    ~LimiterModuleT() {
        EXPECT_EQ(ComRegistryC::UnRegisterModule(m_Module), 0);
        EXPECT_EQ(ComRegistryC::DeviceFinalize(), 0);
    }
    LimiterModuleT(const LimiterModuleT&) = delete;
    LimiterModuleT& operator=(const LimiterModuleT&) = delete;

    // The probe of a limiter; the reference taken here is given back at
    // once (the limiter's holder keeps it alive).
    static BandwidthProbeI* probe(BandwidthLimitI* p_Limiter) {
        void* out = nullptr;
        if (p_Limiter == nullptr || p_Limiter->QueryInterface(IID_BandwidthProbe, &out) != 0) {
            return nullptr;
        }
        BandwidthProbeI* found = static_cast<BandwidthProbeI*>(out);
        found->Release();
        return found;
    }

private:
    cmntest::TempDirT m_Dir;
    ComModuleC* m_Module = nullptr;
};

}  // namespace limitertest
