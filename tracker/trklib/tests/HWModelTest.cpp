// The hardware provider model: instances and their property map, the base
// provider's component behaviour, its text helpers and slot orders.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/error/api/ResultCodes.h"
#include "common/testsupport/SlotIndex.h"
#include "tracker/trklib/HWClass_Unix.h"
#include "tracker/trklib/HWClass_UnixComputerSystem.h"
#include "tracker/trklib/HWClass_UnixNetworkAdapterConfiguration.h"
#include "tracker/trklib/HWClass_UnixSystemEnclosure.h"
#include "tracker/trklib/JexSXTCIMProviderI.h"
#include "tracker/trklib/TrkTrackHardwareC.h"
#include "tracker/trklib/TrkTrackUnixHardwareC.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::bytes;
using hwtest::u8;
using testsupport::vtableSlot;

namespace {

// Smallest provider that can be created: its GetInventory reports success and adds nothing, so
// what the tests observe comes from HWClass_Unix itself.
class PlainProviderC : public HWClass_Unix {
public:
    JexResultT GetInventory(HWInstanceArray&, StringC, const PropertyMap&) override { return 0; }
};

TEST(HWModelTest, PropertiesIgnoreCaseAndTheLastNameWinsWithItsCase) {
    HWInstanceRef i = new HWInstance(u8("C"), u8("N"), u8("E"));
    EXPECT_EQ("C", bytes(i->GetClass()));
    EXPECT_EQ("N", bytes(i->GetName()));
    EXPECT_EQ("E", bytes(i->GetEvidence()));
    i->AddProperty(u8("Vendor"), u8("x"));
    // A name that differs only in case replaces the entry, key spelling included: after Vendor=x
    // and VENDOR=y there is one entry, VENDOR=y.
    i->AddProperty(u8("VENDOR"), u8("y"));
    EXPECT_EQ(1U, i->GetProperties().size());
    EXPECT_EQ("y", bytes(i->GetProperty(u8("vendor"))));
    // keys() hands over a heap array that the caller must delete; the map keeps ownership of its
    // entries only.
    ArrayM<StringC>* keys = i->GetProperties().keys();
    ASSERT_EQ(1U, keys->size());
    EXPECT_EQ("VENDOR", bytes((*keys)[0]));
    delete keys;
    // A missing property reads as empty text, so GetProperty alone cannot tell an absent property
    // from an empty one.
    EXPECT_EQ("", bytes(i->GetProperty(u8("missing"))));
    i->SetName(u8("M"));
    EXPECT_EQ("M", bytes(i->GetName()));
    PropertyMap params;
    params.set(u8("Option"), u8("1"));
    EXPECT_EQ("1", bytes(params.get(u8("OPTION"))));
    EXPECT_EQ("", bytes(params.get(u8("Other"))));
}

TEST(HWModelTest, TheBaseAnswersItsTwoInterfacesAndCountsLiveObjects) {
    // Counts are compared with this starting value, so objects left alive elsewhere do not disturb
    // the test.
    const long start = trktest::liveObjects();
    HWClass_Unix* p = new PlainProviderC;
    // Starts non-null so that the check below proves a refused QueryInterface clears the out
    // pointer.
    void* out = reinterpret_cast<void*>(1);
    const JEXGUID other = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
    EXPECT_EQ(toJexResult(c_errNoInterface), p->QueryInterface(other, &out));
    EXPECT_EQ(nullptr, out);
    // A new provider starts with no references. This call takes the first and the IID_IUnknown
    // call the second, so the first Release answers 1 and the last one answers 0 and destroys the
    // object.
    ASSERT_EQ(0, p->QueryInterface(IID_TQMHWClass, &out));
    // The void pointer must hold the address of the HWClassI part, because a caller casts it
    // straight back to that type.
    EXPECT_EQ(static_cast<HWClassI*>(p), out);
    EXPECT_EQ(start + 1, trktest::liveObjects());
    ASSERT_EQ(0, p->QueryInterface(IID_IUnknown, &out));
    EXPECT_EQ(1U, p->Release());
    HWInstanceRef i = new HWInstance(u8("C"), u8("disk0"), StringC());
    // The base implementation only has the instance's name to offer: it copies disk0 into the Name
    // property.
    EXPECT_EQ(0, p->PopulateInstance(i));
    EXPECT_EQ("disk0", bytes(i->GetProperty(u8("Name"))));
    EXPECT_EQ(0U, p->Release());
    // The instance i is still held here, so the live count covers the provider but not HWInstance
    // objects.
    EXPECT_EQ(start, trktest::liveObjects());
}

TEST(HWModelTest, ANullOutPointerBreaksTheInvariant) {
    // The assertion is run in a mode that logs and carries on, so QueryInterface must also return
    // an error after it; the lambda's 0 or 1 comes back as m_answer.
    const cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        PlainProviderC* p = new PlainProviderC;
        // Takes the reference that the Release below gives back, since the failing QueryInterface
        // adds none.
        p->AddRef();
        const JexResultT r = p->QueryInterface(IID_TQMHWClass, nullptr);
        p->Release();
        return r == toJexResult(c_errBadArgument) ? 0 : 1;
    });
    EXPECT_TRUE(run.m_exited);
    EXPECT_EQ(0, run.m_answer);
    // The log is searched for the text of the asserted condition, so rewording that condition
    // makes this check fail.
    EXPECT_NE(std::string::npos, run.m_log.find("unknown_pp != 0")) << run.m_log;
    EXPECT_NE(std::string::npos, run.m_log.find("hwunix")) << run.m_log;
}

struct DateCaseT {
    // Month, day and year separated by slashes; anything after the year, such as a time of day, is
    // dropped from the result.
    const char* in;
    // Midnight of that day as ISO text, or empty when the input is refused.
    const char* out;
};

TEST(HWModelTest, MonthDayYearDatesBecomeIsoTextClampedToTheOldRange) {
    // Two-digit years up to 70 fall in the 2000s and 71 in the 1900s: 70 becomes 2070 and is
    // clamped to 20380101, while 71 gives 1971. Years before 1970 clamp to 19700101. Impossible
    // days such as 6/31 or 2/29/2011 are refused rather than rolled into the next month, and so is
    // a leading blank.
    const DateCaseT cases[] = {
        {"06/15/2011 10:22:03", "20110615T000000"}, {"6/5/11", "20110605T000000"},
        {"6/5/1999", "19990605T000000"},            {"6/5/69", "20380101T000000"},
        {"6/5/2050", "20380101T000000"},            {"6/5/1965", "19700101T000000"},
        {"2/29/2012", "20120229T000000"},           {"12/31/2009", "20091231T000000"},
        {"01/02/70", "20380101T000000"},            {"01/02/71", "19710102T000000"},
        {"08/15/2012", "20120815T000000"},          {"11/04/2018", "20181104T000000"},
        {"0/5/11", ""},  {"13/5/11", ""}, {"6/0/11", ""},     {"6/32/11", ""},
        {"6/31/11", ""}, {"2/29/2011", ""}, {"2011-06-15", ""}, {"6/5", ""},
        {" 6/5/11", ""}, {"", ""},       {"-1/5/11", ""},    {"a/b/c", ""},
    };
    PlainProviderC p;
    for (const DateCaseT& c : cases) {
        EXPECT_EQ(c.out, bytes(p.ToIsoDateTime(u8(c.in)))) << c.in;
    }
    // A zone whose clocks skipped that midnight gives the same text.
    const char* before = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string kept = before != nullptr ? before : "";
    setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    // Clocks there went from 00:00 to 01:00 on this date, so a conversion by way of local time
    // could come out as 01:00 or as the day before.
    EXPECT_EQ("20181104T000000", bytes(p.ToIsoDateTime(u8("11/04/2018"))));
    if (before != nullptr) {
        setenv("TZ", kept.c_str(), 1);
    } else {
        // An unset TZ and an empty one mean different zones to the C library, so an absent
        // variable is removed again rather than set to empty text.
        unsetenv("TZ");
    }
    // Makes the C library take up the restored zone, so that later tests in this process do not
    // run in the changed one.
    tzset();
}

TEST(HWModelTest, FixedWidthFieldsStopAtZeroAndLoseBlanks) {
    // The zero at index 5 ends the text before the 16 bytes are used up, and the two blanks ahead
    // of it are then trimmed.
    const char field[16] = {'A', 'B', 'C', ' ', ' ', 0};
    EXPECT_EQ("ABC", bytes(HWClass_Unix::ToStringCN(field, sizeof field, StringC::CC_SYS8)));
    // No terminating zero: the length alone bounds the read. The leading tab goes, so blanks are
    // trimmed at both ends.
    const char full[4] = {'\t', 'x', 'y', 'z'};
    EXPECT_EQ("xyz", bytes(HWClass_Unix::ToStringCN(full, sizeof full, StringC::CC_SYS8)));
    // Latin-1 byte E9 becomes the two UTF-8 bytes C3 A9, which shows that the code page argument
    // decides the conversion.
    const char latin[3] = {'\xe9', ' ', 0};
    EXPECT_EQ("\xc3\xa9", bytes(HWClass_Unix::ToStringCN(latin, 3, StringC::CC_LATIN1)));
}

TEST(HWModelTest, SlotOrders) {
    // Callers compiled against these interfaces call by slot number, so reordering or inserting a
    // virtual method breaks them even though the source still compiles.
    EXPECT_EQ(0, vtableSlot(&HWClassI::QueryInterface));
    EXPECT_EQ(1, vtableSlot(&HWClassI::AddRef));
    EXPECT_EQ(2, vtableSlot(&HWClassI::Release));
    EXPECT_EQ(3, vtableSlot(&HWClassI::GetInventory));
    EXPECT_EQ(4, vtableSlot(&HWClassI::PopulateInstance));
    EXPECT_EQ(3, vtableSlot(&HWClass_Unix::GetInventory));
    EXPECT_EQ(4, vtableSlot(&HWClass_Unix::PopulateInstance));

    // The providers' own operations follow the base's two destructor slots.
    EXPECT_EQ(7, vtableSlot(&HWClass_UnixComputerSystem::Fixup));
    EXPECT_EQ(7, vtableSlot(&HWClass_UnixNetworkAdapterConfiguration::AddAdapter));
    // The cast picks the overload that takes an HWInstanceRef; a bare member address would be
    // ambiguous between overloads.
    EXPECT_EQ(7, vtableSlot(static_cast<JexResultT (HWClass_UnixSystemEnclosure::*)(HWInstanceRef)>(
                     &HWClass_UnixSystemEnclosure::PopulateSMBios)));
    EXPECT_EQ(4, vtableSlot(&HWClass_UnixSystemEnclosure::PopulateInstance));

    typedef JexSXTCIMProviderI S;
    EXPECT_EQ(0, vtableSlot(&S::QueryInterface));
    EXPECT_EQ(1, vtableSlot(&S::AddRef));
    EXPECT_EQ(2, vtableSlot(&S::Release));
    EXPECT_EQ(3, vtableSlot(&S::Track));
    EXPECT_EQ(4, vtableSlot(&S::SetClassName));

    EXPECT_EQ(0, vtableSlot(&TrkTrackHardwareC::QueryInterface));
    EXPECT_EQ(1, vtableSlot(&TrkTrackHardwareC::AddRef));
    EXPECT_EQ(2, vtableSlot(&TrkTrackHardwareC::Release));
    EXPECT_EQ(3, vtableSlot(&TrkTrackHardwareC::Track));
    EXPECT_EQ(3, vtableSlot(&TrkTrackUnixHardwareC::Track));
    // -1 means the method has no slot. Making either of these virtual would change the table and
    // fail here.
    EXPECT_EQ(-1, vtableSlot(&TrkTrackUnixHardwareC::AddInventory));
    EXPECT_EQ(-1, vtableSlot(&TrkTrackUnixHardwareC::PlatformRegistryKey));
    static_assert(std::has_virtual_destructor<TrkTrackHardwareC>::value, "virtual destructor");
    static_assert(std::has_virtual_destructor<HWInstance>::value, "virtual destructor");
    static_assert(std::has_virtual_destructor<PropertyMap>::value, "virtual destructor");
    // Equal sizes show that neither class in the chain adds data to TrkTrackC; a new field in
    // either one stops the build.
    static_assert(sizeof(TrkTrackUnixHardwareC) == sizeof(TrkTrackC), "the driver adds no fields");
    static_assert(sizeof(TrkTrackHardwareC) == sizeof(TrkTrackC), "the base adds no fields");
}

TEST(HWModelTest, InstanceFieldsLieInTheirOrder) {
    HWInstance i(u8("C"), u8("N"), u8("E"));
    const char* base = reinterpret_cast<const char*>(&i);
    const char* cls = reinterpret_cast<const char*>(&i.m_Class);
    // Strictly less: m_Class does not sit at offset zero, because the counted base comes ahead of
    // the instance's own fields.
    EXPECT_LT(base, cls);
    EXPECT_LT(cls, reinterpret_cast<const char*>(&i.m_Name));
    EXPECT_LT(reinterpret_cast<const char*>(&i.m_Name), reinterpret_cast<const char*>(&i.m_Evidence));
    EXPECT_LT(reinterpret_cast<const char*>(&i.m_Evidence),
              reinterpret_cast<const char*>(&i.m_Properties));
    static_assert(std::is_base_of<RefCountC, HWInstance>::value, "counted");
}

TEST(HWModelTest, TheDriverBaseTracksNothing) {
    TrkTrackHardwareC base;
    // Even with null arguments the answer is unsupported rather than bad argument, so a derived
    // driver has to override Track to do any work.
    EXPECT_EQ(toJexResult(c_errUnsupported), base.Track(nullptr, nullptr, nullptr));
    EXPECT_EQ("OS API", bytes(TrkTrackHardwareC::c_OsApiString));
    EXPECT_EQ("SerialNumber", bytes(TrkTrackHardwareC::c_SerialNumberString));
    EXPECT_EQ("NumberOfLogicalProcessors", bytes(HWClass_Unix::c_NumLogicalCPUString));
    // HWNetworkTest.cpp passes this same text to GetInventory as the class name.
    EXPECT_EQ("TQM_NetworkAdapterConfiguration",
              bytes(HWClass_Unix::c_NetworkAdapterConfigurationString));
}

}  // namespace
