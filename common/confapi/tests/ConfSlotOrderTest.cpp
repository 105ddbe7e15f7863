// The slot orders of the configuration interfaces, a binary interface
// between the deliverables, and the root handles.
#include <gtest/gtest.h>

#include <type_traits>

#include "common/confapi/impl/ConfigurationIniC.h"
#include "common/testsupport/SlotTable.h"

using testsupport::SlotT;
using testsupport::expectSlots;
using testsupport::vtableSlot;

namespace {

static_assert(HKEY_CLASSES_ROOT == 0x80000000ul && HKEY_CURRENT_USER == 0x80000001ul &&
                  HKEY_LOCAL_MACHINE == 0x80000002ul && HKEY_USERS == 0x80000003ul &&
                  HKEY_PERFORMANCE_DATA == 0x80000004ul && HKEY_CURRENT_CONFIG == 0x80000005ul &&
                  HKEY_DYN_DATA == 0x80000006ul,
              "root handles");
static_assert(sizeof(ConfRegKeyT) == 8 && sizeof(ConfRegSAMT) == 8, "64-bit handles and masks");

TEST(ConfSlotOrderTest, ConfRegistryIHas26SlotsAndNoDestructor) {
    const SlotT slots[] = {
        SLOT(ConfRegistryI, ExistsBytes),        SLOT(ConfRegistryI, ReadBytes),
        SLOT(ConfRegistryI, ReadString),         SLOT(ConfRegistryI, ReadStringArray),
        SLOT(ConfRegistryI, ReadDWord),          SLOT(ConfRegistryI, StartEnumerate),
        SLOT(ConfRegistryI, GetEnumeratedValue), SLOT(ConfRegistryI, GetEnumeratedKey),
        SLOT(ConfRegistryI, EndEnumerate),       SLOT(ConfRegistryI, CreateKey),
        SLOT(ConfRegistryI, CreateBytes),        SLOT(ConfRegistryI, CreateString),
        SLOT(ConfRegistryI, CreateStringArray),  SLOT(ConfRegistryI, CreateDWord),
        SLOT(ConfRegistryI, DeleteValue),        SLOT(ConfRegistryI, DeleteKey),
        SLOT(ConfRegistryI, ExtractKeyComponents), SLOT(ConfRegistryI, StringToHKEY),
        SLOT(ConfRegistryI, HKEYToLongString),   SLOT(ConfRegistryI, HKEYToShortString),
        SLOT(ConfRegistryI, SetCurrentUserRoot), SLOT(ConfRegistryI, ConnectNetworkRegistry),
        SLOT(ConfRegistryI, OpenKey),            SLOT(ConfRegistryI, CloseKey),
        SLOT(ConfRegistryI, AddIniFile),         SLOT(ConfRegistryI, SetWriteThrough),
    };
    ASSERT_EQ(sizeof(slots) / sizeof(slots[0]), 26u);
    expectSlots(slots);
    static_assert(!std::has_virtual_destructor<ConfRegistryI>::value, "no virtual destructor");
    static_assert(sizeof(ConfRegistryI) == sizeof(void*), "one vtable pointer");
}

TEST(ConfSlotOrderTest, ConfigurationIHasFiveSlots) {
    const SlotT slots[] = {
        SLOT(ConfigurationI, registry),
        SLOT(ConfigurationI, setRemoteServer),
        SLOT(ConfigurationI, getRemoteServer),
        SLOT(ConfigurationI, getAlternateUserSubKey),
        SLOT(ConfigurationI, getAlternateMachineSubKey),
    };
    expectSlots(slots);
    static_assert(!std::has_virtual_destructor<ConfigurationI>::value, "no virtual destructor");
}

TEST(ConfSlotOrderTest, ImplementationsKeepTheSlots) {
    static_assert(std::has_virtual_destructor<ConfRegistryIniC>::value, "after the 26 slots");
    EXPECT_EQ(vtableSlot(&ConfRegistryIniC::SetWriteThrough), 25);
    EXPECT_EQ(vtableSlot(&ConfRegistryIniC::setLockWait), -1);
    ConfigurationIniC configuration;
    EXPECT_EQ(configuration.registry(), configuration.m_registry);
    EXPECT_TRUE(configuration.getRemoteServer().isEmpty());
    EXPECT_TRUE(configuration.getAlternateUserSubKey().isEmpty());
    EXPECT_TRUE(configuration.getAlternateMachineSubKey().isEmpty());
}

}  // namespace
