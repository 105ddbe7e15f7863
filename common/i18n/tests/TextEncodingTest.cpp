// The eight encoding objects, lookup by name, and the slot orders and
// layouts other deliverables rely on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "common/i18n/ASCIITextDecoderC.h"
#include "common/i18n/ASCIITextEncoderC.h"
#include "common/i18n/FromUTF8TextEncoderC.h"
#include "common/i18n/Latin1TextDecoderC.h"
#include "common/i18n/Latin1TextEncoderC.h"
#include "common/i18n/TextDecoderWithUnusedBytesC.h"
#include "common/i18n/TextEncodingNames.h"
#include "common/i18n/UTF16Swab.h"
#include "common/i18n/UTF16TextDecoderC.h"
#include "common/i18n/UTF16TextEncoderC.h"
#include "common/i18n/UTF8TextDecoderC.h"
#include "common/i18n/UTF8TextEncoderC.h"
#include "common/i18n/WCharTextDecoderC.h"
#include "common/i18n/WCharTextEncoderC.h"
#include "common/i18n/tests/EncodingTestUtil.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/SlotIndex.h"

using namespace enctest;
using testsupport::AssertRunT;
using testsupport::runAsserting;

namespace {

struct EncodingRowT {
    const char* name;
    TextEncodingI* (*accessor)();
    size_t codeUnit;
    BytesT preamble;
    TextEncodingI* (*decoderReports)();
};

const EncodingRowT c_rows[] = {
    {"ascii", &TextEncodingI::ASCII, 1, BytesT(), &TextEncodingI::ASCII},
    {"system-8", &TextEncodingI::SYS8, 1, BytesT(), &TextEncodingI::UTF8},
    {"iso-8859-1", &TextEncodingI::LATIN1, 1, BytesT(), &TextEncodingI::LATIN1},
    {"utf8", &TextEncodingI::UTF8, 1, bytes({0xEF, 0xBB, 0xBF}), &TextEncodingI::UTF8},
    {"utf16", &TextEncodingI::UTF16, 2, bytes({0xFF, 0xFE}), &TextEncodingI::UTF16},
    {"utf16be", &TextEncodingI::UTF16BE, 2, bytes({0xFE, 0xFF}), &TextEncodingI::UTF16BE},
    {"utf16le", &TextEncodingI::UTF16LE, 2, bytes({0xFF, 0xFE}), &TextEncodingI::UTF16LE},
    {"wchar_t", &TextEncodingI::WCHAR, 4, BytesT(), &TextEncodingI::WCHAR},
};

TEST(TextEncodings, TheEightObjects) {
    std::set<TextEncodingI*> distinct;
    for (const EncodingRowT& row : c_rows) {
        TextEncodingI* e = row.accessor();
        ASSERT_NE(nullptr, e) << row.name;
        EXPECT_EQ(e, row.accessor()) << row.name;
        distinct.insert(e);
        EXPECT_EQ(row.codeUnit, e->getCodeUnitLength()) << row.name;
        size_t len = 99;
        const U8BitT* p = e->getPreamble(&len);
        EXPECT_EQ(row.preamble.size(), len) << row.name;
        if (row.preamble.empty()) {
            EXPECT_EQ(nullptr, p) << row.name;
        } else {
            ASSERT_NE(nullptr, p) << row.name;
            EXPECT_EQ(hex(row.preamble), hex(BytesT(p, len))) << row.name;
        }
        EXPECT_EQ(p, e->getPreamble(nullptr)) << row.name;
        std::unique_ptr<TextDecoderI> d(e->getDecoder());
        EXPECT_EQ(row.decoderReports(), d->fromEncoding()) << row.name;
        std::unique_ptr<TextDecoderI> other(e->getDecoder());
        EXPECT_NE(d.get(), other.get()) << row.name;
    }
    EXPECT_EQ(8u, distinct.size());
    EXPECT_EQ(TextEncodingI::UTF16BE(), UTF16EncodingNeedingSwab());
    EXPECT_EQ(TextEncodingI::UTF16LE(), UTF16EncodingNotNeedingSwab());
}

TEST(TextEncodings, ConcurrentFirstUseGivesOneObject) {
    std::vector<std::thread> threads;
    std::vector<TextEncodingI*> seen(16);
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = TextEncodingI::WCHAR(); });
    }
    for (std::thread& t : threads) t.join();
    for (TextEncodingI* e : seen) EXPECT_EQ(TextEncodingI::WCHAR(), e);
}

TEST(TextEncodings, LookupByName) {
    for (const EncodingRowT& row : c_rows) {
        EXPECT_EQ(row.accessor(), TextEncodingForName(row.name)) << row.name;
    }
    struct {
        const char* name;
        TextEncodingI* found;
    } const cases[] = {
        {"UTF16LE", TextEncodingI::UTF16LE()},
        {"Utf8", TextEncodingI::UTF8()},
        {"WCHAR_T", TextEncodingI::WCHAR()},
        {"SYSTEM-8", TextEncodingI::SYS8()},
        {"ISO-8859-1", TextEncodingI::LATIN1()},
        {"utf-8", nullptr},
        {"UTF-8", nullptr},
        {"latin1", nullptr},
        {"ucs2", nullptr},
        {"utf8 ", nullptr},
        {"utf", nullptr},
        {"", nullptr},
        {"vutf8", nullptr},
        {"system\r8", nullptr},
        {"wchar\x7ft", nullptr},
        {"utf\x18", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.found, TextEncodingForName(c.name)) << (c.name ? c.name : "(null)");
    }
    const char* same = "anything";
    EXPECT_TRUE(TextEncodingNameMatches(same, same));
    EXPECT_TRUE(TextEncodingNameMatches(nullptr, nullptr));
    EXPECT_FALSE(TextEncodingNameMatches("utf8", nullptr));
    EXPECT_FALSE(TextEncodingNameMatches("utf16", "utf16le"));
    EXPECT_FALSE(TextEncodingNameMatches("utf16le", "utf16"));
}

// Slot of a virtual member function in its class's primary table (two slots
// for the destructor).
template <class MemberT>
size_t slotOf(MemberT member) {
    const std::pair<long, ptrdiff_t> slot = testsupport::slotAndPart(member);
    EXPECT_NE(-1, slot.first) << "not a virtual function";
    EXPECT_EQ(0, slot.second) << "not in the primary table";
    return static_cast<size_t>(slot.first);
}

TEST(SlotOrder, Interfaces) {
    EXPECT_EQ(2u, slotOf(&TextEncodingI::getDecoder));
    EXPECT_EQ(3u, slotOf(&TextEncodingI::getEncoder));
    EXPECT_EQ(4u, slotOf(&TextEncodingI::getPreamble));
    EXPECT_EQ(5u, slotOf(&TextEncodingI::getCodeUnitLength));
    EXPECT_EQ(2u, slotOf(&TextDecoderI::fromEncoding));
    EXPECT_EQ(3u, slotOf(&TextDecoderI::maxDecodedLength));
    EXPECT_EQ(4u, slotOf(&TextDecoderI::decodedLength));
    EXPECT_EQ(5u, slotOf(&TextDecoderI::decodeBytes));
    EXPECT_EQ(2u, slotOf(&TextEncoderI::toEncoding));
    EXPECT_EQ(3u, slotOf(&TextEncoderI::encodedLength));
    EXPECT_EQ(4u, slotOf(&TextEncoderI::encode));
    EXPECT_EQ(2u, slotOf(&UnusedByteBufferC::charLen));
}

TEST(SlotOrder, DecoderAndEncoderBases) {
    EXPECT_EQ(3u, slotOf(&TextDecoderWithUnusedBytesC::decodedLength));
    EXPECT_EQ(4u, slotOf(&TextDecoderWithUnusedBytesC::decodeBytes));
    EXPECT_EQ(5u, slotOf(&TextDecoderWithUnusedBytesC::decodedLengthWithFullCharAtStart));
    EXPECT_EQ(6u, slotOf(&TextDecoderWithUnusedBytesC::decodeBytesWithFullCharAtStart));
    EXPECT_EQ(7u, slotOf(&UTF8TextDecoderC::fromEncoding));
    EXPECT_EQ(8u, slotOf(&UTF8TextDecoderC::maxDecodedLength));
    EXPECT_EQ(2u, slotOf(&FromUTF8TextEncoderC::charLen));
    EXPECT_EQ(3u, slotOf(&FromUTF8TextEncoderC::encodedLength));
    EXPECT_EQ(4u, slotOf(&FromUTF8TextEncoderC::encode));
    EXPECT_EQ(5u, slotOf(&FromUTF8TextEncoderC::encodedLengthWithFullCharAtStart));
    EXPECT_EQ(6u, slotOf(&FromUTF8TextEncoderC::encodeWithFullCharAtStart));
    EXPECT_EQ(7u, slotOf(&UTF16TextEncoderC::toEncoding));
}

TEST(SlotOrder, ConcreteClasses) {
    EXPECT_EQ(7u, slotOf(&UTF16TextDecoderC::fromEncoding));
    EXPECT_EQ(8u, slotOf(&UTF16TextDecoderC::maxDecodedLength));
    EXPECT_EQ(3u, slotOf(&UTF16TextDecoderC::decodedLength));
    EXPECT_EQ(7u, slotOf(&WCharTextDecoderC::fromEncoding));
    EXPECT_EQ(8u, slotOf(&WCharTextDecoderC::maxDecodedLength));
    EXPECT_EQ(2u, slotOf(&ASCIITextDecoderC::fromEncoding));
    EXPECT_EQ(5u, slotOf(&Latin1TextDecoderC::decodeBytes));
    EXPECT_EQ(7u, slotOf(&ASCIITextEncoderC::toEncoding));
    EXPECT_EQ(7u, slotOf(&Latin1TextEncoderC::toEncoding));
    EXPECT_EQ(7u, slotOf(&WCharTextEncoderC::toEncoding));
    EXPECT_EQ(2u, slotOf(&UTF8TextEncoderC::toEncoding));
    EXPECT_EQ(4u, slotOf(&UTF8TextEncoderC::encode));
}

// Kept-byte fields behind the table pointer, then the second base's.
static_assert(sizeof(UnusedByteBufferC) == 48, "UnusedByteBufferC layout");
static_assert(sizeof(TextDecoderWithUnusedBytesC) == 56, "decoder base layout");
static_assert(sizeof(FromUTF8TextEncoderC) == 56, "encoder base layout");
static_assert(sizeof(TextEncodingI) == sizeof(void*), "interface holds only its table");
static_assert(sizeof(TextDecoderI) == sizeof(void*), "interface holds only its table");
static_assert(sizeof(TextEncoderI) == sizeof(void*), "interface holds only its table");

// Exposes the kept-byte fields and operations for the tests.
class ProbeBufferC : public UnusedByteBufferC {
  public:
    explicit ProbeBufferC(size_t max) : UnusedByteBufferC(max) {}
    // A character is as long as its first byte says (at least 1).
    size_t charLen(const U8BitT* bytes, size_t byteCount) const override {
        return byteCount == 0 || bytes[0] == 0 ? 1 : bytes[0];
    }
    BytesT kept() const { return BytesT(unusedBytes, numUnusedBytes); }
    size_t offsetOf(const void* field) const {
        return static_cast<size_t>(static_cast<const char*>(field) -
                                   reinterpret_cast<const char*>(this));
    }
    std::vector<size_t> fieldOffsets() const {
        return {offsetOf(&unusedBytes), offsetOf(&numUnusedBytes), offsetOf(&maxUnusedBytes),
                offsetOf(&savedUnusedBytes), offsetOf(&numSavedUnusedBytes)};
    }
};

TEST(UnusedByteBuffer, FieldLayout) {
    ProbeBufferC b(4);
    EXPECT_EQ((std::vector<size_t>{8, 16, 24, 32, 40}), b.fieldOffsets());
    EXPECT_EQ(48u, sizeof(ProbeBufferC));
}

TEST(UnusedByteBuffer, StoreConsumeClear) {
    ProbeBufferC b(6);
    const BytesT in = bytes({1, 2, 3, 4, 5, 6});
    b.storeUnusedBytes(in.data(), 2);
    b.storeUnusedBytes(in.data() + 2, 3);
    EXPECT_EQ("01 02 03 04 05", hex(b.kept()));
    b.consumeUnusedBytes(2);
    EXPECT_EQ("03 04 05", hex(b.kept()));
    b.consumeUnusedBytes(0);
    EXPECT_EQ(3u, b.unusedByteCount());
    b.storeUnusedBytes(in.data(), 3);
    EXPECT_EQ("03 04 05 01 02 03", hex(b.kept()));
    b.clearUnusedBytes();
    EXPECT_EQ(0u, b.unusedByteCount());
}

TEST(UnusedByteBuffer, SaveAndRestore) {
    ProbeBufferC b(4);
    const BytesT in = bytes({7, 8, 9});
    b.storeUnusedBytes(in.data(), 2);
    b.saveUnusedBytes();
    b.clearUnusedBytes();
    b.storeUnusedBytes(in.data() + 2, 1);
    b.restoreUnusedBytes();
    EXPECT_EQ("07 08", hex(b.kept()));
    b.saveUnusedBytes();  // a copy can be taken again once restored
    b.restoreUnusedBytes();
    EXPECT_EQ("07 08", hex(b.kept()));
}

TEST(UnusedByteBuffer, PrepareFirstChar) {
    struct {
        const char* what;
        BytesT kept;
        BytesT in;
        size_t consumed;
        size_t firstLen;
        BytesT buffer;  // the first firstLen bytes handed back
    } const cases[] = {
        {"completed", bytes({3, 0xA}), bytes({0xB, 0xC, 0xD}), 1, 3, bytes({3, 0xA, 0xB})},
        {"still incomplete", bytes({5}), bytes({0xA, 0xB}), 2, 3, bytes({5, 0xA, 0xB})},
        {"no new bytes", bytes({2}), BytesT(), 0, 1, bytes({2})},
        {"completed exactly", bytes({2}), bytes({0xA}), 1, 2, bytes({2, 0xA})},
    };
    for (const auto& c : cases) {
        ProbeBufferC b(6);
        b.storeUnusedBytes(c.kept.data(), c.kept.size());
        size_t consumed = 99;
        size_t firstLen = 99;
        const U8BitT* p =
            b.prepareFirstCharForDecoding(c.in.data(), c.in.size(), &consumed, &firstLen);
        ASSERT_NE(nullptr, p) << c.what;
        EXPECT_EQ(c.consumed, consumed) << c.what;
        EXPECT_EQ(c.firstLen, firstLen) << c.what;
        EXPECT_EQ(hex(c.buffer), hex(BytesT(p, firstLen))) << c.what;
        EXPECT_EQ(hex(c.kept), hex(b.kept())) << c.what << ": the kept bytes stay as they were";
    }
    ProbeBufferC empty(6);
    size_t consumed = 99;
    size_t firstLen = 99;
    const U8BitT one = 1;
    EXPECT_EQ(nullptr, empty.prepareFirstCharForDecoding(&one, 1, &consumed, &firstLen));
    EXPECT_EQ(0u, consumed);
    EXPECT_EQ(0u, firstLen);
}

TEST(UnusedByteBuffer, BrokenInvariantsAreFatal) {
    const BytesT in = bytes({1, 2, 3, 4, 5});
    struct {
        const char* what;
        std::function<void(ProbeBufferC&)> misuse;
    } const cases[] = {
        {"store beyond capacity", [&in](ProbeBufferC& b) { b.storeUnusedBytes(in.data(), 5); }},
        {"store beyond capacity in two steps",
         [&in](ProbeBufferC& b) {
             b.storeUnusedBytes(in.data(), 3);
             b.storeUnusedBytes(in.data(), 2);
         }},
        {"consume more than kept",
         [&in](ProbeBufferC& b) {
             b.storeUnusedBytes(in.data(), 1);
             b.consumeUnusedBytes(2);
         }},
        {"save twice",
         [](ProbeBufferC& b) {
             b.saveUnusedBytes();
             b.saveUnusedBytes();
         }},
        {"restore without a copy", [](ProbeBufferC& b) { b.restoreUnusedBytes(); }},
    };
    for (const auto& c : cases) {
        const AssertRunT d = runAsserting("", [&c] {
            ProbeBufferC b(4);
            c.misuse(b);
            return 0;
        });
        ASSERT_TRUE(d.exited) << c.what;
        EXPECT_EQ(1, d.code) << c.what;
        EXPECT_NE(std::string::npos, d.log.find("Assertion (")) << c.what << ": " << d.log;
        EXPECT_NE(std::string::npos, d.log.find("UnusedByteBufferC.cpp"))
            << c.what << ": " << d.log;
    }
}

// With ASSERT_CONTINUE the process goes on and the buffer stays sound.
TEST(UnusedByteBuffer, ContinuingAfterABrokenInvariant) {
    const AssertRunT d = runAsserting("ASSERT_CONTINUE", [] {
        ProbeBufferC b(4);
        const BytesT in = bytes({1, 2, 3, 4, 5});
        b.storeUnusedBytes(in.data(), 5);
        if (b.unusedByteCount() != 4) _exit(2);
        b.consumeUnusedBytes(9);
        if (b.unusedByteCount() != 0) _exit(3);
        b.restoreUnusedBytes();
        if (b.unusedByteCount() != 0) _exit(4);
        return 0;
    });
    ASSERT_TRUE(d.exited);
    EXPECT_EQ(0, d.code);
    EXPECT_NE(std::string::npos, d.log.find("Assertion ("));
}

}  // namespace
