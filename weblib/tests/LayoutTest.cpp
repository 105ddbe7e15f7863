// The binding numbers of the index classes: enumeration values, flag bits
// and the slot orders of their virtual operations.
#include <gtest/gtest.h>

#include <string>

#include "common/testsupport/SlotIndex.h"
#include "weblib/WebAppC.h"
#include "weblib/WebCondC.h"
#include "weblib/WebFileC.h"
#include "weblib/WebIconC.h"
#include "weblib/WebKeywords.h"
#include "weblib/web_Keywords.h"

namespace {

using testsupport::vtableSlot;

TEST(IndexLayout, EnumerationsAndFlags) {
    EXPECT_EQ(STATUS_INVALID, 0);
    EXPECT_EQ(STATUS_BAD_DATA, 6);
    EXPECT_EQ(WebAppC::VER_INVALID, 3);
    EXPECT_EQ(HASH_NULL, 4);
    EXPECT_EQ(COND_TOK_STRING, 9);
    EXPECT_EQ(SX_VER_ERROR, 5);
    EXPECT_EQ(WebFileC::MD5_COULD_NOT_COMPARE, 2);
    EXPECT_EQ(WebFileC::INSTALL_FILE, 2);
    EXPECT_EQ(WebAppC::c_nChanged, 0x8u);
    EXPECT_EQ(WebAppC::c_nSelfUpdate, 0x20u);
    EXPECT_EQ(WebAppC::c_nSelfPatch, 0x40u);
    EXPECT_EQ(WebFileC::c_nUpdateHref, 0x1000u);
    EXPECT_EQ(WebFileC::c_nUTCTime, 0x2000u);
    EXPECT_EQ(WebLineC::c_nExpanded, 0x400u);
    EXPECT_EQ(std::string(MRL_VAL_SELF_CAT), "com.corvane.sarnix.launcher");
    EXPECT_EQ(std::string(MRL_TAG_INSTALLCOMMAND), "installCommand");
    EXPECT_EQ(std::string(MRL_VAL_UNINSTALL), "uninstall");
}

TEST(IndexLayout, SlotOrders) {
    EXPECT_EQ(vtableSlot(&WebLineC::Calculate), 2);
    EXPECT_EQ(vtableSlot(&WebLineC::Write), 3);
    EXPECT_EQ(vtableSlot(&WebHdrC::RenameToNative), 4);
    EXPECT_EQ(vtableSlot(&WebHdrC::MergeTags), 5);
    EXPECT_EQ(vtableSlot(&WebFileC::WebFileType), 6);
    EXPECT_EQ(vtableSlot(&WebCondC::Calculate), 2);
    EXPECT_EQ(vtableSlot(&WebAppC::NewLine), 2);
}

}  // namespace
