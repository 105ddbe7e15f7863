// StreamReaderC: text decoded from the bytes of an InputStreamC.
#pragma once

#include <memory>
#include <string>

#include "common/file/StreamTypes.h"
#include "common/file/TextReaderC.h"

class FileNameC;
class InputStreamC;
class TextDecoderI;
class TextEncodingI;

// Bytes are decoded in blocks of 1024 into a reused buffer; a byte-order
// mark at the start is recognised once, on the first block. The source is
// read ahead in pieces of 32 KiB, which the blocks are taken from, so that a
// long file costs a system call per piece, not per block.
//
// A failing source is an error, never the end of the input: the reader
// records c_errTextRead (after the source's own entries), stops reading,
// hands out the text decoded before the failure and then answers
// readLine(line) with c_errTextRead instead of c_errTextEnd (also for a
// line cut short by the failure). read, getChar and readToEnd look like
// the end; readError() tells them apart.
class StreamReaderC : public TextReaderC {
public:
    // encoding: null for system-8. detectEncoding: a UTF-8, UTF-16LE or
    // UTF-16BE mark at the start selects that encoding; without it, a mark
    // of the encoding itself is skipped.
    StreamReaderC(InputStreamC* stream, bool detectEncoding, TextEncodingI* encoding,
                  bool ownsStream);
    ~StreamReaderC() override;
    StreamReaderC(const StreamReaderC&) = delete;
    StreamReaderC& operator=(const StreamReaderC&) = delete;

    // A new reader owning the opened file, or null with the failure recorded.
    static StreamReaderC* openFile(const FileNameC& name, bool detectEncoding,
                                   TextEncodingI* encoding, FileShareT sharing, bool wait_for_lock);

    // Closes and deletes an owned source (its result is the result) and
    // releases the decoder and buffers; no other call may follow.
    ErrorT close() override;
    StringC* read(size_t maxCharacters) override;
    void unRead(StringC chars) override;
    // As TextReaderC::readLine, scanning the decoded text in place.
    ErrorT readLine(StringC& line) override;
    using TextReaderC::readLine;

    // Decodes from now on with encoding (not null).
    void setEncoding(TextEncodingI* encoding);
    // 0, or c_errTextRead once the source has failed.
    ErrorT readError() const { return m_readError; }

    InputStreamC* stream;  // null after close
    bool ownsStream;
    bool detectEncoding;           // the first block still has to be searched for a mark
    bool mayHaveEncodingPreamble;  // the first block may start with the encoding's own mark
    TextDecoderI* decoder;         // owned
    const size_t byteBufferLen;    // 1024
    unsigned char* byteBuffer;     // owned
    size_t charBufferLen;          // the decoder's maximum output for one block, plus 4
    UTF8T* charBuffer;             // owned

private:
    size_t pendingBytes() const { return m_pending.size() - m_pendingAt; }
    void consume(size_t bytes);
    // Reads and decodes one block; false at the end or on a failure.
    bool fillBlock();
    // Fills until some text is pending; false when none can be had.
    bool fillSome();
    // Reads more into the block until it holds want bytes or the source ends.
    size_t ensureBytes(size_t have, size_t want);
    // The bytes of a mark to skip at the start of the first block.
    size_t skipMark(size_t& have);
    size_t skipOwnMark(size_t& have);
    void failed();
    // Up to n bytes from the read-ahead, refilled from the source when it is
    // empty: the source's result when that gives nothing.
    FileXferT readSource(unsigned char* to, size_t n);
    // Decodes count bytes onto the pending text.
    void decode(const unsigned char* bytes, size_t count);

    // Decoded text not yet handed out (also what unRead put back): UTF-8
    // bytes from m_pendingAt. The room before m_pendingAt takes text put
    // back without moving the rest.
    std::string m_pending;
    size_t m_pendingAt;
    ErrorT m_readError;
    std::unique_ptr<unsigned char[]> m_ahead;  // bytes read from the source, not yet in a block
    size_t m_aheadAt;
    size_t m_aheadEnd;
    bool m_keepsAscii;    // the decoder gives ASCII bytes back unchanged
    bool m_decoderClean;  // the last block ended on an ASCII byte
};
