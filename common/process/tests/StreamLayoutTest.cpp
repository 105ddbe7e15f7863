// Layouts and slot orders of the descriptor, pipe and memory streams.
#include <gtest/gtest.h>

#include "common/containr/tests/LayoutCheck.h"
#include "common/containr/tests/SlotIndex.h"
#include "common/process/CommPipeC.h"
#include "common/process/FDInputStreamC.h"
#include "common/process/FDOutputStreamC.h"
#include "common/process/MemoryStreamC.h"

static_assert(sizeof(FDInputStreamC) == 16 && FIELD_OFFSET(FDInputStreamC, m_Descriptor) == 8 &&
                  FIELD_OFFSET(FDInputStreamC, m_bCloseOnDestruction) == 12,
              "vtable pointer, descriptor, flag");
static_assert(sizeof(FDOutputStreamC) == 16 && FIELD_OFFSET(FDOutputStreamC, m_Descriptor) == 8 &&
                  FIELD_OFFSET(FDOutputStreamC, m_bCloseOnDestruction) == 12,
              "vtable pointer, descriptor, flag");
static_assert(sizeof(CommPipeC) == 32, "the two ends and nothing else");
static_assert(FIELD_OFFSET(MemoryStreamC, buffer) == 16 &&
                  FIELD_OFFSET(MemoryStreamC, bufferLength) == 24 &&
                  FIELD_OFFSET(MemoryStreamC, streamLength) == 32 &&
                  FIELD_OFFSET(MemoryStreamC, currentPosition) == 40 &&
                  FIELD_OFFSET(MemoryStreamC, ownBuffer) == 48 &&
                  FIELD_OFFSET(MemoryStreamC, canWriteToBuffer) == 49 &&
                  FIELD_OFFSET(MemoryStreamC, canResizeBuffer) == 50,
              "members after both vtable pointers");

namespace {

TEST(StreamLayout, DescriptorStreamSlots) {
    EXPECT_EQ(vtableSlot(&FDInputStreamC::close), 2);
    EXPECT_EQ(vtableSlot(static_cast<FileXferT (FDInputStreamC::*)(U8BitT*, FileXferT)>(
                  &FDInputStreamC::read)),
              3);
    EXPECT_EQ(vtableSlot(&FDInputStreamC::length), 4);

    EXPECT_EQ(vtableSlot(&FDOutputStreamC::close), 2);
    EXPECT_EQ(vtableSlot(static_cast<ErrorT (FDOutputStreamC::*)(const U8BitT*, FileXferT)>(
                  &FDOutputStreamC::write)),
              3);
    EXPECT_EQ(vtableSlot(&FDOutputStreamC::writeFrom), 4);
    EXPECT_EQ(vtableSlot(&FDOutputStreamC::flush), 6);
    EXPECT_EQ(vtableSlot(&FDOutputStreamC::setLength), 7);
}

TEST(StreamLayout, MemoryStreamSlots) {
    EXPECT_EQ(vtableSlot(static_cast<ErrorT (MemoryStreamC::*)()>(&MemoryStreamC::close)), 2);
    EXPECT_EQ(vtableSlot(static_cast<FileXferT (MemoryStreamC::*)(U8BitT*, FileXferT)>(
                  &MemoryStreamC::read)),
              3);
    EXPECT_EQ(vtableSlot(&MemoryStreamC::length), 4);
    EXPECT_EQ(vtableSlot(&MemoryStreamC::canRead), 5);
    EXPECT_EQ(vtableSlot(&MemoryStreamC::canSeek), 6);
    EXPECT_EQ(vtableSlot(&MemoryStreamC::canWrite), 7);
    EXPECT_EQ(vtableSlot(&MemoryStreamC::position), 8);
    EXPECT_EQ(vtableSlot(&MemoryStreamC::seek), 9);
    // Overriders of the second base's operations extend the first table,
    // in the documented order setLength, flush, write.
    EXPECT_EQ(
        vtableSlot(static_cast<ErrorT (MemoryStreamC::*)(FileSizeT)>(&MemoryStreamC::setLength)),
        10);
    EXPECT_EQ(vtableSlot(static_cast<ErrorT (MemoryStreamC::*)()>(&MemoryStreamC::flush)), 11);
    EXPECT_EQ(vtableSlot(static_cast<ErrorT (MemoryStreamC::*)(const U8BitT*, FileXferT)>(
                  &MemoryStreamC::write)),
              12);
}

// The read end is the first base, the write end the second.
TEST(StreamLayout, PipeEndsInOrder) {
    CommPipeC pipe(false, false);
    char* whole = reinterpret_cast<char*>(&pipe);
    EXPECT_EQ(reinterpret_cast<char*>(&pipe.readEnd()), whole);
    EXPECT_EQ(reinterpret_cast<char*>(&pipe.writeEnd()), whole + 16);
}

}  // namespace
