// Splitting command texts and composing argument vectors under each quoting
// style, editing the vector, and the argc/argv precondition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/process/CommandLineC.h"
#include "common/string/tests/StringTestUtil.h"

namespace {

using strtest::bytesOf;
using strtest::u8;
typedef CommandLineC CL;
typedef std::vector<std::string> ArgsT;

CL::ArgumentStyleT style(int flags) { return static_cast<CL::ArgumentStyleT>(flags); }

ArgsT argsOf(const CommandLineC& line) {
    ArgsT args;
    for (size_t i = 0; i < line.Argv().size(); ++i) args.push_back(bytesOf(line.Argv()[i]));
    return args;
}

CommandLineC lineOf(const ArgsT& args) {
    StringArrayC array;
    for (const std::string& arg : args) array.add(u8(arg));
    return CommandLineC(array);
}

TEST(CommandLineCTest, StyleValues) {
    static_assert(CL::Default == 256 && CL::Microsoft == 2612, "named styles");
    static_assert(CL::WinStrCommand == 1554 && CL::UnixStrCommand == 1555, "named styles");
    static_assert(CL::PlatformStyle == 1555 && CL::StrCommand == 1555, "named styles");
    static_assert(CL::AddQuote == 512 && CL::AddEscape == 1024 && CL::AddMSEscape == 2048, "flags");
}

struct SplitCaseT {
    const char* m_text;
    int m_style;
    ArgsT m_args;
};

TEST(CommandLineCTest, Splitting) {
    const SplitCaseT cases[] = {
        {"  ls  -l\t/tmp ", CL::Default, {"ls", "-l", "/tmp"}},
        {"", CL::Default, {}},
        {" \t\r\n ", CL::UnixStrCommand, {}},
        {"one", CL::Literal, {"one"}},
        // Double quotes group whitespace; only the parsing flags remove them.
        {"echo \"a b\" c", CL::Default, {"echo", "\"a b\"", "c"}},
        {"echo \"a b\" c", CL::Literal, {"echo", "\"a b\"", "c"}},
        {"echo \"a b\" c", CL::UnixStrCommand, {"echo", "a b", "c"}},
        {"a \"\" b", CL::UnixStrCommand, {"a", "", "b"}},
        // An escaped separator stays, backslash included.
        {"a\\ b", CL::UnixStrCommand, {"a\\ b"}},
        {"a\\ b", CL::Default, {"a\\", "b"}},
        {"a\\\\ b", CL::UnixStrCommand, {"a\\\\", "b"}},
        {"\\a b", CL::UnixStrCommand, {"\\a", "b"}},
        // Single quotes are quotes only with EscapeSingleQuote.
        {"say 'x y'", CL::UnixStrCommand, {"say", "x y"}},
        {"say 'x y'", CL::WinStrCommand, {"say", "'x", "y'"}},
        {"\"it's\" x", CL::UnixStrCommand, {"it's", "x"}},
        {"'say \"hi\"' x", CL::UnixStrCommand, {"say \"hi\"", "x"}},
        // An unterminated quote runs to the end.
        {"\"abc", CL::Default, {"\"abc"}},
        {"x \"a b", CL::UnixStrCommand, {"x", "a b"}},
        // An escaped quote opens nothing; its backslash stays.
        {"a\\\"b c", CL::UnixStrCommand, {"a\\\"b", "c"}},
        {"a\\\"b c", CL::Default, {"a\\\"b c"}},
        // Microsoft: backslash runs before quotes are halved.
        {"a\\\"b c", CL::Microsoft, {"a\"b", "c"}},
        {"\"a\\\\\" b", CL::Microsoft, {"a\\", "b"}},
        {"\"a\\\\\\\"b\" c", CL::Microsoft, {"a\\\"b", "c"}},
        {"a\\ b", CL::Microsoft, {"a\\", "b"}},
        // Positions are characters, not bytes.
        {"\xC3\xA9t\xC3\xA9 \"\xE2\x82\xAC x\"",
         CL::UnixStrCommand,
         {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC x"}},
    };
    for (const SplitCaseT& c : cases) {
        CommandLineC line(u8(c.m_text), style(c.m_style));
        EXPECT_EQ(c.m_args, argsOf(line)) << c.m_text << " style " << c.m_style;
        EXPECT_EQ(static_cast<int>(c.m_args.size()), line.Argc());
    }
}

TEST(CommandLineCTest, FromStringReplacesTheArguments) {
    CommandLineC line(u8("old args here"), CL::Default);
    line.FromString(u8("new"), CL::Default);
    EXPECT_EQ(ArgsT({"new"}), argsOf(line));
    line.FromString(u8(""), CL::Default);
    EXPECT_EQ(0, line.Argc());
}

struct SeparatorCaseT {
    const char* m_text;
    const char* m_separators;
    const char* m_quotes;
    int m_style;
    ssize_t m_after;
    ssize_t m_found;
};

TEST(CommandLineCTest, FindArgumentSeparator) {
    const SeparatorCaseT cases[] = {
        {"a b", " ", "\"", CL::Literal, -1, 1},
        {"a b", " ", "\"", CL::Literal, 1, -1},
        {"ab", " ", "\"", CL::Literal, -1, -1},
        {"\"a b\" c", " ", "\"", CL::Literal, -1, 5},
        {"'a b' c", " ", "\"'", CL::Literal, -1, 5},
        {"'a \"b' c", " ", "\"'", CL::Literal, -1, 6},
        {"a\\ b c", " ", "\"", CL::EscapeBackslash, -1, 4},
        {"a\\ b c", " ", "\"", CL::EscapeBackslashQuote, -1, 2},
        {"\\\"a b\" c", " ", "\"", CL::EscapeBackslashQuote, -1, 3},
        {"a\\\\ b", " ", "\"", CL::EscapeBackslash, -1, 3},
        {"\\a b", " ", "\"", CL::EscapeBackslash, -1, 2},
        {"x,y;z", ",;", "\"", CL::Literal, 1, 3},
        {"\xC3\xA9 b", " ", "\"", CL::Literal, -1, 1},
    };
    for (const SeparatorCaseT& c : cases) {
        EXPECT_EQ(c.m_found, CL::FindArgumentSeparator(u8(c.m_text), u8(c.m_separators),
                                                       u8(c.m_quotes), style(c.m_style), c.m_after))
            << c.m_text << " after " << c.m_after;
    }
}

struct EscapeCaseT {
    const char* m_arg;
    int m_style;
    const char* m_escaped;
};

TEST(CommandLineCTest, Escape) {
    const EscapeCaseT cases[] = {
        {"a\\\"b", CL::UnixStrCommand, "a\\\\\\\"b"},
        {"a\\\"b", CL::Microsoft, "a\\\\\\\"b"},
        {"dir\\sub\\", CL::UnixStrCommand, "dir\\\\sub\\\\"},
        {"dir\\sub\\", CL::Microsoft, "dir\\sub\\"},
        {"a b", CL::UnixStrCommand, "\"a b\""},
        {"a\tb", CL::Microsoft, "\"a\tb\""},
        {"", CL::UnixStrCommand, "\"\""},
        {"", CL::Literal, ""},
        {"a\"b c", CL::Literal, "a\"b c"},
        {"x\"y z", CL::AddEscape, "x\\\"y z"},
        {"x\\y", CL::AddMSEscape, "x\\y"},
        {"x\\\\\"y", CL::AddMSEscape, "x\\\\\\\\\\\"y"},
        // With AddQuoteIfNeeded the other composing flags are ignored.
        {"a b", CL::Default, "\"a b\""},
        {"", CL::Default, "\"\""},
        {"plain", CL::Default, "plain"},
        {"\"a b\"", CL::Default, "\"a b\""},
        {"a\"b c", CL::Default, "a\"b c"},
        {"a \"b", CL::Default | CL::AddEscape, "\"a \"b\""},
    };
    for (const EscapeCaseT& c : cases) {
        EXPECT_EQ(c.m_escaped, bytesOf(CL::Escape(u8(c.m_arg), style(c.m_style))))
            << c.m_arg << " style " << c.m_style;
    }
}

struct UnEscapeCaseT {
    const char* m_arg;
    int m_style;
    const char* m_plain;
};

TEST(CommandLineCTest, UnEscape) {
    const UnEscapeCaseT cases[] = {
        {"\"a b\"", CL::Literal, "\"a b\""},
        {"\"a b\"", CL::DropEscapeQuote, "a b"},
        {"'a b'", CL::DropEscapeQuote, "'a b'"},
        {"'a b'", CL::DropEscapeQuote | CL::EscapeSingleQuote, "a b"},
        {"\\\"a\\\"", CL::DropEscapeQuote, "\\\"a\\\""},
        {"\\\\\"a\"", CL::DropEscapeQuote, "\\\\a"},
        {"\\\\\"a\"", CL::DropEscapeQuote | CL::DropMSBackslash, "\\a"},
        {"\\\\\\\"a", CL::DropMSBackslash, "\\\"a"},
        {"a\\\\b\\", CL::Microsoft, "a\\\\b\\"},
    };
    for (const UnEscapeCaseT& c : cases) {
        EXPECT_EQ(c.m_plain, bytesOf(CL::UnEscape(u8(c.m_arg), style(c.m_style))))
            << c.m_arg << " style " << c.m_style;
    }
}

TEST(CommandLineCTest, ComposingTheLine) {
    CommandLineC line = lineOf({"prog", "a b", ""});
    EXPECT_EQ("prog \"a b\" \"\"", bytesOf(line.ToString(CL::Default)));
    EXPECT_EQ("prog a b ", bytesOf(line.Compose()));
    EXPECT_EQ("prog a b ", bytesOf(line.ToString(CL::Literal)));
    CommandLineC unix = lineOf({"echo", "a b", "c\"d", "e\\"});
    EXPECT_EQ("echo \"a b\" c\\\"d e\\\\", bytesOf(unix.ToString(CL::UnixStrCommand)));
    EXPECT_EQ("", bytesOf(lineOf({}).ToString(CL::Default)));
}

TEST(CommandLineCTest, QuoteIfNeededAndStripQuotes) {
    const struct {
        const char* m_arg;
        const char* m_separators;
        UCS4T m_quote;
        const char* m_quoted;
    } cases[] = {
        {"", " \t\r\n", '"', "\"\""},       {"abc", " \t\r\n", '"', "abc"},
        {"a b", " \t\r\n", '"', "\"a b\""}, {"\"a b\"", " \t\r\n", '"', "\"a b\""},
        {"a b", " ", '\'', "'a b'"},        {"it's x", " ", '\'', "it's x"},
        {"a,b", ",", '"', "\"a,b\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m_quoted,
                  bytesOf(CL::QuoteIfNeeded(u8(c.m_arg), u8(c.m_separators), c.m_quote)))
            << c.m_arg;
    }
    EXPECT_EQ("a b", bytesOf(CL::StripQuotes(u8("\"a\" \"b\""), u8(" "), '"')));
    EXPECT_EQ("its", bytesOf(CL::StripQuotes(u8("'it's'"), u8(""), '\'')));
    EXPECT_EQ("\"x\"", bytesOf(CL::StripQuotes(u8("\"x\""), u8(" "), '\'')));
}

TEST(CommandLineCTest, Editing) {
    CommandLineC line = lineOf({"a", "b", "c"});
    line.SetArg(5, u8("x"));
    EXPECT_EQ(ArgsT({"a", "b", "c", "x"}), argsOf(line));
    line.SetArg(1, u8("B"));
    line.InsertArg(0, u8("first"));
    line.InsertArg(2, u8("mid"));
    line.InsertArg(99, u8("last"));
    EXPECT_EQ(ArgsT({"first", "a", "mid", "B", "c", "x", "last"}), argsOf(line));
    line.RemoveArg(1);
    line.RemoveArg(5);
    EXPECT_EQ(ArgsT({"first", "mid", "B", "c", "x"}), argsOf(line));
    line.AddArg(u8(""));
    EXPECT_EQ(6, line.Argc());
}

TEST(CommandLineCTest, CopiesAreIndependent) {
    CommandLineC line = lineOf({"a", "b"});
    CommandLineC copy(line);
    copy.AddArg(u8("c"));
    CommandLineC assigned(u8("x"), CL::Default);
    assigned = line;
    assigned.SetArg(0, u8("z"));
    const auto& same = assigned;
    assigned = same;  // self-assignment
    EXPECT_EQ(ArgsT({"a", "b"}), argsOf(line));
    EXPECT_EQ(ArgsT({"a", "b", "c"}), argsOf(copy));
    EXPECT_EQ(ArgsT({"z", "b"}), argsOf(assigned));
}

TEST(CommandLineCTest, FromArgcArgv) {
    const char* const argv[] = {"prog", "-o", "Name=Value", "", nullptr};
    EXPECT_EQ(ArgsT({"prog", "-o", "Name=Value", ""}), argsOf(CommandLineC(4, argv)));
    EXPECT_EQ(ArgsT({"prog"}), argsOf(CommandLineC(1, argv)));
    EXPECT_EQ(0, CommandLineC(0, argv).Argc());
}

TEST(CommandLineCTest, BadArgcArgvIsABrokenPrecondition) {
    const char* const argv[] = {"prog", nullptr};
    for (int argc : {-1, 1}) {
        cmntest::AssertRunT run = cmntest::runContinuingAssert([&]() {
            CommandLineC line(argc, argc < 0 ? argv : nullptr);
            return line.Argc();
        });
        EXPECT_TRUE(run.m_exited);
        EXPECT_EQ(0, run.m_answer);
        EXPECT_NE(std::string::npos,
                  run.m_log.find("Assertion (p_nArgc >= 0 && p_sArgv != __null) failed file "
                                 "common/process/CommandLineC.cpp line "))
            << run.m_log;
    }
}

}  // namespace
