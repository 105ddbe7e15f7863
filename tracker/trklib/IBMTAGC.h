// IBMTAGC, SWTAGC and CMPTAGC: the product name and version read from an
// IBM software tag (".swtag") or component tag (".cmptag") file.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class InputStreamC;

// Made on the heap by the scan and deleted after use.
class IBMTAGC {
public:
    IBMTAGC() {}
    virtual ~IBMTAGC() {}
    IBMTAGC(const IBMTAGC&) = delete;
    IBMTAGC& operator=(const IBMTAGC&) = delete;

    // Reads the file: 0 when the document was read to its end, else the
    // code of XmlReaderC::readFile (0xE0CD0032 when it cannot be opened,
    // 0xE0CD0000 | the parser's code when it is not well formed).
    virtual ErrorT ParseTAGFile(StringC path) = 0;
    // The same over a stream already opened (the scan's checked
    // descriptor).
    virtual ErrorT ParseTAGStream(InputStreamC& stream) = 0;

    StringC GetProductName() const { return m_ProductName; }
    StringC GetProductVersion() const { return m_ProductVersion; }
    void SetProductName(StringC name) { m_ProductName = name; }
    void SetProductVersion(StringC version) { m_ProductVersion = version; }

    // A new SWTAGC for the extension "swtag", CMPTAGC for "cmptag" (any
    // case), null for any other; the caller deletes it.
    static IBMTAGC* ForExtension(const StringC& extension);

    StringC m_ProductVersion;
    StringC m_ProductName;
};

// Software tags: ProductName and ProductVersion.
class SWTAGC : public IBMTAGC {
public:
    ErrorT ParseTAGFile(StringC path) override;
    ErrorT ParseTAGStream(InputStreamC& stream) override;
};

// Component tags: ComponentName and ComponentVersion.
class CMPTAGC : public IBMTAGC {
public:
    ErrorT ParseTAGFile(StringC path) override;
    ErrorT ParseTAGStream(InputStreamC& stream) override;
};
