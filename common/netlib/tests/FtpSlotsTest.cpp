// Slot orders of the FTP control connection, its data streams and the FTP
// directory, which the pool and the transfer facade call through their bases.
#include <gtest/gtest.h>

#include "common/netlib/FTPC.h"
#include "common/netlib/FTPDataC.h"
#include "common/netlib/FTPDirC.h"
#include "common/netlib/FTPGetC.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

// The control connection's primary table: the pool's three operations, then
// the stream and watcher overrides in their documented order, the short
// Reset and AtDestroy last.
TEST(FtpSlotsTest, ControlConnectionOperationsInOrder) {
    using PoolReset = void (FTPC::*)(const char*, NetParamC*, CredentialC*, CredentialC*, const char*);
    using ShortReset = void (FTPC::*)(const char*, NetParamC*, CredentialC*, const char*);
    EXPECT_EQ(2, vtableSlot(static_cast<PoolReset>(&FTPC::Reset)));
    EXPECT_EQ(vtableSlot(&PersistC::Reset), vtableSlot(static_cast<PoolReset>(&FTPC::Reset)));
    EXPECT_EQ(3, vtableSlot(&FTPC::Reuseable));
    EXPECT_EQ(4, vtableSlot(&FTPC::Start));
    EXPECT_EQ(5, vtableSlot(&FTPC::read));
    EXPECT_EQ(6, vtableSlot(&FTPC::write));
    EXPECT_EQ(7, vtableSlot(&FTPC::Readable));
    EXPECT_EQ(8, vtableSlot(&FTPC::Writable));
    EXPECT_EQ(9, vtableSlot(&FTPC::PollOrFd));
    EXPECT_EQ(10, vtableSlot(&FTPC::SetActive));
    EXPECT_EQ(11, vtableSlot(&FTPC::Observe));
    EXPECT_EQ(12, vtableSlot(&FTPC::Watching));
    EXPECT_EQ(13, vtableSlot(static_cast<ShortReset>(&FTPC::Reset)));
    EXPECT_EQ(14, vtableSlot(&FTPC::AtDestroy));
    // The commands are plain member functions.
    EXPECT_EQ(-1, vtableSlot(&FTPC::Chdir));
    EXPECT_EQ(-1, vtableSlot(&FTPC::Lsdir));
}

// The data stream keeps the stream's table; the watcher's two operations
// follow it.
TEST(FtpSlotsTest, DataStreamOperationsInOrder) {
    EXPECT_EQ(5, vtableSlot(&FTPDataC::NumParamValues));
    EXPECT_EQ(6, vtableSlot(&FTPDataC::Parameter));
    EXPECT_EQ(7, vtableSlot(&FTPDataC::SetParam));
    EXPECT_EQ(12, vtableSlot(&FTPDataC::AtDestroy));
    EXPECT_EQ(13, vtableSlot(&FTPDataC::read));
    EXPECT_EQ(14, vtableSlot(&FTPDataC::write));
    EXPECT_EQ(16, vtableSlot(&FTPDataC::flush));
    EXPECT_EQ(17, vtableSlot(&FTPDataC::Readable));
    EXPECT_EQ(18, vtableSlot(&FTPDataC::Writable));
    EXPECT_EQ(19, vtableSlot(static_cast<BooleanT (FTPDataC::*)(sxoff_t)>(&FTPDataC::ContentLength)));
    EXPECT_EQ(20, vtableSlot(static_cast<sxoff_t (FTPDataC::*)()>(&FTPDataC::ContentLength)));
    EXPECT_EQ(21, vtableSlot(&FTPDataC::Observe));
    EXPECT_EQ(22, vtableSlot(&FTPDataC::Watching));
    EXPECT_EQ(-1, vtableSlot(&FTPDataC::Open));
    // The bound download and upload streams add nothing but constructors.
    static_assert(sizeof(FTPGetC) == sizeof(FTPDataC), "FTPGetC adds no member");
    static_assert(sizeof(FTPPutC) == sizeof(FTPDataC), "FTPPutC adds no member");
    EXPECT_EQ(vtableSlot(&FTPDataC::Watching), vtableSlot(&FTPGetC::Watching));
}

// The FTP directory overrides in the directory's own slots and adds none.
TEST(FtpSlotsTest, DirectoryOverridesTheDirectorySlots) {
    EXPECT_EQ(vtableSlot(&NetDirC::Open), vtableSlot(&FTPDirC::Open));
    EXPECT_EQ(vtableSlot(&NetDirC::Close), vtableSlot(&FTPDirC::Close));
    EXPECT_EQ(vtableSlot(&NetDirC::ChangeDir), vtableSlot(&FTPDirC::ChangeDir));
    EXPECT_EQ(vtableSlot(&NetDirC::ListDir), vtableSlot(&FTPDirC::ListDir));
    EXPECT_EQ(vtableSlot(&NetDirC::MakeDir), vtableSlot(&FTPDirC::MakeDir));
    EXPECT_EQ(vtableSlot(&NetDirC::RemoveDir), vtableSlot(&FTPDirC::RemoveDir));
    EXPECT_EQ(vtableSlot(&NetDirC::IsDir), vtableSlot(&FTPDirC::IsDir));
    EXPECT_EQ(vtableSlot(&NetDirC::CopyFile), vtableSlot(&FTPDirC::CopyFile));
    EXPECT_EQ(vtableSlot(&NetDirC::RetrieveFile), vtableSlot(&FTPDirC::RetrieveFile));
    EXPECT_EQ(vtableSlot(&NetDirC::RemoveFile), vtableSlot(&FTPDirC::RemoveFile));
    EXPECT_EQ(vtableSlot(&NetDirC::State), vtableSlot(&FTPDirC::State));
    EXPECT_EQ(vtableSlot(&NetDirC::Cancel), vtableSlot(&FTPDirC::Cancel));
    EXPECT_EQ(vtableSlot(&NetDirC::RenameDir), vtableSlot(&FTPDirC::RenameDir));
    EXPECT_EQ(vtableSlot(&NetDirC::RenameFile), vtableSlot(&FTPDirC::RenameFile));
    EXPECT_EQ(vtableSlot(&NetDirC::Watching), vtableSlot(&FTPDirC::Watching));
    EXPECT_EQ(vtableSlot(&NetDirC::CloseData), vtableSlot(&FTPDirC::CloseData));
    EXPECT_EQ(vtableSlot(&NetDirC::Observe), vtableSlot(&FTPDirC::Observe));
    EXPECT_EQ(35, vtableSlot(&FTPDirC::CloseData));
}

}  // namespace
