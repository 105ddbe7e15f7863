#include "tracker/trklib/IBMTAGC.h"

#include "common/file/FileNameC.h"
#include "common/xmlparse/wrapper/XmlReaderC.h"
#include "tracker/trklib/IBMTagParserC.h"

IBMTAGC* IBMTAGC::ForExtension(const StringC& extension) {
    // Asked for every scanned file: the texts are made once.
    static const StringC* const s_Swtag = new StringC("swtag", StringC::CC_ASCII);
    static const StringC* const s_Cmptag = new StringC("cmptag", StringC::CC_ASCII);
    if (extension.equalCI(*s_Swtag)) return new SWTAGC;
    if (extension.equalCI(*s_Cmptag)) return new CMPTAGC;
    return nullptr;
}

namespace {

template <class ParserT, class TagT>
ErrorT readFile(TagT* tag, const StringC& path) {
    ParserT parser(tag);
    FileNameC file(path);
    return XmlReaderC::readFile(file, parser);
}

template <class ParserT, class TagT>
ErrorT readStream(TagT* tag, InputStreamC& stream) {
    ParserT parser(tag);
    return XmlReaderC::readStream(stream, parser);
}

}  // namespace

ErrorT SWTAGC::ParseTAGFile(StringC path) { return readFile<SWTAGParserC>(this, path); }

ErrorT SWTAGC::ParseTAGStream(InputStreamC& stream) { return readStream<SWTAGParserC>(this, stream); }

ErrorT CMPTAGC::ParseTAGFile(StringC path) { return readFile<CMPTAGParserC>(this, path); }

ErrorT CMPTAGC::ParseTAGStream(InputStreamC& stream) { return readStream<CMPTAGParserC>(this, stream); }
