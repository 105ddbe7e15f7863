// The slot orders of the stream classes, the watcher and the preference
// interface are shared with the transfer and upload libraries: each member
// function is pinned to its vtable slot, and the member layouts are checked.
#include <gtest/gtest.h>

#include <cstddef>

#include "common/netlib/EventStreamC.h"
#include "common/netlib/FdSetC.h"
#include "common/netlib/InetSocketC.h"
#include "common/netlib/NetIfC.h"
#include "common/netlib/SeekableStreamC.h"
#include "common/netlib/SocketC.h"
#include "common/netlib/StreamC.h"
#include "common/netlib/StreamWatcherC.h"
#include "common/netlib/UDPSocketStreamC.h"
#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;

namespace {

TEST(NetSlotsTest, StreamWatcherC) {
    EXPECT_EQ(2, vtableSlot(&StreamWatcherC::Observe));
    EXPECT_EQ(3, vtableSlot(&StreamWatcherC::Watching));
}

TEST(NetSlotsTest, EventStreamC) {
    EXPECT_EQ(2, vtableSlot(&EventStreamC::ErrorCode));
    EXPECT_EQ(3, vtableSlot(&EventStreamC::Interest));
    EXPECT_EQ(4, vtableSlot(&EventStreamC::PollOrFd));
    EXPECT_EQ(5, vtableSlot(&EventStreamC::NumParamValues));
    EXPECT_EQ(6, vtableSlot(&EventStreamC::Parameter));
    EXPECT_EQ(7, vtableSlot(&EventStreamC::SetParam));
    EXPECT_EQ(8, vtableSlot(&EventStreamC::SetActive));
    EXPECT_EQ(9, vtableSlot(&EventStreamC::SetReadable));
    EXPECT_EQ(10, vtableSlot(&EventStreamC::SetWritable));
    EXPECT_EQ(11, vtableSlot(&EventStreamC::Notify));
    EXPECT_EQ(12, vtableSlot(&EventStreamC::AtDestroy));
    EXPECT_EQ(-1, vtableSlot(&EventStreamC::Destroy));
}

TEST(NetSlotsTest, StreamC) {
    EXPECT_EQ(9, vtableSlot(&StreamC::SetReadable));
    EXPECT_EQ(13, vtableSlot(&StreamC::read));
    EXPECT_EQ(14, vtableSlot(&StreamC::write));
    EXPECT_EQ(15, vtableSlot(&StreamC::Seekable));
    EXPECT_EQ(16, vtableSlot(&StreamC::flush));
    EXPECT_EQ(17, vtableSlot(&StreamC::Readable));
    EXPECT_EQ(18, vtableSlot(&StreamC::Writable));
    BooleanT (StreamC::*setLength)(sxoff_t) = &StreamC::ContentLength;
    sxoff_t (StreamC::*getLength)() = &StreamC::ContentLength;
    EXPECT_EQ(19, vtableSlot(setLength));
    EXPECT_EQ(20, vtableSlot(getLength));
}

TEST(NetSlotsTest, SeekableStreamAndSockets) {
    EXPECT_EQ(21, vtableSlot(&SeekableStreamC::Seek));
    sxoff_t (SeekableStreamC::*getLength)() = &SeekableStreamC::ContentLength;
    EXPECT_EQ(20, vtableSlot(getLength));
    EXPECT_EQ(21, vtableSlot(&SocketC::close));
    EXPECT_EQ(4, vtableSlot(&SocketC::PollOrFd));
    EXPECT_EQ(14, vtableSlot(&UDPSocketStreamC::write));
    EXPECT_EQ(-1, vtableSlot(&SocketC::Send));
}

TEST(NetSlotsTest, NetIfC) {
    EXPECT_EQ(2, vtableSlot(&NetIfC::GetUserTrace));
    EXPECT_EQ(3, vtableSlot(&NetIfC::VaOutput));
    EXPECT_EQ(4, vtableSlot(&NetIfC::PrefStr));
    EXPECT_EQ(5, vtableSlot(&NetIfC::Timeout));
    EXPECT_EQ(6, vtableSlot(&NetIfC::MaxRate));
}

// Members in their documented order.
TEST(NetSlotsTest, MemberOrder) {
    struct Probe : EventStreamC {
        Probe() : EventStreamC(nullptr) {}
    } p;
    const char* base = reinterpret_cast<const char*>(&p);
    auto at = [base](const void* m) { return reinterpret_cast<const char*>(m) - base; };
    EXPECT_EQ(static_cast<ptrdiff_t>(sizeof(void*)), at(&p.watcher));
    EXPECT_LT(at(&p.watcher), at(&p.error));
    EXPECT_LT(at(&p.error), at(&p.in_notify));
    EXPECT_LT(at(&p.in_notify), at(&p.to_be_destroyed));
    EXPECT_LT(at(&p.to_be_destroyed), at(&p.being_destroyed));
    EXPECT_LT(at(&p.being_destroyed), at(&p.active));
    EXPECT_LT(at(&p.active), at(&p.waiting));
    EXPECT_LT(at(&p.waiting), at(&p.next_to_delete));
    EXPECT_LT(at(&p.next_to_delete), at(&p.last_activity));
    static_assert(sizeof(EventStreamC) == 48, "EventStreamC layout");
    static_assert(sizeof(StreamC) == 56, "StreamC adds two flags");
    static_assert(sizeof(FdSetC) == 128, "FdSetC is one fd_set");
    static_assert(sizeof(NetIfC) == 16, "NetIfC holds one flag");
}

}  // namespace
