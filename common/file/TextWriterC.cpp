#include "common/file/TextWriterC.h"

#include <cstring>

namespace {

// Made on first use, so that writers made during static initialisation of
// other files already find them.
const StringC& dosNewLine() {
    static const StringC s_text("\r\n", StringC::CC_ASCII);
    return s_text;
}

const StringC& macNewLine() {
    static const StringC s_text("\r", StringC::CC_ASCII);
    return s_text;
}

const StringC& unixNewLine() {
    static const StringC s_text("\n", StringC::CC_ASCII);
    return s_text;
}

bool holdsCR(const StringC& str) {
    const UTF8T* bytes = str.utf8();
    const bool found = std::memchr(bytes, '\r', str.utf8Bytes()) != nullptr;
    str.utf8Release(bytes);
    return found;
}

}  // namespace

const StringC& TextWriterC::DOSNewLine = dosNewLine();
const StringC& TextWriterC::MacNewLine = macNewLine();
const StringC& TextWriterC::UNIXNewLine = unixNewLine();

TextWriterC::TextWriterC() : newLine(unixNewLine()) {}

ErrorT TextWriterC::writeLine(const StringC& str) { return write(str + unixNewLine()); }

StringC TextWriterC::replaceLineBreaks(const StringC& str) const {
    // Text without a carriage return comes out as it is for "\n" lines.
    if (newLine == unixNewLine() && !holdsCR(str)) {
        return str;
    }
    StringC s = str.substitute(dosNewLine(), unixNewLine(), 1);
    s = s.substitute(macNewLine(), unixNewLine(), 1);
    if (newLine != unixNewLine()) {
        s = s.substitute(unixNewLine(), newLine, 1);
    }
    return s;
}
