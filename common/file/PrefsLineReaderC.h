// PrefsLineReaderC: the lines of a preference file, each both as loading
// reads it (UTF-8 text) and as the file holds it (its bytes), so that a
// merge save can copy the lines it does not change byte for byte. A failed
// read is told apart from the end of the file.
#pragma once

#include <cstddef>
#include <string>

class FileNameC;
class IOStreamC;
class StreamReaderC;

// Lines end at LF, CR or CR LF. A file that starts with a UTF-16 mark is
// decoded as a whole; any other file is split into lines as bytes and each
// line decoded on its own in the system 8-bit encoding (a UTF-8 mark at the
// start is not part of the first line's text), which gives the text a
// reader of the whole file gives, since no line break byte is ever part of
// a character.
class PrefsLineReaderC {
public:
    PrefsLineReaderC();
    ~PrefsLineReaderC();
    PrefsLineReaderC(const PrefsLineReaderC&) = delete;
    PrefsLineReaderC& operator=(const PrefsLineReaderC&) = delete;

    // Opens the file for reading, shared with other readers, without waiting
    // for a lock; false (the failure recorded) when it cannot be opened.
    bool open(const FileNameC& name);
    // Reads the file open at p_Fd from its start, through a duplicate of
    // the descriptor (the caller keeps its own); false when it cannot be
    // duplicated.
    bool open(int p_Fd);
    // The next line's text without its line break; false at the end of the
    // file and once reading has failed.
    bool next(std::string& line);
    // The bytes of the line last read as the file holds them, its line break
    // included (a last line may have none). A UTF-16 file's line is its text
    // and LF: such a file is written back in the system encoding.
    const std::string& raw() const { return m_raw; }
    // Whether a read failed.
    bool failed() const { return m_failed; }

private:
    bool nextDecoded(std::string& line);
    bool nextBytes(std::string& line);
    // Reads another block onto the buffer; false at the end or on failure.
    bool fill();

    IOStreamC* m_file;        // owned; null once handed to m_reader
    StreamReaderC* m_reader;  // owned; the reader of a UTF-16 file
    std::string m_buffer;     // bytes read and not yet handed out, from m_at
    size_t m_at;
    bool m_atStart;  // nothing handed out yet
    bool m_end;      // the file has no more bytes
    bool m_firstLine;
    std::string m_raw;
    bool m_failed;
};
