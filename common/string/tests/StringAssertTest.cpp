// Broken invariants of the string model: the text each reports, and what a
// process that continues after the report gets. Each case runs in a child.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"
#include "common/string/impl/EmptyStringImplC.h"
#include "common/string/impl/StaticStringImplC.h"
#include "common/string/tests/StringTestUtil.h"
#include "common/testsupport/AssertChild.h"

using namespace strtest;

namespace {

using testsupport::AssertRunT;
using testsupport::logged;
using testsupport::runAsserting;

const std::string c_han = "\xE4\xB8\xAD";

}  // namespace

TEST(StringAssert, BrokenInvariantsAreReported) {
    struct CaseT {
        const char* text;
        std::function<int()> body;
    };
    const CaseT cases[] = {
        {"n >= 0", [] { return u8("abc")[-1] == 0 ? 0 : 1; }},
        {"!nchar", [] { return u8(c_han + c_han)[5] == 0 ? 0 : 1; }},
        {"!nchar", [] { return vu8(c_han + c_han).find('x', 6) == -1 ? 0 : 1; }},
        {"len >= -1", [] { return u8("abc").substr(1, -2).isEmpty() ? 0 : 1; }},
        {"index == 0", [] { return StringC()[1] == 0 ? 0 : 1; }},
        {"(at == 0) && ((len == -1) || len == 0)",
         [] { return StringC().substr(1, -1).isEmpty() ? 0 : 1; }},
        {"e", [] { return u8("abc").str->encodedBytes("utf-8") == 0 ? 0 : 1; }},
        {"e",
         [] {
             const U8BitT* p = reinterpret_cast<const U8BitT*>("x");
             const bool r = u8("abc").str->encoded(&p, "ucs2");
             return !r && p == nullptr ? 0 : 1;
         }},
        {"e",
         [] {
             U8BitT buffer[8];
             size_t length = sizeof buffer;
             const bool r = u8("abc").convertTo(buffer, length, "latin1");
             return !r && length == 0 ? 0 : 1;
         }},
        {"encoding",
         [] {
             const StringC s("abc", 3, "utf-8");
             return s.isEmpty() && s.utf8()[0] == 0 ? 0 : 1;
         }},
        {"p_data != __null",
         [] { return StringC(static_cast<const char*>(nullptr), 3, "utf8").isEmpty() ? 0 : 1; }},
        {"!isShared()",
         [] {
             StringImplI* body = getStringFactory(1)->Create('q');
             *body += static_cast<UCS4T>('r');
             return 0;
         }},
    };
    for (const CaseT& c : cases) {
        const AssertRunT run = runAsserting("ASSERT_CONTINUE", c.body);
        EXPECT_TRUE(run.exited) << c.text;
        EXPECT_EQ(run.code, 0) << c.text;
        EXPECT_TRUE(logged(run, c.text)) << c.text << " not in: " << run.log;
    }
}

namespace {

// A factory whose private copies are the shared empty body.
class SharingFactoryC : public StringImplFactoryI {
public:
    StringImplI* Create(const U8BitT* b, const char* e) override { return real()->Create(b, e); }
    StringImplI* Create(const U8BitT*, size_t, const char*) override {
        return EmptyStringImplC::instance();
    }
    StringImplI* Create(UCS4T c) override { return real()->Create(c); }
    StringImplI* Create(const UTF16T* s) override { return real()->Create(s); }
    StringImplI* Create(const StringImplI& a, const StringImplI& b) override {
        return real()->Create(a, b);
    }
    StringImplI* Create(const wchar_t* s) override { return real()->Create(s); }
    StringImplI* Create(const wchar_t* s, size_t n) override { return real()->Create(s, n); }
    StringImplI* substr(const StringImplI& b, size_t at, ssize_t len) override {
        return real()->substr(b, at, len);
    }
    StringImplI* format(const StringImplI& f, ArgListC a) override { return real()->format(f, a); }
    void format(void (*put)(void*, UCS4T), void* c, const StringImplI& f, ArgListC a) override {
        real()->format(put, c, f, a);
    }
    StringImplI* CreateShared(const U8BitT* b, size_t n, const char* e) override {
        return real()->CreateShared(b, n, e);
    }

private:
    static StringImplFactoryI* real() { return getStringFactory(1); }
};

class SharingBodyC : public StaticStringImplC {
public:
    SharingBodyC() : StaticStringImplC(reinterpret_cast<const U8BitT*>("abc"), 3) {}
    StringImplFactoryI* getFactory() const override { return &m_factory; }

private:
    mutable SharingFactoryC m_factory;
};

}  // namespace

TEST(StringAssert, HandleStillSharedAfterUnshare) {
    const AssertRunT run = runAsserting("ASSERT_CONTINUE", [] {
        static SharingBodyC body;
        StringC s(body);
        s.Unshare();
        return s.isEmpty() ? 0 : 1;
    });
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(logged(run, "!str->isShared()")) << run.log;
}

TEST(StringAssert, NonEightBitEncodingForOneByte) {
    const AssertRunT run = runAsserting("ASSERT_CONTINUE", [] {
        // A continuing process still gets the cached body of the byte.
        const StringC s("A", 1, StringC::CC_UTF16);
        return s.length() == 1 ? 0 : 1;
    });
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.log.find("IsEncoding(encoding, \"vutf8\")"), std::string::npos) << run.log;
}

TEST(StringAssert, FirstReportEndsTheProcessByDefault) {
    cmntest::TempDirT dir;
    const cmntest::ChildResultT r = cmntest::runChild(dir.path(), "", [] {
        (void)u8("abc")[-1];
        return 0;
    });
    EXPECT_TRUE(r.m_exited);
    EXPECT_NE(r.m_code, 0);
    EXPECT_NE(cmntest::readFile(dir.file("assert.log")).find("Assertion (n >= 0) failed"),
              std::string::npos);
}
