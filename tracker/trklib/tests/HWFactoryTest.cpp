// test-unit: alone (file-local names shared with other tests)
// The built-in provider factories: rows, ids, names, the template and the
// registration by id and by name.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "common/comlib/ComGuidC.h"
#include "common/comlib/ComNameRegistryI.h"
#include "common/comlib/ComRegistryC.h"
#include "common/error/api/ResultCodes.h"
#include "common/testsupport/SlotIndex.h"
#include "tracker/trklib/HWClass_Unix.h"
#include "tracker/trklib/TrkHWFactoryM.h"
#include "tracker/trklib/TrkHardwareClassIds.h"
#include "tracker/trklib/TrkHardwareFactories.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::bytes;
using hwtest::u8;
using testsupport::vtableSlot;

namespace {

// Exercises the factories that turn a class id or a name into a provider. A provider that counts
// its constructions and destructions goes through the factory template, which shows that a refused
// request leaves no object behind. The table of built-in providers is compared row by row with the
// expected names, descriptions and ids. It is then registered, each row is asked for by name, and
// two of the providers are run. Where objects are made they are released again, and the number of
// live objects must end where it began.
class CountedProviderC : public HWClass_Unix {
public:
    CountedProviderC() { ++s_made; }
    ~CountedProviderC() override { ++s_gone; }
    JexResultT GetInventory(HWInstanceArray&, StringC, const PropertyMap&) override { return 0; }
    // Static because the factory makes the objects out of the test's sight; equal totals mean that
    // none is left.
    static int s_made;
    static int s_gone;
};
int CountedProviderC::s_made = 0;
int CountedProviderC::s_gone = 0;

inline constexpr char c_name[] = "Counted";
inline constexpr char c_desc[] = "Jex.Sx.Tracker.Counted.1";
typedef TrkHWFactoryM<CountedProviderC, c_name, c_desc> CountedFactoryT;

// As text the ids can go into a std::set, and a failed comparison is readable.
std::string guidText(const JEXGUID& g) { return bytes(StringC(ComGuidC(g))); }

TEST(HWFactoryTest, TheTemplateMakesProvidersAndLeavesNoneForAnUnansweredInterface) {
    const long start = trktest::liveObjects();
    ComFactoryC* f = CountedFactoryT::Clone();
    // Clone hands over a factory that already carries one reference, so the single Release below
    // ends it.
    EXPECT_EQ(1U, static_cast<unsigned long>(f->m_RefCount));
    EXPECT_EQ("Counted", bytes(f->GetName()));
    EXPECT_EQ("Jex.Sx.Tracker.Counted.1", bytes(f->GetDescription()));
    void* out = nullptr;
    const JEXGUID other = {7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
    // The provider does not answer this id, so an object made for the request must be gone again
    // and out must be null.
    EXPECT_EQ(toJexResult(c_errNoInterface), f->CreateInstance(nullptr, other, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(CountedProviderC::s_made, CountedProviderC::s_gone);
    ASSERT_EQ(0, f->CreateInstance(nullptr, IID_TQMHWClass, &out));
    HWClassI* p = static_cast<HWClassI*>(out);
    // A result of 0 shows that CreateInstance handed over exactly one reference.
    EXPECT_EQ(0U, p->Release());
    EXPECT_EQ(CountedProviderC::s_made, CountedProviderC::s_gone);
    EXPECT_EQ(0U, f->Release());
    EXPECT_EQ(start, trktest::liveObjects());
    // After the five of the factory interface and the two destructor slots.
    EXPECT_EQ(7, vtableSlot(&CountedFactoryT::CreateObject));
}

TEST(HWFactoryTest, SeventeenRowsWithTheirNamesAndDistinctIds) {
    size_t count = 0;
    const TrkHWProviderRowT* rows = TrkHardwareProviderRows(&count);
    ASSERT_EQ(17U, count);
    const char* names[] = {"UnixComputerSystem", "UnixComputerSystemFixup", "UnixOperatingSystem",
                           "UnixNetworkAdapterConfiguration", "UnixSystemEnclosure", "UnixIBMDB2",
                           "LinuxComputerSystem", "LinuxOperatingSystem",
                           "LinuxNetworkAdapterConfiguration", "LinuxVideoController",
                           "LinuxPhysicalMemory", "LinuxProcessor", "LinuxDiskDrive", "LinuxBIOS",
                           "LinuxSystemEnclosure", "LinuxComputerSystemProduct", "LinuxProcess"};
    std::set<std::string> ids;
    for (size_t i = 0; i < count; ++i) {
        EXPECT_STREQ(names[i], rows[i].m_Name);
        EXPECT_EQ(std::string("Jex.Sx.Tracker.") + names[i] + ".1", rows[i].m_Description);
        ids.insert(guidText(*rows[i].m_Clsid));
    }
    // The set drops duplicates, so an id used twice would leave 16 entries.
    EXPECT_EQ(17U, ids.size());
    // Some ids are easily confused: the two computer-system ones differ in the last digit alone,
    // and those of Processor and Process in a few digits near the front.
    EXPECT_EQ("{DE4011A2-D665-499B-BCC5-057442A6E9E7}", guidText(CLSID_TrkTrackUnixComputerSystem));
    EXPECT_EQ("{DE4011A2-D665-499B-BCC5-057442A6E9E8}", guidText(CLSID_TrkTrackUnixComputerSystemFixup));
    EXPECT_EQ("{3BCB62FB-FB93-48CD-B3CA-F89E285A73DF}", guidText(CLSID_TrkTrackLinuxProcessor));
    EXPECT_EQ("{3BCB62AD-FC93-48CD-B3CA-F89E285A73DF}", guidText(CLSID_TrkTrackLinuxProcess));
    EXPECT_EQ("{F3AA2730-5723-11DE-AB44-00306E0AD8BD}", guidText(CLSID_TrkTrackUnixSystemEnclosure));
    EXPECT_EQ("{D938DF4D-E763-4702-928B-FE7BDF7B50C9}", guidText(CLSID_TrkTrackLinuxComputerSystemProduct));
}

TEST(HWFactoryTest, RegistrationBindsEveryBuiltProviderByName) {
    ComRegistryI* registry = ComRegistryC::Instance();
    ASSERT_EQ(0, TrkRegisterHardwareProviders(registry));
    void* out = nullptr;
    ASSERT_EQ(0, registry->QueryInterface(IID_ComNameRegistry, &out));
    ComNameRegistryI* names = static_cast<ComNameRegistryI*>(out);
    // Taken after the registration and with names already held, so what the registry keeps is not
    // mistaken for a leak.
    const long start = trktest::liveObjects();
    size_t count = 0;
    const TrkHWProviderRowT* rows = TrkHardwareProviderRows(&count);
    for (size_t i = 0; i < count; ++i) {
        // The registry calls take a char pointer that is not const, so each name is passed as a
        // writable copy.
        std::string name = rows[i].m_Name;
        IUnknown* object = nullptr;
        const JexResultT r = names->GetInstance(&name[0], IID_TQMHWClass, &object);
        // A row without a clone function stays in the table but cannot be created, and its name
        // must be reported as not found.
        if (rows[i].m_Clone == nullptr) {
            EXPECT_EQ(toJexResult(c_errNotFound), r) << name;
            continue;
        }
        ASSERT_EQ(0, r) << name;
        JexGuidT id;
        EXPECT_EQ(0, names->FindCLSID(&name[0], &id));
        EXPECT_EQ(guidText(*rows[i].m_Clsid), guidText(id));
        EXPECT_EQ(0U, object->Release());
    }
    // The processor provider reads /proc/cpuinfo; the fix-up reports nothing.
    for (const char* name : {"LinuxProcessor", "UnixComputerSystemFixup"}) {
        std::string text = name;
        IUnknown* object = nullptr;
        ASSERT_EQ(0, names->GetInstance(&text[0], IID_TQMHWClass, &object));
        // The pointer already is the requested HWClassI, merely typed as IUnknown; going through
        // void* keeps its value unchanged.
        HWClassI* provider = static_cast<HWClassI*>(static_cast<void*>(object));
        HWInstanceArray all;
        EXPECT_EQ(0, provider->GetInventory(all, u8("TQM_Processor"), PropertyMap()));
        EXPECT_EQ(text == "LinuxProcessor", all.size() > 0) << name;
        EXPECT_EQ(0U, provider->Release());
    }
    EXPECT_EQ(start, trktest::liveObjects());
    names->Release();
}

}  // namespace
