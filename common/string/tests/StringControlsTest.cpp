// The arguments of a message with their texts' control characters escaped:
// text arguments of both kinds, the others as they were.
#include <gtest/gtest.h>

#include <string>

#include "common/string/api/ArgListC.h"
#include "common/string/api/StringControls.h"
#include "common/string/api/Sys8C.h"

namespace {

std::string shown(const char* p_Format, const ArgListC& p_Args) {
    return Sys8C(StringC::format(StringC(p_Format, StringC::CC_ASCII), StringEscapeArgs(p_Args))).value();
}

TEST(StringControlsTest, TextArgumentsAreEscapedOthersKept) {
    EXPECT_EQ("a\\nb 5 c\\td x 7", shown("%s %d %S %S %u", ArgList << "a\nb" << 5 << StringC("c\td", StringC::CC_ASCII)
                                                                 << ArgUCS4C('x') << 7u));
    const ArgListC plain = ArgList << "plain" << 7;
    EXPECT_EQ(plain.impl.obj(), StringEscapeArgs(plain).impl.obj()) << "a list without controls is kept";
}

}  // namespace
