#include "common/process/CommandLineC.h"

#include "common/cmnlib/assert.h"

namespace {

const UCS4T c_backslash = '\\';
const UCS4T c_doubleQuote = '"';
const UCS4T c_singleQuote = '\'';

bool hasFlag(CommandLineC::ArgumentStyleT style, CommandLineC::ArgumentStyleT flag) {
    return (style & flag) != 0;
}

bool isWhitespace(UCS4T c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

StringC whitespace() { return StringC(" \t\r\n", StringC::CC_ASCII); }

// The quote characters of splitting: " and, with EscapeSingleQuote, '.
StringC quotesFor(CommandLineC::ArgumentStyleT style) {
    StringC quotes(c_doubleQuote);
    if (hasFlag(style, CommandLineC::EscapeSingleQuote)) quotes += c_singleQuote;
    return quotes;
}

void appendBackslashes(StringC& out, size_t count) {
    for (; count > 0; --count) out += c_backslash;
}

StringC joined(const StringArrayC& args,
               StringC (*piece)(const StringC&, CommandLineC::ArgumentStyleT),
               CommandLineC::ArgumentStyleT style) {
    StringC line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) line += ' ';
        line += piece(args[i], style);
    }
    return line;
}

StringC asIs(const StringC& arg, CommandLineC::ArgumentStyleT) { return arg; }

StringC escaped(const StringC& arg, CommandLineC::ArgumentStyleT style) {
    return CommandLineC::Escape(arg, style);
}

}  // namespace

CommandLineC::CommandLineC(const StringC& commandLine, ArgumentStyleT style) {
    FromString(commandLine, style);
}

CommandLineC::CommandLineC(const StringArrayC& args) : m_asArgs(args) {}

CommandLineC::CommandLineC(int argc, const char* const* argv) {
    CMN_ASSERT_MSG(argc >= 0 && argv != nullptr, "p_nArgc >= 0 && p_sArgv != __null");
    if (argc < 0 || argv == nullptr) return;
    for (int i = 0; i < argc; ++i) m_asArgs.add(StringC(argv[i], StringC::CC_SYS8));
}

CommandLineC::CommandLineC(const CommandLineC& other) : m_asArgs(other.m_asArgs) {}

CommandLineC& CommandLineC::operator=(const CommandLineC& other) {
    if (this != &other) m_asArgs = other.m_asArgs;
    return *this;
}

int CommandLineC::Argc() const { return static_cast<int>(m_asArgs.size()); }

const StringArrayC& CommandLineC::Argv() const { return m_asArgs; }

void CommandLineC::AddArg(const StringC& arg) { m_asArgs.add(arg); }

void CommandLineC::SetArg(size_t i, const StringC& arg) {
    if (i >= m_asArgs.size())
        m_asArgs.add(arg);
    else
        m_asArgs.put(i, arg);
}

void CommandLineC::InsertArg(size_t i, const StringC& arg) {
    if (i >= m_asArgs.size())
        m_asArgs.add(arg);
    else
        m_asArgs.add(i, arg);
}

void CommandLineC::RemoveArg(size_t i) { m_asArgs.remove(i); }

void CommandLineC::FromString(const StringC& commandLine, ArgumentStyleT style) {
    m_asArgs.clear();
    const StringC separators = whitespace();
    const StringC quotes = quotesFor(style);
    ssize_t end = -1;
    ssize_t start;
    while ((start = commandLine.findNot(separators, end)) >= 0) {
        end = FindArgumentSeparator(commandLine, separators, quotes, style, start - 1);
        ssize_t length = end >= 0 ? end - start : -1;
        m_asArgs.add(UnEscape(commandLine.substr(static_cast<size_t>(start), length), style));
        if (end < 0) break;  // an unterminated quote or the last argument runs to the end
    }
}

StringC CommandLineC::ToString(ArgumentStyleT style) const {
    return joined(m_asArgs, escaped, style);
}

StringC CommandLineC::Compose() const { return joined(m_asArgs, asIs, Literal); }

ssize_t CommandLineC::FindArgumentSeparator(StringC commandLine, StringC separators, StringC quotes,
                                            ArgumentStyleT style, ssize_t after) {
    const StringC interest = separators + quotes + StringC(c_backslash);
    ssize_t openQuote = 0;  // 1-based index in quotes of the open section's quote
    size_t escapes = 0;     // backslashes directly before the current character
    ssize_t pos = after;
    while ((pos = commandLine.findAny(interest, pos)) >= 0) {
        UCS4T c = commandLine[pos];
        if (escapes > 0 && (pos == 0 || commandLine[pos - 1] != c_backslash)) escapes = 0;
        if (c == c_backslash) {
            ++escapes;
            continue;
        }
        ssize_t quote = quotes.find(c) + 1;
        if (escapes % 2 == 1 && (hasFlag(style, EscapeBackslash) ||
                                 (hasFlag(style, EscapeBackslashQuote) && quote > 0)))
            continue;
        if (quote > 0) {
            if (openQuote == quote)
                openQuote = 0;
            else if (openQuote == 0)
                openQuote = quote;
        } else if (openQuote == 0) {
            return pos;
        }
    }
    return -1;
}

StringC CommandLineC::UnEscape(StringC argument, ArgumentStyleT style) {
    const StringC quotes = quotesFor(style);
    StringC out;
    UCS4T openQuote = 0;
    size_t pending = 0;
    const size_t length = argument.length();
    for (size_t i = 0; i < length; ++i) {
        UCS4T c = argument[static_cast<ssize_t>(i)];
        if (c == c_backslash) {
            ++pending;
            continue;
        }
        bool drop = false;
        if (quotes.find(c) >= 0) {
            if (pending % 2 == 0 && (openQuote == c || openQuote == 0)) {
                openQuote = openQuote == c ? 0 : c;
                drop = hasFlag(style, DropEscapeQuote);
            }
            if (hasFlag(style, DropMSBackslash)) pending /= 2;
        }
        appendBackslashes(out, pending);
        pending = 0;
        if (!drop) out += c;
    }
    appendBackslashes(out, pending);
    return out;
}

StringC CommandLineC::Escape(StringC argument, ArgumentStyleT style) {
    if (hasFlag(style, AddQuoteIfNeeded))
        return QuoteIfNeeded(argument, whitespace(), c_doubleQuote);
    if (argument.isEmpty())
        return hasFlag(style, AddQuote) ? StringC("\"\"", StringC::CC_ASCII) : StringC();
    StringC out;
    size_t run = 0;  // backslashes of the current run, already copied once
    bool quoted = false;
    const size_t length = argument.length();
    for (size_t i = 0; i < length; ++i) {
        UCS4T c = argument[static_cast<ssize_t>(i)];
        if (c == c_backslash) {
            out += c;
            ++run;
            continue;
        }
        if (hasFlag(style, AddQuote) && isWhitespace(c)) quoted = true;
        if (hasFlag(style, AddEscape) || (hasFlag(style, AddMSEscape) && c == c_doubleQuote)) {
            if (c == c_doubleQuote) ++run;
            appendBackslashes(out, run);
        }
        run = 0;
        out += c;
    }
    if (hasFlag(style, AddEscape)) appendBackslashes(out, run);
    if (!quoted) return out;
    return StringC(c_doubleQuote) + out + c_doubleQuote;
}

StringC CommandLineC::QuoteIfNeeded(StringC argument, StringC separators, UCS4T quote) {
    if (!argument.isEmpty() &&
        FindArgumentSeparator(argument, separators, StringC(quote), Literal, -1) < 0)
        return argument;
    return StringC(quote) + argument + quote;
}

StringC CommandLineC::StripQuotes(StringC argument, StringC /*separators*/, UCS4T quote) {
    return argument.substitute(StringC(quote), StringC(), true);
}
