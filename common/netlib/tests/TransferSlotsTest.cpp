// Slot orders of the transfer layer's classes, shared with the upload
// library and the protocol engines built elsewhere.
#include <gtest/gtest.h>

#include "common/netlib/AuthoriserC.h"
#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/GUIStreamC.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/NetDirC.h"
#include "common/netlib/PersistC.h"
#include "common/netlib/URLProxyC.h"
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

// The 23 operations of the directory follow those of EventStreamC.
TEST(TransferSlotsTest, NetDirCOperations) {
    EXPECT_EQ(13, vtableSlot(&NetDirC::Open));
    EXPECT_EQ(14, vtableSlot(&NetDirC::Close));
    EXPECT_EQ(15, vtableSlot(&NetDirC::ChangeDir));
    EXPECT_EQ(16, vtableSlot(&NetDirC::ListDir));
    EXPECT_EQ(17, vtableSlot(&NetDirC::MakeDir));
    EXPECT_EQ(18, vtableSlot(&NetDirC::RemoveDir));
    EXPECT_EQ(19, vtableSlot(&NetDirC::IsDir));
    EXPECT_EQ(20, vtableSlot(&NetDirC::CopyFile));
    EXPECT_EQ(21, vtableSlot(&NetDirC::RetrieveFile));
    EXPECT_EQ(22, vtableSlot(&NetDirC::InitiateRetrieveFile));
    EXPECT_EQ(23, vtableSlot(&NetDirC::InProgress));
    EXPECT_EQ(24, vtableSlot(&NetDirC::CompleteRetrieveFile));
    EXPECT_EQ(25, vtableSlot(&NetDirC::RemoveFile));
    EXPECT_EQ(26, vtableSlot(&NetDirC::State));
    EXPECT_EQ(27, vtableSlot(&NetDirC::Continue));
    EXPECT_EQ(28, vtableSlot(&NetDirC::Cancel));
    EXPECT_EQ(29, vtableSlot(&NetDirC::RenameDir));
    EXPECT_EQ(30, vtableSlot(&NetDirC::RenameFile));
    EXPECT_EQ(31, vtableSlot(&NetDirC::DiskFree));
    EXPECT_EQ(32, vtableSlot(&NetDirC::Length));
    EXPECT_EQ(33, vtableSlot(&NetDirC::Observe));
    EXPECT_EQ(34, vtableSlot(&NetDirC::Watching));
    EXPECT_EQ(35, vtableSlot(&NetDirC::CloseData));
}

// The WebDAV directory overrides in the directory's slots and adds its own
// three after them.
TEST(TransferSlotsTest, HttpDirOverridesAndOwnOperations) {
    EXPECT_EQ(vtableSlot(&NetDirC::Open), vtableSlot(&HTTPDirC::Open));
    EXPECT_EQ(vtableSlot(&NetDirC::ListDir), vtableSlot(&HTTPDirC::ListDir));
    EXPECT_EQ(vtableSlot(&NetDirC::IsDir), vtableSlot(&HTTPDirC::IsDir));
    EXPECT_EQ(vtableSlot(&NetDirC::CompleteRetrieveFile), vtableSlot(&HTTPDirC::CompleteRetrieveFile));
    EXPECT_EQ(vtableSlot(&NetDirC::Cancel), vtableSlot(&HTTPDirC::Cancel));
    EXPECT_EQ(vtableSlot(&NetDirC::CloseData), vtableSlot(&HTTPDirC::CloseData));
    EXPECT_EQ(36, vtableSlot(&HTTPDirC::GetResponse));
    EXPECT_EQ(37, vtableSlot(&HTTPDirC::Rename));
    EXPECT_EQ(38, vtableSlot(&HTTPDirC::ParseListing));
}

// The URL streams' own operations follow the stream's: Open, CreateMethod,
// then the download's int-sized read and write, the upload's ContentType.
TEST(TransferSlotsTest, UrlStreamOwnOperations) {
    const int open = vtableSlot(&URLProxyC::Open);
    EXPECT_EQ(open + 1, vtableSlot(&URLProxyC::CreateMethod));
    EXPECT_EQ(open + 2, vtableSlot(static_cast<int (URLGetC::*)(char*, int)>(&URLGetC::read)));
    EXPECT_EQ(open + 3, vtableSlot(static_cast<int (URLGetC::*)(const char*, int)>(&URLGetC::write)));
    EXPECT_EQ(open + 2, vtableSlot(&URLUploadC::ContentType));
    EXPECT_EQ(vtableSlot(static_cast<sxoff_t (StreamC::*)(char*, sxoff_t)>(&StreamC::read)),
              vtableSlot(static_cast<sxoff_t (URLGetC::*)(char*, sxoff_t)>(&URLGetC::read)));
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
