// Layouts and slot orders that other deliverables and plug-ins rely on.
#include <gtest/gtest.h>

#include "common/file/DynLoadC.h"
#include "common/file/FileNameArrayC.h"
#include "common/file/FileNameC.h"
#include "common/file/FileStreamC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

static_assert(sizeof(FileNameC) == 24, "vtable pointer, path, drive and two flags");
static_assert(FIELD_OFFSET(FileNameC, path) == 8, "path follows the vtable pointer");
static_assert(FIELD_OFFSET(FileNameC, drive) == 16, "drive");
static_assert(FIELD_OFFSET(FileNameC, is_absolute) == 17, "is_absolute");
static_assert(FIELD_OFFSET(FileNameC, is_UNC) == 18, "is_UNC");
static_assert(sizeof(InputStreamC) == 8 && sizeof(OutputStreamC) == 8, "no data");
static_assert(sizeof(IOStreamC) == 16, "two vtable pointers");
static_assert(FIELD_OFFSET(FileStreamC, fileHandle) == 16, "descriptor after both bases");
static_assert(FIELD_OFFSET(FileStreamC, mode) == 20 && FIELD_OFFSET(FileStreamC, access) == 24,
              "mode and access");
static_assert(sizeof(DynLoadC) == 16 && FIELD_OFFSET(DynLoadC, handle) == 8, "handle");
static_assert(FROM_BEGINNING == 0 && FROM_CURRENT == 1 && FROM_END == 2, "whence values");
static_assert(FMODE_APPEND == 0 && FMODE_CREATE == 1 && FMODE_CREATENEW == 2 && FMODE_OPEN == 3 &&
                  FMODE_OPENORCREATE == 4 && FMODE_TRUNCATE == 5,
              "open modes");
static_assert(FACCESS_READ == 1 && FACCESS_WRITE == 2 && FACCESS_READWRITE == 3, "access bits");
static_assert(SHARE_NONE == 0 && SHARE_READ == 1 && SHARE_WRITE == 2 && SHARE_READWRITE == 3,
              "sharing modes");

namespace {

typedef int (*NameCompareT)(void*, const FileNameC*, const FileNameC*);

TEST(FileLayout, FileNameArraySlots) {
    EXPECT_EQ(vtableSlot(&FileNameArrayC::clear), 2);
    EXPECT_EQ(vtableSlot(static_cast<void (FileNameArrayC::*)(void*)>(&FileNameArrayC::destroy)),
              3);
    EXPECT_EQ(vtableSlot(&FileNameArrayC::resize), 4);
    EXPECT_EQ(vtableSlot(static_cast<void (FileNameArrayC::*)()>(&FileNameArrayC::sort)), 5);
    EXPECT_EQ(vtableSlot(static_cast<void (FileNameArrayC::*)(NameCompareT, void*)>(
                  &FileNameArrayC::sort)),
              6);
}

TEST(FileLayout, StreamSlots) {
    EXPECT_EQ(vtableSlot(&InputStreamC::close), 2);
    EXPECT_EQ(vtableSlot(static_cast<FileXferT (InputStreamC::*)(U8BitT*, FileXferT)>(
                  &InputStreamC::read)),
              3);
    EXPECT_EQ(vtableSlot(&InputStreamC::length), 4);

    EXPECT_EQ(vtableSlot(&OutputStreamC::close), 2);
    EXPECT_EQ(vtableSlot(static_cast<ErrorT (OutputStreamC::*)(const U8BitT*, FileXferT)>(
                  &OutputStreamC::write)),
              3);
    EXPECT_EQ(vtableSlot(&OutputStreamC::writeFrom), 4);
    EXPECT_EQ(vtableSlot(&OutputStreamC::operator<<), 5);
    EXPECT_EQ(vtableSlot(&OutputStreamC::flush), 6);
    EXPECT_EQ(vtableSlot(&OutputStreamC::setLength), 7);

    EXPECT_EQ(vtableSlot(static_cast<ErrorT (IOStreamC::*)()>(&IOStreamC::close)), 2);
    EXPECT_EQ(
        vtableSlot(static_cast<FileXferT (IOStreamC::*)(U8BitT*, FileXferT)>(&IOStreamC::read)), 3);
    EXPECT_EQ(vtableSlot(&IOStreamC::length), 4);
    EXPECT_EQ(vtableSlot(&IOStreamC::canRead), 5);
    EXPECT_EQ(vtableSlot(&IOStreamC::canSeek), 6);
    EXPECT_EQ(vtableSlot(&IOStreamC::canWrite), 7);
    EXPECT_EQ(vtableSlot(&IOStreamC::position), 8);
    EXPECT_EQ(vtableSlot(&IOStreamC::seek), 9);
}

// The second base sits right after the first, so a pointer converts to
// either without surprises.
TEST(FileLayout, IOStreamBasesInOrder) {
    FileStreamC stream(-1, FMODE_OPEN, FACCESS_READ, SHARE_READWRITE);
    IOStreamC* io = &stream;
    EXPECT_EQ(reinterpret_cast<char*>(static_cast<InputStreamC*>(io)), reinterpret_cast<char*>(io));
    EXPECT_EQ(reinterpret_cast<char*>(static_cast<OutputStreamC*>(io)),
              reinterpret_cast<char*>(io) + 8);
}

}  // namespace
