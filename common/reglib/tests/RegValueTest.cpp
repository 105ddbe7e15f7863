// Registry value classes: text forms, store forms and round trips through
// the store with the INI text checked.
#include <gtest/gtest.h>

#include <string>

#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"
#include "common/reglib/BinaryRegValueC.h"
#include "common/reglib/DwordRegValueC.h"
#include "common/reglib/GetRegValue.h"
#include "common/reglib/StringRegValueC.h"
#include "common/reglib/tests/RegTestSupport.h"

using namespace regtest;

namespace {

// The text form through the interface.
std::string textOf(JexRegValueI& v) {
    // Starts null so that a call that stores nothing yields "(null)" instead of reading a stray
    // pointer.
    JexStringT text = nullptr;
    EXPECT_EQ(v.GetData(&text), 0);
    std::string out = text != nullptr ? text : "(null)";
    // The text belongs to the caller and goes back through the matching free function, after it
    // was copied into out.
    JexStringTC::FreeJexStringT(text);
    return out;
}

void setText(JexRegValueI& v, const std::string& text) {
    EXPECT_EQ(v.SetData(const_cast<char*>(text.c_str())), 0);
}

// Exposes the protected parts of the string value.
class StringValueProbeC : public StringRegValueC {
public:
    using StringRegValueC::NumberStrings;
    using StringRegValueC::StringRegValueC;
    using StringRegValueC::WinType;
    // Built with the explicit length, because a store form holds zero bytes that would end a C
    // string early.
    std::string raw() const { return std::string(reinterpret_cast<char*>(m_RawData), m_Len); }
};

}  // namespace

TEST(RegValueTypes, NamesBothWays) {
    const struct {
        ULongT type;
        const char* name;
    } cases[] = {{1, "SZ"}, {2, "EXPAND_SZ"}, {3, "BINARY"}, {4, "DWORD"}, {7, "MULTI_SZ"}};
    for (const auto& c : cases) {
        EXPECT_EQ(str(RegValueC::TypeToString(c.type)), c.name);
        EXPECT_EQ(RegValueC::StringToType(c.name), c.type);
    }
    // Numbers without a name give the empty text; unknown, overlong or null names give 0, which is
    // no type's number here.
    EXPECT_EQ(str(RegValueC::TypeToString(5)), "");
    EXPECT_EQ(str(RegValueC::TypeToString(0)), "");
    EXPECT_EQ(RegValueC::StringToType("dword"), 4u);
    EXPECT_EQ(RegValueC::StringToType("Multi_Sz"), 7u);
    EXPECT_EQ(RegValueC::StringToType("QWORD"), 0u);
    EXPECT_EQ(RegValueC::StringToType("SZX"), 0u);
    EXPECT_EQ(RegValueC::StringToType(nullptr), 0u);
}

TEST(RegValueStrings, StoreAndTextForms) {
    const struct {
        StringRegValueC::RegTypeT type;
        std::string text;
        // Given with explicit lengths because of the zero bytes inside. "one,two\,2" splits at the
        // bare comma, while the escaped one becomes part of the second string: 3 + 1 + 5 + 1 bytes
        // and the closing zero make 11.
        std::string raw;
        // The empty multi-string text counts as one empty string and "," as two, stored as two and
        // three zero bytes.
        ULongT strings;
        // Differs from text where quoting normalises: the lone backslash ending "end\" escapes
        // nothing and is dropped from the store form, so "end" comes back, while GetData() still
        // returns the text as given.
        std::string back;
    } cases[] = {
        {StringRegValueC::TYPE_SZ, "abc", std::string("abc\0", 4), 1, "abc"},
        {StringRegValueC::TYPE_EXPAND_SZ, "$(X)\\y", std::string("$(X)\\y\0", 7), 1, "$(X)\\y"},
        {StringRegValueC::TYPE_MULTI_SZ, "one,two\\,2", std::string("one\0two,2\0\0", 11), 2,
         "one,two\\,2"},
        {StringRegValueC::TYPE_MULTI_SZ, "a,b", std::string("a\0b\0\0", 5), 2, "a,b"},
        {StringRegValueC::TYPE_MULTI_SZ, "", std::string("\0\0", 2), 1, ""},
        {StringRegValueC::TYPE_MULTI_SZ, "c:\\\\dir,x", std::string("c:\\dir\0x\0\0", 10), 2,
         "c:\\\\dir,x"},
        {StringRegValueC::TYPE_MULTI_SZ, "end\\", std::string("end\0\0", 5), 1, "end"},
        {StringRegValueC::TYPE_MULTI_SZ, ",", std::string("\0\0\0", 3), 2, ","},
        {StringRegValueC::TYPE_MULTI_SZ, "\xC3\xA9t\xC3\xA9,\xE2\x82\xAC",
         std::string("\xC3\xA9t\xC3\xA9\0\xE2\x82\xAC\0\0", 11), 2,
         "\xC3\xA9t\xC3\xA9,\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        StringValueProbeC v(s(c.text), c.type);
        EXPECT_EQ(v.raw(), c.raw) << c.text;
        EXPECT_EQ(v.NumberStrings(), c.strings) << c.text;
        EXPECT_EQ(str(v.GetData()), c.text) << c.text;
        // Quoting the store form gives the text form back.
        const std::string quoted =
            RegMultiSzQuote(v.m_RawData, c.type == StringRegValueC::TYPE_MULTI_SZ ? v.m_Len - 2 : 0);
        // For the other types length 0 was passed, so there is nothing to compare; m_Len - 2 makes
        // sense only with a multi-string's two closing zeros.
        if (c.type == StringRegValueC::TYPE_MULTI_SZ) {
            EXPECT_EQ(quoted, c.back) << c.text;
        }
    }
    StringValueProbeC none(StringRegValueC::TYPE_MULTI_SZ);
    // An object built from a type alone has no store form yet and counts 0 strings, unlike one
    // built from the empty text, which counts 1.
    EXPECT_EQ(none.NumberStrings(), 0u);
    EXPECT_EQ(none.WinType(), 7u);
    StringValueProbeC expand(StringRegValueC::TYPE_EXPAND_SZ);
    EXPECT_EQ(expand.WinType(), 2u);
    StringValueProbeC plain(s("abc"), StringRegValueC::TYPE_SZ);
    // Three characters and the zero byte.
    EXPECT_EQ(plain.m_Len, 4u);
    EXPECT_EQ(plain.WinType(), 1u);
    EXPECT_EQ(textOf(plain), "abc");
}

TEST(RegValueNumbers, TextForms) {
    DwordRegValueC v(0x1F);
    // The text form is hexadecimal, in lower case and padded to eight digits.
    EXPECT_EQ(textOf(v), "0000001f");
    // Text is read as hexadecimal, from its first eight characters only: "123456789" gives
    // 0x12345678 and "7fffffffff" gives 0x7FFFFFFF. A leading space is skipped and "-1" wraps to
    // 0xFFFFFFFF. Text without a number leaves the value as it was.
    const struct {
        const char* text;
        ULongT value;
    } cases[] = {
        {"ff", 255},           {"0000001F", 0x1F},     {"zz", 0x1F},  // unchanged
        {"123456789", 0x12345678}, {"", 0x12345678},   {" 10", 0x10},
        {"-1", 0xFFFFFFFF},    {"7fffffffff", 0x7FFFFFFF},
    };
    // One object serves the whole table, so the order of the rows matters: "zz" expects the 0x1F
    // of the row before it, and "" the 0x12345678.
    DwordRegValueC n(0);
    for (const auto& c : cases) {
        setText(n, c.text);
        EXPECT_EQ(n.GetData(), c.value) << c.text;
        // What is written reads back the same.
        const std::string once = textOf(n);
        setText(n, once);
        EXPECT_EQ(textOf(n), once) << c.text;
    }
    n.SetData(ULongT(7));
    EXPECT_EQ(n.GetData(), 7u);
}

TEST(RegValueBinary, TextForms) {
    // Digits are taken in pairs and an odd last one is dropped: "abc" gives the byte AB and "a"
    // gives none. A pair with a bad digit becomes 00 but keeps its place, so "zz12g1" gives 00 12
    // 00.
    const struct {
        const char* text;
        std::string bytes;
        const char* back;
    } cases[] = {
        {"0aFF01", std::string("\x0A\xFF\x01", 3), "0AFF01"},
        {"abc", std::string("\xAB", 1), "AB"},
        {"a", "", ""},
        {"", "", ""},
        {"zz12g1", std::string("\x00\x12\x00", 3), "001200"},
        {"00", std::string("\x00", 1), "00"},
    };
    for (const auto& c : cases) {
        BinaryRegValueC v(0);
        setText(v, c.text);
        // Starts at -1, which no row expects, so GetData has to write the length even when it is
        // 0.
        int length = -1;
        BYTE* data = v.GetData(&length);
        ASSERT_EQ(length, static_cast<int>(c.bytes.size())) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), c.bytes.size()), c.bytes) << c.text;
        EXPECT_EQ(textOf(v), c.back) << c.text;
    }
    BinaryRegValueC v(0);
    EXPECT_EQ(textOf(v), "");
    BYTE bytes[] = {1, 2, 0xFE};
    v.SetData(bytes, 3);
    // Changing the source afterwards shows that SetData took a copy: the text still begins with
    // 01.
    bytes[0] = 9;
    EXPECT_EQ(textOf(v), "0102FE");
    // The length pointer may be null, and the result is the object's own buffer, not a copy the
    // caller would have to free.
    EXPECT_EQ(v.GetData(static_cast<int*>(nullptr)), v.m_Value);
}

TEST(RegValueObjects, QueryInterfaceAndReferences) {
    auto* v = new DwordRegValueC(1);
    EXPECT_EQ(static_cast<unsigned long>(v->m_RefCount), 1u);
    // A refused identifier must also set the output to null, so the marker has to disappear.
    void* out = reinterpret_cast<void*>(0x1);
    const JEXGUID other = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(v->QueryInterface(other, &out), toJexResult(0x80000003u));
    EXPECT_EQ(out, nullptr);
    // Each successful query adds a reference. The two queries raise the count from 1 to 3, which
    // is why three releases follow and return 2, 1 and 0.
    ASSERT_EQ(v->QueryInterface(IID_JexRegValue, &out), 0);
    EXPECT_EQ(out, static_cast<JexRegValueI*>(v));
    ASSERT_EQ(v->QueryInterface(IID_IUnknown, &out), 0);
    EXPECT_EQ(v->Release(), 2u);
    EXPECT_EQ(v->Release(), 1u);
    EXPECT_EQ(v->Release(), 0u);  // deleted; ASan reports a leak otherwise
}

class RegValueStoreTest : public RegFixture {};

TEST_F(RegValueStoreTest, RoundTripPerClass) {
    attach("[K]\n", "");
    RegKeyC key(HKEY_LOCAL_MACHINE, under("K").c_str());
    StringRegValueC sz(s("plain text"), StringRegValueC::TYPE_SZ);
    StringRegValueC expand(s("$(Home)/x"), StringRegValueC::TYPE_EXPAND_SZ);
    StringRegValueC multi(s("a\\,b,c\\\\d"), StringRegValueC::TYPE_MULTI_SZ);
    DwordRegValueC dword(0x1F);
    BinaryRegValueC binary(0);
    BYTE bytes[] = {0x00, 0x0A, 0xFF, 0x41};
    binary.SetData(bytes, 4);
    ASSERT_TRUE(key.SetValue("sz", &sz).IsOK());
    ASSERT_TRUE(key.SetValue("expand", &expand).IsOK());
    ASSERT_TRUE(key.SetValue("multi", &multi).IsOK());
    ASSERT_TRUE(key.SetValue("dword", &dword).IsOK());
    ASSERT_TRUE(key.SetValue("binary", &binary).IsOK());
    // Read while the key is still open, so each SetValue must have reached the file without
    // waiting for the handle to be closed.
    const std::string text = machineText();
    // The file holds a number in decimal, 31 for 0x1F, although the value's own text form is
    // hexadecimal. A multi-string is kept in its escaped text form and bytes as upper-case digits.
    for (const char* line : {"sz=plain text\n", "expand=$(Home)/x\n", "multi=a\\,b,c\\\\d\n",
                             "dword=31\n", "binary=000AFF41\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
    // The store reads every value back as a plain string.
    StringRegValueC readSz(StringRegValueC::TYPE_SZ);
    ASSERT_TRUE(key.GetValue("sz", &readSz).IsOK());
    EXPECT_EQ(str(readSz.GetData()), "plain text");
    // Ten characters and the zero byte: the read rebuilds the store form along with the text.
    EXPECT_EQ(readSz.m_Len, 11u);
    StringRegValueC readMultiAsSz(StringRegValueC::TYPE_SZ);
    ASSERT_TRUE(key.GetValue("multi", &readMultiAsSz).IsOK());
    // Read as a plain string, the escapes stay in the text, because nothing splits it.
    EXPECT_EQ(str(readMultiAsSz.GetData()), "a\\,b,c\\\\d");
    // The number is what the store's own number read takes.
    ULongT number = 0;
    EXPECT_EQ(store()->ReadDWord(key.HKey(), s(""), s("dword"), &number), 0);
    EXPECT_EQ(number, 0x1Fu);

    // Other types: 0xE0A6000D, the value kept.
    StringRegValueC readMulti(s("kept"), StringRegValueC::TYPE_MULTI_SZ);
    DwordRegValueC readDword(7);
    BinaryRegValueC readBinary(0);
    readBinary.SetData(bytes, 2);
    EXPECT_EQ(key.GetValue("multi", &readMulti).GetErrorT(), c_regErrValueType);
    EXPECT_EQ(key.GetValue("dword", &readDword).GetErrorT(), c_regErrValueType);
    EXPECT_EQ(key.GetValue("binary", &readBinary).GetErrorT(), c_regErrValueType);
    EXPECT_EQ(str(readMulti.GetData()), "kept");
    // Four characters, their zero byte and the closing one, so the failed read left the store form
    // alone too.
    EXPECT_EQ(readMulti.m_Len, 6u);
    EXPECT_EQ(readDword.GetData(), 7u);
    EXPECT_EQ(textOf(readBinary), "000A");
    // Called on the value itself, without the key in between, the failure arrives as a JexResultT
    // with the same code.
    JexResultT direct = readDword.GetRegValue(key.HKey(), const_cast<char*>("dword"));
    EXPECT_TRUE(failed(direct));
    EXPECT_EQ(direct, toJexResult(0xE0A6000Du));
}

TEST_F(RegValueStoreTest, FailedReadsKeepTheValue) {
    attach("[K]\nv=1\n", "");
    RegKeyC key(HKEY_LOCAL_MACHINE, under("K").c_str());
    StringValueProbeC v(s("before"), StringRegValueC::TYPE_SZ);
    RegErrorC r = key.GetValue("absent", &v);
    EXPECT_EQ(r.GetErrorT(), c_regErrReadValue);
    EXPECT_EQ(str(v.GetData()), "before");
    // Text and store form must both survive the failed read, since the write that follows would
    // otherwise send something other than what GetData() shows.
    EXPECT_EQ(v.raw(), std::string("before\0", 7));
    // A later write sends what the object holds.
    ASSERT_TRUE(key.SetValue("v", &v).IsOK());
    EXPECT_NE(machineText().find("v=before\n"), std::string::npos) << machineText();
    // A write the store refuses is a failure.
    StringRegValueC bad(s("line\nbreak"), StringRegValueC::TYPE_SZ);
    EXPECT_EQ(key.SetValue("w", &bad).GetErrorT(), c_regErrWriteValue);
    // The refused write must not leave a partial entry behind either.
    EXPECT_EQ(machineText().find("w="), std::string::npos);
}

TEST_F(RegValueStoreTest, GetRegValueUserHiveFirst) {
    // The section Machine exists in both hives, but its v only in the machine hive. The fallback
    // is therefore decided by the value, not by whether the user's key exists.
    attach("[Both]\nv=machine\n[Machine]\nv=machine only\n",
           "[Both]\nv=user\n[Machine]\nother=1\n");
    StringC value = s("unchanged");
    EXPECT_TRUE(GetRegValue(s(under("Both")), s("v"), &value));
    EXPECT_EQ(str(value), "user");
    EXPECT_TRUE(GetRegValue(s(under("Machine")), s("v"), &value));
    EXPECT_EQ(str(value), "machine only");
    // Reset so that both failing calls, one for a missing key and one for a missing value, can be
    // seen to leave the caller's text alone.
    value = s("unchanged");
    EXPECT_FALSE(GetRegValue(s(under("Nowhere")), s("v"), &value));
    EXPECT_FALSE(GetRegValue(s(under("Both")), s("w"), &value));
    EXPECT_EQ(str(value), "unchanged");
}

TEST_F(RegValueStoreTest, SecretValuesAreTracedMasked) {
    attach("[K]\nProxyPassword=hunter2\nApiKEY=s3cret\nAuthenticationData=tok3n\nplain=visible\n",
           "");
    RegKeyC key(HKEY_LOCAL_MACHINE, under("K").c_str());
    // Masking goes by the value's name. Each value is both read and written, so that the trace
    // lines of both directions are searched for the secrets.
    for (const char* name : {"ProxyPassword", "ApiKEY", "AuthenticationData", "plain"}) {
        StringRegValueC v(StringRegValueC::TYPE_SZ);
        ASSERT_TRUE(key.GetValue(name, &v).IsOK()) << name;
        ASSERT_TRUE(key.SetValue(name, &v).IsOK()) << name;
    }
    const std::string trace = allTrace();
    for (const char* secret : {"hunter2", "s3cret", "tok3n"}) {
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret << " in\n" << trace;
    }
    EXPECT_NE(trace.find("got ********"), std::string::npos) << trace;
    // The unmasked value proves that contents are traced at all; without it the search for secrets
    // would also pass on an empty trace.
    EXPECT_NE(trace.find("got visible"), std::string::npos) << trace;
}
