// PrefsLineReaderC: the lines of a preference file as UTF-8 bytes, read
// through a text reader that detects a byte-order mark; a failed read is
// told apart from the end of the file.
#pragma once

#include <string>


class FileNameC;
class StreamReaderC;

class PrefsLineReaderC {
public:
    PrefsLineReaderC();
    ~PrefsLineReaderC();
    PrefsLineReaderC(const PrefsLineReaderC&) = delete;
    PrefsLineReaderC& operator=(const PrefsLineReaderC&) = delete;

    // Opens the file for reading, shared with other readers, without waiting
    // for a lock; false (the failure recorded) when it cannot be opened.
    bool open(const FileNameC& name);
    // The next line without its line break (LF, CR or CR LF); false at the
    // end of the file and once reading has failed.
    bool next(std::string& line);
    // Whether a read failed.
    bool failed() const { return m_failed; }

private:
    StreamReaderC* m_reader;
    bool m_failed;
};
