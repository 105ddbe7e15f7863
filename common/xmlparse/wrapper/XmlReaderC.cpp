#include "common/xmlparse/wrapper/XmlReaderC.h"

#include <cerrno>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/IOStreamC.h"
#include "common/xmlparse/wrapper/XmlParserC.h"

namespace {

constexpr int c_blockSize = 4096;

ErrorT parseFailure(XmlParserC& parser) {
    return c_errXmlParse | (static_cast<ErrorT>(parser.GetErrorCode()) & 0xFFFF);
}

// The code of a read that failed: the entry the stream recorded, if any.
ErrorT readFailure(ErrBufI* buffer, size_t before) {
    if (buffer != nullptr && buffer->count() > before) {
        const ErrEntryI* last = buffer->get(buffer->count() - 1);
        if (last != nullptr && failed(last->error())) {
            return last->error();
        }
    }
    return errnoResult(EIO);
}

}  // namespace

ErrorT XmlReaderC::readStream(InputStreamC& stream, XmlParserC& parser) {
    char block[c_blockSize];
    ErrBufI* buffer = getErrBuf(2);
    for (;;) {
        const size_t before = buffer != nullptr ? buffer->count() : 0;
        const FileXferT got = stream.read(block, c_blockSize);
        if (got < 0) {
            return readFailure(buffer, before);
        }
        if (got == 0) {
            break;
        }
        if (!parser.Parse(block, static_cast<int>(got), 0)) {
            return parseFailure(parser);
        }
    }
    return parser.Parse(block, 0, 1) ? 0 : parseFailure(parser);
}

ErrorT XmlReaderC::readFile(FileNameC& file, XmlParserC& parser) {
    IOStreamC* stream =
        FileService()->openFile(FileNameC(file), FMODE_OPEN, FACCESS_READ, SHARE_READ, false);
    if (stream == nullptr) {
        return c_errXmlCannotOpen;
    }
    const ErrorT err = readStream(*stream, parser);
    delete stream;
    return err;
}
