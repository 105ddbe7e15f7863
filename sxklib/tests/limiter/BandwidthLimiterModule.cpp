// A plug-in module that registers a bandwidth limiter under its class id.
// The tests load it through the component registry and steer its answers
// through its probe interface.
#include <string>

#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/ComServerC.h"
#include "common/error/api/ResultCodes.h"
#include "common/string/api/StringC.h"
#include "sxklib/BandwidthLimitI.h"
#include "sxklib/tests/limiter/BandwidthProbeI.h"

namespace {

// Both bases bring in their own IUnknown, so one object has two possible IUnknown addresses. Casts
// in this class therefore name the base they go through, and one m_RefCount serves both
// interfaces.
class TestLimiterC : public BandwidthLimitI, public BandwidthProbeI {
public:
    virtual ~TestLimiterC() {}

    JexResultT QueryInterface(const JEXGUID& iid, void** out) override {
        // IID_IUnknown is answered through the BandwidthLimitI base whichever interface is asked,
        // so callers can compare IUnknown pointers for identity. The 3 passed below has to match
        // the number of rows.
        const ComInterfaceT table[] = {
            {&IID_IUnknown, static_cast<BandwidthLimitI*>(this)},
            {&IID_BandwidthLimit, static_cast<BandwidthLimitI*>(this)},
            {&IID_BandwidthProbe, static_cast<BandwidthProbeI*>(this)},
        };
        return ComQueryInterface("TestLimiterC", iid, out, table, 3);
    }
    JexLongT AddRef() override { return ComAddRef(m_RefCount, "TestLimiterC", COM_REF_OBJECT); }
    JexLongT Release() override {
        bool last = false;
        // The count is kept in a local because m_RefCount is gone once the object has deleted
        // itself.
        const JexLongT n = ComReleaseRef(m_RefCount, "TestLimiterC", COM_REF_OBJECT, &last);
        if (last) {
            delete this;
        }
        return n;
    }

    JexResultT SetPoolName(const StringC& p_Name) override {
        ++m_PoolSets;
        // The text is copied into m_Pool before utf8Release, after which the pointer must not be
        // read. A null text is stored as "".
        const UTF8T* text = p_Name.utf8();
        m_Pool = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        p_Name.utf8Release(text);
        return 0;
    }
    JexResultT SetPriority(U64BitT p_Priority) override {
        ++m_PrioritySets;
        m_Priority = p_Priority;
        return 0;
    }
    JexResultT SetMaxRate(U64BitT p_Rate) override {
        ++m_RateSets;
        m_Rate = p_Rate;
        return 0;
    }
    JexResultT GetCurrentRate(U64BitT* p_Rate) override {
        // p_Rate is input and output at once, so the offered value is saved before it can be
        // overwritten. After SetAnswer(c_bwRateWritten, 500), a caller passing 100 leaves
        // m_Offered at 100 and gets 500 back.
        m_Offered = *p_Rate;
        if (m_Answer == c_bwRateWritten) {
            *p_Rate = m_Written;
        }
        return m_Answer;
    }

    void SetAnswer(U32BitT p_Answer, U64BitT p_Rate) override {
        m_Answer = p_Answer;
        m_Written = p_Rate;
    }
    // Points into m_Pool, so a later SetPoolName can make it invalid.
    const char* PoolName() override { return m_Pool.c_str(); }
    int PoolNameSets() override { return m_PoolSets; }
    int PrioritySets() override { return m_PrioritySets; }
    U64BitT Priority() override { return m_Priority; }
    int MaxRateSets() override { return m_RateSets; }
    U64BitT MaxRate() override { return m_Rate; }
    U64BitT RateOffered() override { return m_Offered; }

    AtomicM<unsigned long> m_RefCount{0};
    // The answer given until a test calls SetAnswer.
    U32BitT m_Answer = 2;
    U64BitT m_Written = 0;
    std::string m_Pool;
    int m_PoolSets = 0;
    int m_PrioritySets = 0;
    U64BitT m_Priority = 0;
    int m_RateSets = 0;
    U64BitT m_Rate = 0;
    U64BitT m_Offered = 0;
};

class TestLimiterFactoryC : public ComFactoryC {
public:
    TestLimiterFactoryC()
        : ComFactoryC(StringC("TestLimiter", "utf8"), StringC("Test.BandwidthLimit.1", "utf8")) {}
    // The cast picks the same base as the IID_IUnknown row above; a plain conversion would be
    // ambiguous.
    IUnknown* CreateObject() override { return static_cast<BandwidthLimitI*>(new TestLimiterC()); }
    static ComFactoryC* Clone() { return new TestLimiterFactoryC(); }
};

// These three are constructed in this order, so the entry exists before the server is given the
// table. The table ends with a null entry.
ComObjectEntryC s_entry(CLSID_BandwidthLimit, TestLimiterFactoryC::Clone);
ComObjectEntryC* s_table[] = {&s_entry, nullptr};
ComServerC s_server(s_table);

}  // namespace

extern "C" __attribute__((visibility("default"))) JexResultT JexComModuleInitialize(
    ComRegistryI* registry) {
    // Any nonzero result of Register becomes c_errFailure, while the finalizer passes on the
    // result of Unregister as it is.
    return s_server.Register(registry) == 0 ? 0 : toJexResult(c_errFailure);
}

extern "C" __attribute__((visibility("default"))) JexResultT JexComModuleFinalize(
    ComRegistryI* registry) {
    return s_server.Unregister(registry);
}
