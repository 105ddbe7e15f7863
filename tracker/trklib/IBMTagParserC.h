// SWTAGParserC and CMPTAGParserC: the event handlers that collect an IBM
// tag file's product name and version into its tag object.
#pragma once

#include <string>

#include "common/xmlparse/wrapper/XmlParserC.h"

class CMPTAGC;
class IBMTAGC;
class SWTAGC;

// The elements are recognised at any depth, names ignoring case; the last
// one wins. The text of an element is every piece handed over since its
// start tag, joined, then stripped of blanks, tabs, CR and LF.
class IBMTagParserC : public XmlParserC {
public:
    // tag is not owned; nameElement and versionElement live for the
    // program.
    IBMTagParserC(IBMTAGC* tag, const char* nameElement, const char* versionElement);
    ~IBMTagParserC() override;

protected:
    void StartElement(const XML_Char* name, const XML_Char** atts, int count) override;
    void EndElement(const XML_Char* name) override;
    void CharacterData(const XML_Char* text, int length) override;

    std::string m_ProductCData;  // UTF-8 text since the last start tag
    IBMTAGC* m_ProductInfo;

private:
    const char* m_NameElement;
    const char* m_VersionElement;
};

class SWTAGParserC : public IBMTagParserC {
public:
    explicit SWTAGParserC(SWTAGC* tag);
};

class CMPTAGParserC : public IBMTagParserC {
public:
    explicit CMPTAGParserC(CMPTAGC* tag);
};
