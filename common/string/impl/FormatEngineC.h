// The printf-like engine behind StringC::format and the factory's format slots.
#pragma once

#include "common/string/api/ArgListC.h"
#include "common/string/api/StringImplI.h"
#include "common/string/impl/FormatSinkC.h"

class StringImplFactoryI;

// Reads the format and takes each conversion's argument from args; the kinds
// of the arguments are checked, never trusted, so a catalogue text with
// missing, extra or mismatched arguments prints replacement values (after a
// report in assert.log) instead of crashing. The error number is read once,
// on entry, for '%!'. No shared state: any number of threads may format.
class FormatEngineC {
public:
    // Hands every output character to putc(closure, c), in order.
    static void format(FormatPutCharT putc, void* closure, const StringImplI& fmt,
                       const ArgListC& args);
    // Appends the output to out as UTF-8.
    static void formatUTF8(FormatBufferC& out, const StringImplI& fmt, const ArgListC& args);
    // The output as a new unshared body made by factory (no reference taken).
    static StringImplI* formatBody(StringImplFactoryI& factory, const StringImplI& fmt,
                                   const ArgListC& args);

    // Bounds of a conversion: larger widths and text precisions are cut to
    // c_maxField, so no text can ask for more output than that per conversion.
    static constexpr int c_maxField = 4096;
    static constexpr int c_maxDigits = 64;
    static constexpr int c_maxTimePrecision = 271;
};
