#pragma once
// libexpat run as a reference parser through its public interface, with the
// same event lines as ParseTestSupport. This header names no parser type, so
// that one translation unit can use both parsers.

#include "common/xmlparse/tests/EventLines.h"

namespace xmlparsetest {

// Parses doc whole with libexpat; with ns, namespace processing with the
// separator "|".
ParseResult expatParse(const std::string& doc, bool ns);

// The release of the libexpat the tests run with ("expat_2.5.0").
std::string expatVersion();

}  // namespace xmlparsetest
