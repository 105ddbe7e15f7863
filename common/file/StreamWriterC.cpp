#include "common/file/StreamWriterC.h"

#include "common/file/FileServiceI.h"
#include "common/file/IOStreamC.h"
#include "common/i18n/TextEncoderI.h"
#include "common/i18n/TextEncodingI.h"

StreamWriterC::StreamWriterC(OutputStreamC* stream, TextEncodingI* encoding, bool writePreamble,
                             bool ownsStream)
    : stream(stream),
      ownsStream(ownsStream),
      encoder((encoding != nullptr ? encoding : TextEncodingI::SYS8())->getEncoder()),
      writePreamble(writePreamble),
      bufferLen(0),
      buffer(nullptr) {}

StreamWriterC::~StreamWriterC() { close(); }

StreamWriterC* StreamWriterC::openFile(const FileNameC& name, bool append, TextEncodingI* encoding,
                                       bool writePreamble, FileShareT sharing, bool wait_for_lock) {
    IOStreamC* file = FileService()->openFile(name, append ? FMODE_APPEND : FMODE_CREATE,
                                              FACCESS_WRITE, sharing, wait_for_lock);
    if (file == nullptr) {
        return nullptr;
    }
    const bool mark = writePreamble && !(append && file->position() != 0);
    return new StreamWriterC(file, encoding, mark, true);
}

TextEncodingI* StreamWriterC::getEncoding() {
    return encoder != nullptr ? encoder->toEncoding() : nullptr;
}

ErrorT StreamWriterC::close() {
    ErrorT err = 0;
    if (stream != nullptr && ownsStream) {
        err = stream->close();
        delete stream;
    }
    stream = nullptr;
    delete encoder;
    encoder = nullptr;
    delete[] buffer;
    buffer = nullptr;
    bufferLen = 0;
    return err;
}

ErrorT StreamWriterC::flush() { return stream != nullptr ? stream->flush() : 0; }

ErrorT StreamWriterC::write(const StringC& str) {
    const StringC s = replaceLineBreaks(str);
    if (s.isEmpty()) {
        return 0;
    }
    if (stream == nullptr || encoder == nullptr) {
        return c_errFailure;
    }
    TextEncodingI* encoding = encoder->toEncoding();
    if (writePreamble) {
        writePreamble = false;
        size_t len = 0;
        const U8BitT* mark = encoding->getPreamble(&len);
        if (len > 0) {
            ErrorT err = stream->write(mark, static_cast<FileXferT>(len));
            if (failed(err)) {
                return err;
            }
        }
    }
    const UTF8T* text = s.utf8();
    const size_t n = s.utf8Bytes();
    ErrorT err;
    if (encoding == TextEncodingI::UTF8()) {
        err = stream->write(text, static_cast<FileXferT>(n));
    } else {
        const size_t need = encoder->encodedLength(text, n);
        if (bufferLen < need) {
            delete[] buffer;
            bufferLen = need * 3 / 2;
            buffer = new unsigned char[bufferLen];
        }
        const size_t made = encoder->encode(text, n, buffer, bufferLen, nullptr);
        err = stream->write(buffer, static_cast<FileXferT>(made));
    }
    s.utf8Release(text);
    return err;
}
