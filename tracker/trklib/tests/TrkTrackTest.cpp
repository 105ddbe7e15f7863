// The provider base: its component behaviour and the element shortcuts.
#include <gtest/gtest.h>

#include <string>

#include "common/error/api/ResultCodes.h"
#include "tracker/trklib/TrkInventoryEntityC.h"
#include "tracker/trklib/TrkTrackC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

class CountingProviderC : public TrkTrackC {
public:
    explicit CountingProviderC(int* destroyed) : m_Destroyed(destroyed) {}
    JexResultT Track(JexSXTInventoryI*, JexSXTTrackerI*, JexSXContextI*) override { return 0; }
    virtual ~CountingProviderC() { ++*m_Destroyed; }
    int* m_Destroyed;
};

std::string attrs(TrkInventoryEntityC* e) {
    std::string out;
    for (size_t i = 0; i < e->m_Attributes.GetSize(); ++i) {
        out += bytes(e->m_Attributes[i]->attr_name) + "=" + bytes(e->m_Attributes[i]->attr_val) + ";";
    }
    return out;
}

class TrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Start = trktest::liveObjects();
        m_Root = new TrkInventoryEntityC(u8("Inventory"));
        m_Root->AddRef();
    }
    void TearDown() override {
        m_Root->Release();
        EXPECT_EQ(m_Start, trktest::liveObjects());
    }
    TrkInventoryEntityC* childAt(TrkInventoryEntityC* e, size_t i) {
        return TrkInventoryEntityC::FromNode(e->getChild(i));
    }
    long m_Start = 0;
    TrkInventoryEntityC* m_Root = nullptr;
};

TEST_F(TrackTest, TheLastReleaseDestroysTheWholeProvider) {
    int destroyed = 0;
    JexSXTProviderI* p = new CountingProviderC(&destroyed);
    void* out = nullptr;
    ASSERT_EQ(0, p->QueryInterface(IID_JexSXTProvider, &out));
    EXPECT_EQ(static_cast<void*>(p), out);
    ASSERT_EQ(0, p->QueryInterface(IID_IUnknown, &out));
    const JEXGUID other = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
    EXPECT_EQ(toJexResult(c_errNoInterface), p->QueryInterface(other, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(1U, p->Release());
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(0U, p->Release());
    EXPECT_EQ(1, destroyed);
}

TEST_F(TrackTest, ShortcutsMakeElementsWithAttributesInOrder) {
    TrkInventoryEntityC* hw = TrkTrackC::AddClass(m_Root, u8("CPU"), u8("cpu0"), StringC());
    ASSERT_NE(nullptr, hw);
    EXPECT_EQ("Class=CPU;Name=cpu0;Evidence=;", attrs(hw));
    EXPECT_EQ(2U, static_cast<unsigned long>(hw->m_RefCount));  // list and caller

    struct CaseT {
        const char* name;
        const char* value;
        const char* evidence;
        bool allowEmpty;
        ErrorT result;
        const char* written;
    } cases[] = {
        {"Speed", "3", "", false, 0, "Name=Speed;Value=3;"},
        {"Cache", "8", "OS API", false, 0, "Name=Cache;Value=8;Evidence=OS API;"},
        {"Vendor", "", "", false, c_errFailure, nullptr},
        {"Vendor", "", "", true, 0, "Name=Vendor;Value=;"},
        {"", "x", "", true, c_errFailure, nullptr},
    };
    size_t expectedChildren = 0;
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.result, TrkTrackC::AddProperty(hw, u8(c.name), u8(c.value), u8(c.evidence),
                                                   c.allowEmpty));
        if (c.written != nullptr) ++expectedChildren;
        ASSERT_EQ(expectedChildren, hw->numChildren()) << c.name;
        if (c.written != nullptr) {
            EXPECT_EQ(c.written, attrs(childAt(hw, expectedChildren - 1)));
        }
    }
    hw->Release();

    TrkInventoryEntityC* pkg = TrkTrackC::AddPackage(m_Root, u8("bash"), u8("DPKG"));
    ASSERT_NE(nullptr, pkg);
    pkg->Add(u8("Version"), u8("5.2"));
    EXPECT_EQ("Name=bash;Evidence=DPKG;Version=5.2;", attrs(pkg));
    EXPECT_EQ("Package", bytes(pkg->m_Type));
    pkg->Release();
    EXPECT_EQ(2U, m_Root->numChildren());
}

TEST_F(TrackTest, LookUpsOfPropertyValues) {
    TrkInventoryEntityC* disk = TrkTrackC::AddClass(m_Root, u8("Disk"), u8("sda"), u8("E"));
    TrkTrackC::AddProperty(disk, u8("Size"), u8("first"), StringC(), false);
    TrkTrackC::AddProperty(disk, u8("Size"), u8("second"), StringC(), false);
    TrkTrackC::AddProperty(disk, u8("Model"), u8("M"), StringC(), false);
    TrkInventoryEntityC* cpu = TrkTrackC::AddClass(m_Root, u8("CPU"), u8("cpu0"), u8("E"));
    TrkTrackC::AddProperty(cpu, u8("Speed"), u8("3"), StringC(), false);

    struct CaseT {
        const char* cls;
        const char* property;
        const char* value;
    } cases[] = {
        {"Disk", "Size", "first"}, {"Disk", "Model", "M"}, {"Disk", "", "first"},
        {"CPU", "Speed", "3"},     {"", "Model", "M"},     {"Absent", "Size", ""},
        {"Disk", "Absent", ""},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.value, bytes(TrkTrackC::GetClassProperty(m_Root, u8(c.cls), u8(c.property))))
            << c.cls << "/" << c.property;
    }
    EXPECT_EQ("3", bytes(TrkTrackC::GetProperty(cpu, u8("Speed"))));
    EXPECT_EQ("", bytes(TrkTrackC::GetProperty(m_Root, u8("Speed"))));
    disk->Release();
    cpu->Release();
}

}  // namespace
