// Random documents parsed whole and in random pieces: events, verdict and
// failure position must agree. The first byte picks the parser's options,
// the second seeds the cuts; the rest is the document.
//
// Before a failure, text just ahead of the failing token may differ: a data
// run cut at the end of a piece is delivered, while the same run whole fails
// (for instance when "]]>" stands in it). So on failure trailing text lines
// are left out of the comparison. And no cut falls between a carriage
// return and the line feed after it: after the root element a carriage
// return that ends a piece is taken alone, so the line feed that starts the
// next one counts as a second line break in later positions (libexpat
// counts the same way).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/xmlparse/tests/ParseTestSupport.h"

using namespace xmlparsetest;

namespace {

// Supplies parsed text for names starting with "h", the name itself as
// literal text for "t", and leaves every other reference to the parser.
int fuzzHook(XML_Parser, int, const XML_Char* name, XML_Char** value, int* length) {
    if (name[0] == 'h') {
        *value = strdup("<i a='&amp;'>x</i>");
        *length = static_cast<int>(strlen(*value));
        return -1;
    }
    if (name[0] == 't') {
        *value = const_cast<XML_Char*>(name);
        *length = static_cast<int>(strlen(name));
        return 0;
    }
    return -1;
}

ParseOptions optionsFor(uint8_t bits) {
    ParseOptions o;
    o.ns = bits & 1;
    o.defaultHandler = bits & 2;
    o.characterData = !(bits & 4);
    if (bits & 8) o.hook = fuzzHook;
    o.ownBuffer = bits & 16;
    if (bits & 32) o.encoding = (bits & 64) ? "UTF-16" : "ISO-8859-1";
    return o;
}

// How far a cut before doc[at] must move so as not to part a CR LF pair or
// the LF of one (one-byte units, or UTF-16 of either byte order); 0 when it
// parts none.
size_t pastCrLf(const std::string& doc, size_t at) {
    auto is = [&](size_t k, char c) { return k < doc.size() && doc[k] == c; };
    if (at >= 1 && is(at - 1, '\r') && is(at, '\n')) return 1;
    for (size_t back = 2; back <= 3; ++back) {
        if (at < back) break;
        const size_t cr = at - back;
        if ((is(cr, '\r') && is(cr + 1, '\0') && is(cr + 2, '\n') && is(cr + 3, '\0')) ||
            (is(cr, '\0') && is(cr + 1, '\r') && is(cr + 2, '\0') && is(cr + 3, '\n')))
            return cr + 4 - at;
    }
    return 0;
}

std::vector<std::string> randomPieces(const std::string& doc, uint32_t seed) {
    std::vector<std::string> pieces;
    size_t i = 0;
    while (i < doc.size()) {
        seed = seed * 1103515245u + 12345u;
        size_t n = 1 + (seed >> 16) % (seed & 0x100 ? 3 : 64);
        if (i + n < doc.size()) n += pastCrLf(doc, i + n);
        pieces.push_back(doc.substr(i, n));
        i += n;
    }
    pieces.push_back(std::string());
    return pieces;
}

// The events without the text lines at their end.
std::vector<std::string> withoutTrailingText(std::vector<std::string> events) {
    while (!events.empty() &&
           (events.back().compare(0, 2, "T:") == 0 || events.back().compare(0, 2, "D:") == 0))
        events.pop_back();
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const ParseOptions options = optionsFor(data[0]);
    const std::string doc(reinterpret_cast<const char*>(data + 2), size - 2);
    ParseResult whole = parseDoc(doc, 0, options);
    ParseResult split = parsePieces(randomPieces(doc, data[1] * 2654435761u + 1), options);
    if (whole.ok != split.ok || whole.code != split.code) abort();
    if (whole.ok && whole.events != split.events) abort();
    if (!whole.ok && (withoutTrailingText(whole.events) != withoutTrailingText(split.events) ||
                      whole.line != split.line || whole.column != split.column ||
                      whole.byteIndex != split.byteIndex))
        abort();
    return 0;
}
