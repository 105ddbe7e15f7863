// SwidTagValidatorC: whether a file starts like a SWID tag: the element
// "swid:software_identification_tag" (any case, that prefix) starts within
// its first 4096 bytes.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "common/xmlparse/wrapper/XmlParserC.h"

// One check per object: the parser reads one document.
class SwidTagValidatorC : public XmlParserC {
public:
    static constexpr size_t c_HeaderBytes = 4096;

    SwidTagValidatorC();
    ~SwidTagValidatorC() override;

    // The check the scan asks before embedding a SWID tag file: ParseFile's.
    BooleanT ValidateHeader(StringC& path);
    // Reads at most the first 4096 bytes of a regular file (never through a
    // link, never waiting on a FIFO) and answers ParseHeader's verdict;
    // false when it cannot be opened. Nothing is recorded.
    BooleanT ParseFile(StringC& path);
    // Whether the element starts within bytes (the file's first bytes).
    BooleanT ParseHeader(const char* bytes, size_t length);

    BooleanT m_HeaderCheckResult;

protected:
    void StartElement(const XML_Char* name, const XML_Char** atts, int count) override;
};
