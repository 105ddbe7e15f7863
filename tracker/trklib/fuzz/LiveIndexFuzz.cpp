// libFuzzer target: any bytes as a live package index over an empty live
// folder (so no description is found). Track answers 0 or 0x80000001,
// adds nothing, and every element made is freed with the inventory.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/comlib/ComServerCounterC.h"
#include "common/error/api/ErrBufI.h"
#include "common/testsupport/FuzzScratch.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkJavaSxpTrackerC.h"

namespace {

// Stores each input as index.xml under the live folder, then runs the provider on an empty
// inventory with preferences that point there. The folder and the environment are made once and
// kept, while the inventory, preferences and provider are new for each input. The live object
// count brackets only the latter.
std::string liveFolder() {
    const std::string& made = testsupport::fuzzScratchFolder();
    std::filesystem::create_directories(made + "/index/machine");
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_live = liveFolder();
    // Never freed, and made before the count is taken, so it does not look like a leak.
    static env_EnvironmentC* s_env = [] {
        env_EnvironmentC* env = new env_EnvironmentC();
        env->Get(env_EnvOptsC(StringC("PkgLiveDirectory", StringC::CC_ASCII), 0))
            .Set(StringC(s_live.c_str(), StringC::CC_UTF8));
        return env;
    }();
    if (s_live.empty() || size > 256 * 1024) return 0;
    {
        // The block closes the stream, so the whole index is on disk before Track runs; trunc
        // drops the previous input.
        std::ofstream out(s_live + "/index/machine/index.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const long before = ComServerCounterC::GetCount();
    {
        TrkInventoryC* inventory = new TrkInventoryC;
        inventory->AddRef();
        EnvPreferencesC preferences(s_env);
        TrkJavaSxpTrackerC provider(&preferences);
        const JexResultT r = provider.Track(inventory, nullptr, nullptr);
        if (r != 0 && r != toJexResult(0x80000001u)) abort();
        if (inventory->numChildren() != 0) abort();
        inventory->Release();
    }
    if (ComServerCounterC::GetCount() != before) abort();
    // Clears the error buffer, so errors from this input do not pile up over the next ones.
    getErrBuf(2)->reset();
    return 0;
}
