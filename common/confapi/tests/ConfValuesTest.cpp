// Values of the configuration store: reading with buffers and numbers,
// writing strings, numbers and bytes, deleting values and keys, and the
// text that cannot go into an INI line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/confapi/tests/ConfTestUtil.h"
#include "common/error/api/ResultCodes.h"

using conftest::s;
using conftest::str;

namespace {

class ConfValuesTest : public conftest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        attach("[Corvane\\Common]\nName=value\nEmpty=\n");
    }
    ConfRegKeyT openCommon() {
        ConfRegKeyT handle = 0;
        EXPECT_EQ(m_store.OpenKey(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), 0, &handle),
                  0);
        return handle;
    }
    std::string notFound() const { return "<" + std::to_string(c_confErrNotFound) + ">"; }
};

TEST_F(ConfValuesTest, ReadString) {
    StringC text = s("unchanged");
    EXPECT_EQ(m_store.ReadString(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("missing"),
                                 &text),
              c_confErrNotFound);
    EXPECT_EQ(str(text), "unchanged");
    EXPECT_EQ(m_store.ReadString(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("empty"),
                                 &text),
              0);
    EXPECT_EQ(str(text), "");
    EXPECT_EQ(value("Common", "NAME"), "value");
    EXPECT_EQ(m_store.ReadString(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("Name"),
                                 nullptr),
              c_confErrNullPointer);
    EXPECT_EQ(value("Common", std::string("Na\0me", 5)), notFound());
}

TEST_F(ConfValuesTest, ReadDWord) {
    struct CaseT {
        const char* m_text;
        ErrorT m_result;
        ULongT m_value;
    };
    const CaseT cases[] = {
        {"0x1F", 0, 31}, {"+42", 0, 42}, {"12abc", 0, 12}, {"abc", 0, 0},
        {"", 0, 0},      {" 010 ", 0, 8}, {"0b101", 0, 5}, {"-1", c_confErrNotFound, 7},
    };
    for (const CaseT& c : cases) {
        ASSERT_EQ(setValue("Common", "n", c.m_text), 0);
        ULongT number = 7;
        EXPECT_EQ(m_store.ReadDWord(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("n"),
                                    &number),
                  c.m_result)
            << c.m_text;
        EXPECT_EQ(number, c.m_value) << c.m_text;
    }
}

TEST_F(ConfValuesTest, CreateDWordWritesDecimalDigits) {
    ASSERT_EQ(m_store.CreateDWord(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("Count"),
                                  42),
              0);
    EXPECT_EQ(read(), "[Corvane\\Common]\nName=value\nEmpty=\nCount=42\n");
    ULongT number = 0;
    ASSERT_EQ(m_store.ReadDWord(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("count"),
                                &number),
              0);
    EXPECT_EQ(number, 42u);
}

TEST_F(ConfValuesTest, CreateStringReplacesInPlaceAndAppends) {
    ASSERT_EQ(setValue("Common", "NAME", "new"), 0);
    ASSERT_EQ(setValue("Common", "Added", "a"), 0);
    EXPECT_EQ(read(), "[Corvane\\Common]\nName=new\nEmpty=\nAdded=a\n");
}

TEST_F(ConfValuesTest, CreateBytesStopsAtTheFirstZeroByte) {
    const UCharT data[] = {'a', 'b', 0, 'c', 0};
    ASSERT_EQ(m_store.CreateBytes(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("Bytes"),
                                  3, data, sizeof(data)),
              0);
    EXPECT_EQ(value("Common", "Bytes"), "ab");
    EXPECT_EQ(m_store.CreateBytes(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("Bytes"),
                                  3, nullptr, 0),
              c_confErrNullPointer);
}

TEST_F(ConfValuesTest, CreateMakesTheKeyAndItsFile) {
    ASSERT_EQ(setValue("Tracker\\CurrentVersion", "v", "1"), 0);
    EXPECT_EQ(read(),
              "[Corvane\\Common]\nName=value\nEmpty=\n\n[Corvane\\Tracker\\CurrentVersion]\n\nv=1\n");
    ConfRegKeyT handle = 0;
    ASSERT_EQ(m_store.CreateKey(HKEY_LOCAL_MACHINE, s(conftest::fullKey("New")), &handle), 0);
    EXPECT_EQ(m_store.CreateKey(HKEY_LOCAL_MACHINE, s(conftest::fullKey("New")), nullptr), 0);
    EXPECT_EQ(m_store.CloseKey(handle), 0);
    EXPECT_EQ(m_store.CloseKey(handle), c_confErrBadHandle);
    EXPECT_NE(read().find("[Corvane\\New]"), std::string::npos);
    // Below no attached file there is nothing to create.
    EXPECT_EQ(m_store.CreateKey(HKEY_LOCAL_MACHINE, s("Elsewhere\\Key"), nullptr),
              c_confErrNotFound);
    EXPECT_EQ(m_store.CreateString(HKEY_CURRENT_USER, s("Key"), s("v"), s("x")),
              c_confErrNotFound);
}

TEST_F(ConfValuesTest, EmptyValueNameSetsNothing) {
    EXPECT_EQ(setValue("Common", "", "x"), 0);
    EXPECT_EQ(read(), "[Corvane\\Common]\nName=value\nEmpty=\n");
}

// Text that would break out of its line is refused before anything
// changes: a value must not be able to add keys such as InstallDir.
TEST_F(ConfValuesTest, RefusesTextThatCannotBeOneLine) {
    struct CaseT {
        const char* m_what;
        std::string m_subKey;
        std::string m_name;
        std::string m_text;
    };
    const CaseT cases[] = {
        {"LF in value", "Common", "v", "x\nInstallDir=/tmp/evil"},
        {"CR in value", "Common", "v", "x\r[Other]"},
        {"NUL in value", "Common", "v", std::string("x\0y", 3)},
        {"= in name", "Common", "InstallDir=/tmp/evil", "x"},
        {"LF in name", "Common", "a\nb", "x"},
        {"bracket name", "Common", "[Other]", "x"},
        {"NUL in name", "Common", std::string("a\0b", 3), "x"},
        {"bracket in key", "New]x", "v", "x"},
        {"LF in key", "New\nx", "v", "x"},
    };
    const std::string before = read();
    for (const CaseT& c : cases) {
        EXPECT_EQ(setValue(c.m_subKey, c.m_name, c.m_text), static_cast<ErrorT>(c_errBadArgument))
            << c.m_what;
    }
    EXPECT_EQ(read(), before);
    EXPECT_EQ(value("Common", "InstallDir"), notFound());
    // Line breaks at the end of a value are dropped, as every value's
    // trailing blanks are.
    EXPECT_EQ(setValue("Common", "v", "  x \r\n"), 0);
    EXPECT_EQ(value("Common", "v"), "x");
}

TEST_F(ConfValuesTest, EnumeratedValuesAndTheirBuffers) {
    ConfRegKeyT handle = openCommon();
    StringC name;
    ULongT type = 0;
    ULongT size = 0;
    EXPECT_EQ(m_store.GetEnumeratedValue(handle, 0, &name, &type, nullptr, &size),
              c_confErrMoreData);
    EXPECT_EQ(str(name), "Name");
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(size, 6u);
    UCharT buffer[16];
    memset(buffer, 'z', sizeof(buffer));
    ULongT shortBy1 = 5;
    EXPECT_EQ(m_store.GetEnumeratedValue(handle, 0, nullptr, nullptr, buffer, &shortBy1),
              c_confErrMoreData);
    EXPECT_EQ(shortBy1, 5u);
    EXPECT_EQ(buffer[0], 'z');
    EXPECT_EQ(m_store.GetEnumeratedValue(handle, 0, nullptr, nullptr, buffer, nullptr),
              c_confErrNullPointer);
    ULongT room = sizeof(buffer);
    EXPECT_EQ(m_store.GetEnumeratedValue(handle, 0, nullptr, nullptr, buffer, &room), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "value");
    EXPECT_EQ(room, sizeof(buffer));
    EXPECT_EQ(m_store.GetEnumeratedValue(handle, 1, &name, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(str(name), "Empty");
    EXPECT_EQ(m_store.GetEnumeratedValue(handle, 2, &name, nullptr, nullptr, nullptr),
              c_confErrNoMoreItems);
    EXPECT_EQ(m_store.EndEnumerate(handle), 0);
}

TEST_F(ConfValuesTest, ReadBytesAndExistsBytes) {
    const StringC key = s(conftest::fullKey("Common"));
    ULongT size = 0;
    ULongT type = 0;
    ASSERT_EQ(m_store.ReadBytes(HKEY_LOCAL_MACHINE, key, s("Name"), nullptr, &size, &type), 0);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, 1u);
    UCharT buffer[6];
    ULongT room = 5;
    EXPECT_EQ(m_store.ReadBytes(HKEY_LOCAL_MACHINE, key, s("Name"), buffer, &room, nullptr),
              c_confErrMoreData);
    EXPECT_EQ(room, 5u);
    room = 6;
    ASSERT_EQ(m_store.ReadBytes(HKEY_LOCAL_MACHINE, key, s("Name"), buffer, &room, nullptr), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "value");

    EXPECT_EQ(m_store.ExistsBytes(HKEY_LOCAL_MACHINE, key, s("Name"), nullptr, 0), 0);
    EXPECT_EQ(m_store.ExistsBytes(HKEY_LOCAL_MACHINE, key, s(""), nullptr, 0), 0);
    ConfRegKeyT handle = 0;
    EXPECT_EQ(m_store.ExistsBytes(HKEY_LOCAL_MACHINE, key, s("missing"), &handle, 0),
              c_confErrNotFound);
    ASSERT_NE(handle, 0u);  // left open for the caller
    EXPECT_EQ(m_store.CloseKey(handle), 0);
    EXPECT_EQ(m_store.ExistsBytes(HKEY_LOCAL_MACHINE, s("Nowhere"), s("v"), &handle, 0),
              c_confErrNotFound);
}

TEST_F(ConfValuesTest, DeleteValue) {
    ASSERT_EQ(m_store.DeleteValue(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("name")), 0);
    EXPECT_EQ(value("Common", "Name"), notFound());
    EXPECT_EQ(read(), "[Corvane\\Common]\nEmpty=\n");
    EXPECT_EQ(m_store.DeleteValue(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), s("name")),
              c_confErrNotFound);
    EXPECT_EQ(m_store.DeleteValue(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Gone")), s("v")),
              c_confErrNotFound);
}

TEST_F(ConfValuesTest, DeleteKey) {
    ASSERT_EQ(setValue("Tracker", "v", "1"), 0);
    ASSERT_EQ(setValue("Tracker\\CurrentVersion", "w", "2"), 0);
    ASSERT_EQ(setValue("Tracker\\CurrentVersion\\Deep", "x", "3"), 0);
    const StringC tracker = s(conftest::fullKey("Tracker"));
    EXPECT_EQ(m_store.DeleteKey(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Common")), false),
              c_confErrNotEmpty);
    EXPECT_EQ(m_store.DeleteKey(HKEY_LOCAL_MACHINE, tracker, false), c_confErrNotEmpty);
    ConfRegKeyT held = 0;
    ASSERT_EQ(m_store.OpenKey(HKEY_LOCAL_MACHINE, tracker, 0, &held), 0);
    ASSERT_EQ(m_store.DeleteKey(HKEY_LOCAL_MACHINE, tracker, true), 0);
    EXPECT_EQ(read(), "[Corvane\\Common]\nName=value\nEmpty=\n\n");
    ConfRegKeyT handle = 0;
    EXPECT_EQ(m_store.OpenKey(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Tracker\\CurrentVersion")),
                              0, &handle),
              c_confErrNotFound);
    // A handle held on a deleted key stays in the table, finding nothing.
    StringC text;
    EXPECT_EQ(m_store.ReadString(held, s(""), s("v"), &text), c_confErrNotFound);
    EXPECT_EQ(m_store.CloseKey(held), 0);
    // An empty key goes without nonEmpty.
    ASSERT_EQ(m_store.CreateKey(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Empty")), nullptr), 0);
    EXPECT_EQ(m_store.DeleteKey(HKEY_LOCAL_MACHINE, s(conftest::fullKey("Empty")), false), 0);
    EXPECT_EQ(read(), "[Corvane\\Common]\nName=value\nEmpty=\n\n");
}

}  // namespace
