// Slot orders and values of the file service, listers and text classes
// that other deliverables rely on.
#include <gtest/gtest.h>

#include "common/file/FileInfoC.h"
#include "common/file/FileListerC.h"
#include "common/file/FileListingC.h"
#include "common/file/FileServiceI.h"
#include "common/file/StreamReaderC.h"
#include "common/file/StreamWriterC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"

using testsupport::SlotT;
using testsupport::expectSlots;
using testsupport::vtableSlot;

static_assert(FILEINFO_MODEFILE == 0 && FILEINFO_MODEDIR == 1 && FILEINFO_MODECHR == 2 &&
                  FILEINFO_MODEBLK == 3 && FILEINFO_MODEFIFO == 4 && FILEINFO_MODELNK == 5 &&
                  FILEINFO_MODESOCK == 6 && FILEINFO_MODEUNKNOWN == 7,
              "file kinds");
static_assert(FileListSinkI::Continue == 0 && FileListSinkI::Prune == 1 &&
                  FileListSinkI::Ascend == 2 && FileListSinkI::Abort == 3,
              "receiver answers");
static_assert(c_listRecursive == 0x1 && c_listFollowLinks == 0x2 && c_listRelative == 0x4 &&
                  c_listIncludeDotDot == 0x8,
              "lister flags");
static_assert(FIELD_OFFSET(FileInfoC, m_mode) == 8 && FIELD_OFFSET(FileInfoC, m_perms) == 16 &&
                  FIELD_OFFSET(FileInfoC, m_size) == 24,
              "FileInfoC layout");

namespace {

typedef FileServiceI FS;

TEST(FileServiceLayout, ServiceSlotsFromTwo) {
    const SlotT slots[] = {
        SLOT(FS, listRoots),
        SLOT(FS, getCWD),
        SLOT(FS, getAbsolute),
        SLOT(FS, getShortPathName),
        SLOT(FS, getLongPathName),
        SLOT(FS, getUNC),
        SLOT(FS, isReadable),
        SLOT(FS, isWritable),
        SLOT(FS, isReadOnly),
        SLOT(FS, exists),
        SLOT(FS, isDirectory),
        SLOT(FS, isLink),
        SLOT(FS, readLink),
        SLOT(FS, isFile),
        SLOT(FS, isHidden),
        SLOT(FS, isNetRoot),
        SLOT(FS, length),
        SLOT(FS, lastModified),
        SLOT(FS, setLastModified),
        SLOT(FS, created),
        SLOT(FS, setCreated),
        SLOT(FS, setReadOnly),
        SLOT(FS, cloneAttributes),
        SLOT(FS, diskFree),
        SLOT_AS(FS, createTempFile, FileNameC * (FS::*)(const StringC&, const StringC&)),
        SLOT_AS(FS, createTempFile,
                FileNameC * (FS::*)(const FileNameC*, const StringC&, const StringC&, BooleanT)),
        SLOT(FS, remove),
        SLOT(FS, removeLater),
        SLOT(FS, removeOnReboot),
        SLOT(FS, mkdir),
        SLOT(FS, rename),
        SLOT(FS, renameOnReboot),
        SLOT(FS, copy),
        SLOT(FS, getLister),
        SLOT(FS, isSystem),
        SLOT(FS, setHidden),
        SLOT(FS, isInUse),
        SLOT(FS, openFile),
        SLOT(FS, setCWD),
        SLOT(FS, getInfo),
        SLOT(FS, disableWow64Redirection),
        SLOT(FS, revertWow64Redirection),
        SLOT(FS, removeEmptyFolderLeaveToRoot),
    };
    expectSlots(slots, sizeof(slots) / sizeof(slots[0]), 2);
    EXPECT_EQ(slots[42].m_slot, 44);
}

TEST(FileServiceLayout, ListerAndReceiverSlots) {
    typedef ErrorT (FileListerC::*StepInfoT)(FileNameC*&, FileInfoC*&);
    const SlotT lister[] = {
        SLOT_AS(FileListerC, getNext, ErrorT(FileListerC::*)(FileListSinkI*)),
        SLOT(FileListerC, listAll),
        SLOT_AS(FileListerC, getNext, ErrorT(FileListerC::*)(FileNameC*&, BooleanT&)),
        SLOT_AS(FileListerC, getNext, StepInfoT),
        SLOT(FileListerC, cancel),
        SLOT(FileListerC, ascend),
        SLOT(FileListerC, clearError),
        SLOT_AS(FileListerC, getNext,
                ErrorT(FileListerC::*)(FileNameC*&, FileInfoC*&, FileListSinkI*)),
        SLOT(FileListerC, filter),
    };
    expectSlots(lister, sizeof(lister) / sizeof(lister[0]), 2);
    const SlotT sink[] = {SLOT(FileListSinkI, addFile), SLOT(FileListSinkI, addDir),
                          SLOT(FileListSinkI, warning)};
    expectSlots(sink, 3, 2);
    // The listing's own operations follow the six slots of FileNameArrayC.
    const SlotT listing[] = {SLOT(FileListingC, addFile), SLOT(FileListingC, addDir),
                             SLOT(FileListingC, warning)};
    expectSlots(listing, 3, 7);
}

TEST(FileServiceLayout, TextSlots) {
    const SlotT reader[] = {
        SLOT(TextReaderC, close),
        SLOT(TextReaderC, getChar),
        SLOT(TextReaderC, read),
        SLOT(TextReaderC, unRead),
        SLOT_AS(TextReaderC, readLine, StringC * (TextReaderC::*)()),
        SLOT_AS(TextReaderC, readLine, ErrorT(TextReaderC::*)(StringC&)),
        SLOT(TextReaderC, readToEnd),
    };
    expectSlots(reader, sizeof(reader) / sizeof(reader[0]), 2);
    const SlotT writer[] = {
        SLOT(TextWriterC, getEncoding),
        SLOT(TextWriterC, close),
        SLOT(TextWriterC, flush),
        SLOT(TextWriterC, write),
    };
    expectSlots(writer, sizeof(writer) / sizeof(writer[0]), 2);
}

TEST(FileServiceLayout, PermissionBitsArePosix) {
    EXPECT_EQ(FileInfoC::PERM_OWNERREAD, 0x100);
    EXPECT_EQ(FileInfoC::PERM_OWNERWRITE, 0x80);
    EXPECT_EQ(FileInfoC::PERM_OWNEREXECUTE, 0x40);
    EXPECT_EQ(FileInfoC::PERM_GROUPREAD, 0x20);
    EXPECT_EQ(FileInfoC::PERM_GROUPWRITE, 0x10);
    EXPECT_EQ(FileInfoC::PERM_GROUPEXECUTE, 0x8);
    EXPECT_EQ(FileInfoC::PERM_OTHERREAD, 0x4);
    EXPECT_EQ(FileInfoC::PERM_OTHERWRITE, 0x2);
    EXPECT_EQ(FileInfoC::PERM_OTHEREXECUTE, 0x1);
    FileInfoC fresh;
    EXPECT_EQ(fresh.mode(), FILEINFO_MODEUNKNOWN);
    EXPECT_EQ(fresh.perms(), 0);
    EXPECT_EQ(fresh.size(), 0);
}

}  // namespace
