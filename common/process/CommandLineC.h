// The argument vector of a child program, split from and composed into one
// command text under a set of quoting styles.
#pragma once

#include <sys/types.h>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"

// An ordered list of arguments, argument 0 being the program. Whitespace for
// splitting and quoting is space, tab, CR and LF; positions are character
// indexes. Nothing fails: unbalanced quotes and trailing backslashes are
// split as the rules below give.
class CommandLineC {
public:
    // Flags that act when a text is split (1 to 32) or when arguments are
    // composed (256 to 2048), and their named combinations.
    enum ArgumentStyleT {
        Literal = 0,
        // ' is a quote besides ".
        EscapeSingleQuote = 1,
        // A character after an odd run of backslashes is neither separator nor quote.
        EscapeBackslash = 2,
        // A quote after an odd run of backslashes is no quote.
        EscapeBackslashQuote = 4,
        // The quotes that open and close a section are removed.
        DropEscapeQuote = 16,
        // A run of backslashes directly before a quote is halved.
        DropMSBackslash = 32,
        // An empty argument, or one holding whitespace outside double quotes,
        // is put in double quotes; the other composing flags are ignored.
        AddQuoteIfNeeded = 256,
        // An argument holding whitespace is put in double quotes; an empty one becomes "".
        AddQuote = 512,
        // Every backslash doubled, every double quote escaped with a backslash.
        AddEscape = 1024,
        // A double quote escaped, the run of backslashes before it doubled.
        AddMSEscape = 2048,
        Default = AddQuoteIfNeeded,
        Microsoft =
            EscapeBackslashQuote | DropEscapeQuote | DropMSBackslash | AddQuote | AddMSEscape,
        WinStrCommand = EscapeBackslash | DropEscapeQuote | AddQuote | AddEscape,
        UnixStrCommand = EscapeSingleQuote | WinStrCommand,
        PlatformStyle = UnixStrCommand,
        StrCommand = UnixStrCommand,
    };

    // The arguments split from commandLine.
    CommandLineC(const StringC& commandLine, ArgumentStyleT style);
    explicit CommandLineC(const StringArrayC& args);
    // The argc strings of argv in the system 8-bit encoding. A negative argc
    // or a null argv is a broken precondition and gives no arguments.
    CommandLineC(int argc, const char* const* argv);
    CommandLineC(const CommandLineC& other);
    CommandLineC& operator=(const CommandLineC& other);

    int Argc() const;
    const StringArrayC& Argv() const;

    void AddArg(const StringC& arg);
    // Replaces argument i; at or past the end, appends.
    void SetArg(size_t i, const StringC& arg);
    // Inserts before argument i; at or past the end, appends.
    void InsertArg(size_t i, const StringC& arg);
    // Removes argument i, which must exist.
    void RemoveArg(size_t i);

    // Replaces the arguments by those split from commandLine.
    void FromString(const StringC& commandLine, ArgumentStyleT style);
    // Each argument through Escape, joined with single spaces.
    StringC ToString(ArgumentStyleT style) const;
    // The arguments joined with single spaces, unquoted and unescaped.
    StringC Compose() const;

    // The position of the first separator after position after that stands
    // outside quotes and is not escaped, or -1.
    static ssize_t FindArgumentSeparator(StringC commandLine, StringC separators, StringC quotes,
                                         ArgumentStyleT style, ssize_t after);
    // One split argument with the quotes and backslashes that
    // DropEscapeQuote and DropMSBackslash remove taken out.
    static StringC UnEscape(StringC argument, ArgumentStyleT style);
    // One argument quoted and escaped by the composing flags.
    static StringC Escape(StringC argument, ArgumentStyleT style);
    // The argument in quote characters when it is empty or holds a separator
    // outside such quotes; otherwise unchanged.
    static StringC QuoteIfNeeded(StringC argument, StringC separators, UCS4T quote);
    // The argument without any quote character (separators are not used).
    static StringC StripQuotes(StringC argument, StringC separators, UCS4T quote);

private:
    StringArrayC m_asArgs;
};
