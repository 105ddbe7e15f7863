// The slot orders of the stream classes, the watcher and the preference
// interface are shared with the transfer and upload libraries: each member
// function is pinned to its vtable slot, and the member layouts are checked.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/netlib/EventStreamC.h"
#include "common/netlib/FdSetC.h"
#include "common/netlib/InetSocketC.h"
#include "common/netlib/NetIfC.h"
#include "common/netlib/SeekableStreamC.h"
#include "common/netlib/SocketC.h"
#include "common/netlib/StreamC.h"
#include "common/netlib/StreamWatcherC.h"
#include "common/netlib/UDPSocketStreamC.h"

namespace {

// Itanium C++ ABI: a pointer to a virtual member function holds 1 plus the
// byte offset of its slot.
template <class F>
long slotOf(F f) {
    struct RawT {
        uintptr_t ptr;
        ptrdiff_t adj;
    } raw;
    static_assert(sizeof(F) == sizeof(RawT), "member function pointer layout");
    std::memcpy(&raw, &f, sizeof raw);
    if ((raw.ptr & 1u) == 0) return -1;
    return static_cast<long>((raw.ptr - 1) / sizeof(void*));
}

TEST(NetSlotsTest, StreamWatcherC) {
    EXPECT_EQ(2, slotOf(&StreamWatcherC::Observe));
    EXPECT_EQ(3, slotOf(&StreamWatcherC::Watching));
}

TEST(NetSlotsTest, EventStreamC) {
    EXPECT_EQ(2, slotOf(&EventStreamC::ErrorCode));
    EXPECT_EQ(3, slotOf(&EventStreamC::Interest));
    EXPECT_EQ(4, slotOf(&EventStreamC::PollOrFd));
    EXPECT_EQ(5, slotOf(&EventStreamC::NumParamValues));
    EXPECT_EQ(6, slotOf(&EventStreamC::Parameter));
    EXPECT_EQ(7, slotOf(&EventStreamC::SetParam));
    EXPECT_EQ(8, slotOf(&EventStreamC::SetActive));
    EXPECT_EQ(9, slotOf(&EventStreamC::SetReadable));
    EXPECT_EQ(10, slotOf(&EventStreamC::SetWritable));
    EXPECT_EQ(11, slotOf(&EventStreamC::Notify));
    EXPECT_EQ(12, slotOf(&EventStreamC::AtDestroy));
    EXPECT_EQ(-1, slotOf(&EventStreamC::Destroy));
}

TEST(NetSlotsTest, StreamC) {
    EXPECT_EQ(9, slotOf(&StreamC::SetReadable));
    EXPECT_EQ(13, slotOf(&StreamC::read));
    EXPECT_EQ(14, slotOf(&StreamC::write));
    EXPECT_EQ(15, slotOf(&StreamC::Seekable));
    EXPECT_EQ(16, slotOf(&StreamC::flush));
    EXPECT_EQ(17, slotOf(&StreamC::Readable));
    EXPECT_EQ(18, slotOf(&StreamC::Writable));
    BooleanT (StreamC::*setLength)(sxoff_t) = &StreamC::ContentLength;
    sxoff_t (StreamC::*getLength)() = &StreamC::ContentLength;
    EXPECT_EQ(19, slotOf(setLength));
    EXPECT_EQ(20, slotOf(getLength));
}

TEST(NetSlotsTest, SeekableStreamAndSockets) {
    EXPECT_EQ(21, slotOf(&SeekableStreamC::Seek));
    sxoff_t (SeekableStreamC::*getLength)() = &SeekableStreamC::ContentLength;
    EXPECT_EQ(20, slotOf(getLength));
    EXPECT_EQ(21, slotOf(&SocketC::close));
    EXPECT_EQ(4, slotOf(&SocketC::PollOrFd));
    EXPECT_EQ(14, slotOf(&UDPSocketStreamC::write));
    EXPECT_EQ(-1, slotOf(&SocketC::Send));
}

TEST(NetSlotsTest, NetIfC) {
    EXPECT_EQ(2, slotOf(&NetIfC::GetUserTrace));
    EXPECT_EQ(3, slotOf(&NetIfC::VaOutput));
    EXPECT_EQ(4, slotOf(&NetIfC::PrefStr));
    EXPECT_EQ(5, slotOf(&NetIfC::Timeout));
    EXPECT_EQ(6, slotOf(&NetIfC::MaxRate));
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
