// The slot orders of the inventory interfaces and classes, a binary
// interface with plug-ins built elsewhere.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "common/testsupport/SlotIndex.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/JexSXTTrackerI.h"
#include "tracker/trklib/TrkTrackC.h"
#include "tracker/trklib/TrkUnixTrackerC.h"

using testsupport::vtableSlot;

namespace {

typedef TrkInventoryEntityC E;

TEST(SlotOrderTest, InventoryEntityInterface) {
    // The numbers are positions in the virtual table. A plug-in compiled against this interface
    // calls by position, so a method inserted or moved here would make it call the wrong function.
    // New operations have to go behind the existing ones.
    typedef JexSXTInventoryEntityI I;
    EXPECT_EQ(0, vtableSlot(&I::QueryInterface));
    EXPECT_EQ(1, vtableSlot(&I::AddRef));
    EXPECT_EQ(2, vtableSlot(&I::Release));
    EXPECT_EQ(3, vtableSlot(&I::get_Item));
    EXPECT_EQ(4, vtableSlot(&I::get__NewEnum));
    EXPECT_EQ(5, vtableSlot(&I::get_Count));
    EXPECT_EQ(6, vtableSlot(&I::Add));
    EXPECT_EQ(7, vtableSlot(&I::AttributeExists));
    EXPECT_EQ(8, vtableSlot(&I::CreateEntity));
    EXPECT_EQ(9, vtableSlot(&I::FindEntity));
    EXPECT_EQ(10, vtableSlot(&I::AddEntity));
    EXPECT_EQ(11, vtableSlot(&I::RemoveEntity));
    EXPECT_EQ(12, vtableSlot(&I::GetEntityCount));
    EXPECT_EQ(13, vtableSlot(&I::GetType));
    // The first eight are the attribute collection's own.
    static_assert(std::is_base_of<JexAttributeCollectionI, I>::value, "attribute collection");
    // Asked through the base interface the slot is 7 as well, so code that knows just the
    // attribute collection can use an entity.
    EXPECT_EQ(7, vtableSlot(&JexAttributeCollectionI::AttributeExists));
}

TEST(SlotOrderTest, InventoryEntityClassAddsItsOperationsAfterTheInterface) {
    // The interface fills slots 0 to 13, so the first virtual method the class adds gets 14.
    // Methods that override an interface method keep the interface's slot and take no new one.
    EXPECT_EQ(14, vtableSlot(&E::getTag));
    EXPECT_EQ(15, vtableSlot(&E::setAttr));
    EXPECT_EQ(16, vtableSlot(&E::addChild));
    EXPECT_EQ(17, vtableSlot(&E::addText));
    EXPECT_EQ(18, vtableSlot(&E::addEntityRef));
    EXPECT_EQ(19, vtableSlot(&E::saveTo));
    EXPECT_EQ(20, vtableSlot(&E::numChildren));
    EXPECT_EQ(21, vtableSlot(&E::getChild));
    EXPECT_EQ(22, vtableSlot(&E::GetEntity));
    // 23 and 24: the complete and the deleting destructor.
    EXPECT_EQ(25, vtableSlot(static_cast<ErrorT (E::*)(StringC, StringC*)>(&E::get_Item)));
    // The casts choose one overload by its parameter types. These overloads share a name with
    // interface methods but override none of them, so they get slots of their own: Add is 6 in the
    // interface and 26 here.
    EXPECT_EQ(26, vtableSlot(static_cast<ErrorT (E::*)(StringC, StringC)>(&E::Add)));
    EXPECT_EQ(27, vtableSlot(static_cast<ErrorT (E::*)(StringC, BooleanT*)>(&E::AttributeExists)));
    EXPECT_EQ(28, vtableSlot(static_cast<ErrorT (E::*)(StringC, E**)>(&E::CreateEntity)));
    EXPECT_EQ(29, vtableSlot(static_cast<ErrorT (E::*)(StringC, E*, E**)>(&E::FindEntity)));
    EXPECT_EQ(30, vtableSlot(static_cast<ErrorT (E::*)(E*, E*)>(&E::AddEntity)));
    EXPECT_EQ(31, vtableSlot(static_cast<ErrorT (E::*)(E*)>(&E::RemoveEntity)));
    // Overloads follow the order of their declarations, so swapping the two CalculateMD5
    // declarations would swap 33 and 34.
    EXPECT_EQ(32, vtableSlot(static_cast<ErrorT (E::*)(StringC*, bool)>(&E::CalculateMD5)));
    EXPECT_EQ(33, vtableSlot(static_cast<ErrorT (E::*)(MD5&, bool)>(&E::CalculateMD5)));
    EXPECT_EQ(34, vtableSlot(&E::next_p));
    EXPECT_EQ(35, vtableSlot(&E::prev_p));
    EXPECT_EQ(36, vtableSlot(&E::size));
    EXPECT_EQ(37, vtableSlot(&E::clear));
    EXPECT_EQ(38, vtableSlot(&E::setClosure));
}

TEST(SlotOrderTest, InventoryDocument) {
    typedef TrkInventoryC D;
    // The inventory interface ends at slot 3 with GetRootEntity, so the document's own methods
    // begin at 4.
    EXPECT_EQ(0, vtableSlot(&JexSXTInventoryI::QueryInterface));
    EXPECT_EQ(3, vtableSlot(&JexSXTInventoryI::GetRootEntity));
    EXPECT_EQ(4, vtableSlot(&D::getNode));
    EXPECT_EQ(5, vtableSlot(&D::getPublicId));
    EXPECT_EQ(6, vtableSlot(&D::getSystemId));
    EXPECT_EQ(7, vtableSlot(&D::GetInventory));
    EXPECT_EQ(8, vtableSlot(&D::addChild));
    // 9 and 10: the destructors.
    EXPECT_EQ(11, vtableSlot(static_cast<ErrorT (D::*)(E**)>(&D::GetRootEntity)));
    EXPECT_EQ(12, vtableSlot(&D::GenerateDiff));
    // After the two destructor slots of the bound-document interfaces.
    EXPECT_EQ(2, vtableSlot(&TrkXmlDocumentI::getNode));
    // These interfaces start with their destructor slots, so the same run of methods sits lower
    // than in the classes: getNode to GetInventory is 2 to 5 here and 4 to 7 in the document,
    // getTag to GetEntity is 2 to 10 here and 14 to 22 in the entity.
    EXPECT_EQ(5, vtableSlot(&TrkXmlDocumentI::GetInventory));
    EXPECT_EQ(2, vtableSlot(&TrkXmlParentI::getTag));
    EXPECT_EQ(10, vtableSlot(&TrkXmlParentI::GetEntity));
}

TEST(SlotOrderTest, TrackerInterface) {
    typedef JexSXTTrackerI T;
    // The methods stand in their expected order, so the index in the list is the slot that the
    // loop below demands. A new interface method belongs at the end of this list.
    const std::vector<long> slots = {
        vtableSlot(&T::QueryInterface),    vtableSlot(&T::AddRef),
        vtableSlot(&T::Release),           vtableSlot(&T::Run),
        vtableSlot(&T::PostLoadPreferences), vtableSlot(&T::TrackHardware),
        vtableSlot(&T::TrackKeys),         vtableSlot(&T::TrackPackages),
        vtableSlot(&T::TrackContents),     vtableSlot(&T::TrackContent),
        vtableSlot(&T::GenerateInventory), vtableSlot(&T::UploadInventory),
        vtableSlot(&T::UploadInventoryCurl), vtableSlot(&T::SetOuter),
        vtableSlot(&T::Register)};
    for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(static_cast<long>(i), slots[i]);
    // The enumerators are compiled into plug-ins as plain numbers, so their values are as fixed as
    // the slots.
    EXPECT_EQ(0, T::TRK_TRACK);
    EXPECT_EQ(1, T::TRK_IGNORE);
    EXPECT_EQ(2, T::TRK_NO_RESULT);
}

// The tracker class: the interface's fifteen, the two destructor slots,
// then the platform's five; the Unix tracker overrides in place.
TEST(SlotOrderTest, TrackerClassAddsThePlatformOperationsAfterTheDestructor) {
    // The type picks the overload without parameters; the interface has methods of the same names,
    // at lower slots.
    typedef ErrorT (TrkTrackerC::*StepT)();
    const std::vector<long> slots = {
        vtableSlot(static_cast<StepT>(&TrkTrackerC::TrackHardware)),
        vtableSlot(static_cast<StepT>(&TrkTrackerC::TrackKeys)),
        vtableSlot(static_cast<StepT>(&TrkTrackerC::TrackPackages)),
        vtableSlot(static_cast<StepT>(&TrkTrackerC::TrackContents)),
        vtableSlot(&TrkTrackerC::GetMachineGuid)};
    // Fifteen interface slots and two destructor slots come first, 15 + 2 = 17, so the five
    // platform methods take 17 to 21.
    for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(static_cast<long>(17 + i), slots[i]);
    typedef ErrorT (TrkUnixTrackerC::*UnixStepT)();
    // An override keeps the slot of the method it overrides, hence the same 17 and 21 as in the
    // base class and the interface's own 3 and 14.
    EXPECT_EQ(17, vtableSlot(static_cast<UnixStepT>(&TrkUnixTrackerC::TrackHardware)));
    EXPECT_EQ(21, vtableSlot(&TrkUnixTrackerC::GetMachineGuid));
    EXPECT_EQ(3, vtableSlot(&TrkUnixTrackerC::Run));
    EXPECT_EQ(14, vtableSlot(&TrkUnixTrackerC::Register));
    // The id is compared byte for byte: a binary that holds its own copy would no longer find the
    // class if it changed.
    const JEXGUID id = {0x7810662E, 0x47BE, 0x4FE0, {0xB0, 0x65, 0x4A, 0x0A, 0x3C, 0xF1, 0x26, 0xEC}};
    EXPECT_EQ(0, std::memcmp(&id, &CLSID_TrkUnixTracker, sizeof id));
    EXPECT_EQ(256, TrkTrackerC::s_CompressBufferSize);
}

static_assert(std::is_base_of<JexSXTTrackerI, TrkTrackerC>::value &&
                  std::is_base_of<TrkTrackerC, TrkUnixTrackerC>::value,
              "the Unix tracker is a tracker component");

TEST(SlotOrderTest, Provider) {
    // Track takes slot 3, the same place as GetRootEntity and Run in the interfaces above.
    EXPECT_EQ(3, vtableSlot(&JexSXTProviderI::Track));
}

// The component interface is the object's own address.
// The attribute map is one word: its block, or the arena while it has none.
static_assert(sizeof(TrkInventoryEntityC::TrkAttributeMapC) == sizeof(void*),
              "the attribute map is one word");

}  // namespace
