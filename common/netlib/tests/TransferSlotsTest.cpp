// Slot orders of the transfer layer's classes, shared with the upload
// library and the protocol engines built elsewhere.
#include <gtest/gtest.h>

#include "common/netlib/AuthoriserC.h"
#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/GUIStreamC.h"
#include "common/netlib/PersistC.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

TEST(TransferSlotsTest, GuiStreamDispatchFollowsAtDestroy) {
    EXPECT_EQ(12, vtableSlot(&GUIStreamC::AtDestroy));
    EXPECT_EQ(13, vtableSlot(&GUIStreamC::Dispatch));
}

TEST(TransferSlotsTest, PersistCFirstBase) {
    EXPECT_EQ(2, vtableSlot(&PersistC::Reset));
    EXPECT_EQ(3, vtableSlot(&PersistC::Reuseable));
    EXPECT_EQ(4, vtableSlot(&PersistC::Start));
}

TEST(TransferSlotsTest, CredentialAndAuthoriser) {
    EXPECT_EQ(2, vtableSlot(&CredentialC::Clone));
    EXPECT_EQ(3, vtableSlot(&CredentialC::Type));
    EXPECT_EQ(4, vtableSlot(&CredentialC::Authorization));
    EXPECT_EQ(5, vtableSlot(&CredentialC::Impersonate));
    EXPECT_EQ(6, vtableSlot(&CredentialC::Revert));
    EXPECT_EQ(2, vtableSlot(&AuthoriserC::GetCredentials));
    EXPECT_EQ(3, vtableSlot(&AuthoriserC::SupportCredType));
}

TEST(TransferSlotsTest, BufferedStreamWatcherSide) {
    EXPECT_EQ(2, vtableSlot(&StreamWatcherC::Observe));
    EXPECT_EQ(13, vtableSlot(&BufferedStreamC::read));
}

TEST(TransferSlotsTest, AuthDomainComparesTheLeftWildcardOnly) {
    const AuthDomainC any("*", "h", 80, AuthWWW);
    const AuthDomainC realm("Basic realm=\"x\"", "h", 80, AuthWWW);
    EXPECT_TRUE(any == realm);
    EXPECT_FALSE(realm == any);
    EXPECT_FALSE(AuthDomainC("*", "H", 80, AuthWWW) == realm);  // hosts keep case
    EXPECT_FALSE(AuthDomainC("*", "h", 80, AuthWWW_Proxy) == realm);
    AuthDomainC copy(realm);
    EXPECT_TRUE(copy == realm);
}

}  // namespace
