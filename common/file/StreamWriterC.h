// StreamWriterC: text encoded onto an OutputStreamC.
#pragma once

#include "common/file/StreamTypes.h"
#include "common/file/TextWriterC.h"

class FileNameC;
class OutputStreamC;
class TextEncoderI;

// Line breaks are written as newLine; the encoding's byte-order mark, when
// asked for, goes in front of the first non-empty text. One encoding
// buffer is reused and only grows.
class StreamWriterC : public TextWriterC {
public:
    // encoding: null for system-8.
    StreamWriterC(OutputStreamC* stream, TextEncodingI* encoding, bool writePreamble,
                  bool ownsStream);
    ~StreamWriterC() override;
    StreamWriterC(const StreamWriterC&) = delete;
    StreamWriterC& operator=(const StreamWriterC&) = delete;

    // A new writer owning the opened file, or null with the failure
    // recorded. Without append an existing file is emptied; appending to a
    // non-empty file writes no mark.
    static StreamWriterC* openFile(const FileNameC& name, bool append, TextEncodingI* encoding,
                                   bool writePreamble, FileShareT sharing, bool wait_for_lock);

    TextEncodingI* getEncoding() override;
    // Closes and deletes an owned sink (its result is the result) and
    // releases the encoder and buffer; no other call may follow.
    ErrorT close() override;
    // The sink's flush (a file stream reaches the disk).
    ErrorT flush() override;
    // 0, or the sink's failure.
    ErrorT write(const StringC& str) override;

    OutputStreamC* stream;  // null after close
    bool ownsStream;
    TextEncoderI* encoder;  // owned
    bool writePreamble;     // the next non-empty write first writes the mark
    size_t bufferLen;
    unsigned char* buffer;  // owned
};
