#include "common/xmlbind/XmlTextC.h"

#include "common/xmlbind/XmlOutputStreamI.h"

ErrorT XmlTextC::addText(StringC more) {
    text += more;
    return 0;
}

ErrorT XmlTextC::saveTo(XmlOutputStreamI* out) {
    if (!text.isEmpty()) {
        (void)out->saveText(text);
    }
    return 0;
}
