// XmlTextC: the text of a text-only bound element.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class XmlOutputStreamI;

class XmlTextC {
public:
    // Appends; always 0.
    ErrorT addText(StringC more);
    // The text through saveText, unless it is empty; 0 (the writer keeps
    // its own failure).
    ErrorT saveTo(XmlOutputStreamI* out);
    StringC getText() const { return text; }

    StringC text;
};
