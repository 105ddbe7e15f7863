// The reading of an FTP LIST answer: Unix and DOS listing lines into
// directory and file names for a listing sink.
#pragma once

#include <string>

#include "common/file/FileListSinkI.h"

// Lines are cut at line feeds and trimmed; empty lines, lines of neither
// form (a "total" line) and entries whose name is empty, ".", "..", or
// holds '/' or NUL are skipped. A symbolic link ('l') is named by the text
// before " -> ". Stops at the first answer of Ascend or Abort.
void ftp_ParseListingText(const std::string& p_Text, FileListSinkI* p_Sink);

// The same reading over a listing that comes in pieces: each line goes to
// the sink once its line feed (or the end) is seen, so no more than one
// line is held. A line longer than c_maxLine names no entry and is skipped
// whole.
class FTPListingReaderC {
public:
    static constexpr size_t c_maxLine = 65536;

    explicit FTPListingReaderC(FileListSinkI* p_Sink) : m_sink(p_Sink) {}
    void Feed(const char* p_Data, size_t p_Size);
    // The listing ended: its last line, when it has no line feed.
    void Finish();
    // The sink answered Ascend or Abort: the rest is not read.
    bool Stopped() const { return m_stopped; }

private:
    void Line();

    FileListSinkI* m_sink;
    std::string m_line;
    bool m_overlong = false;
    bool m_stopped = false;
};

// The name and kind one listing line gives; false for a line of neither
// form or a refused name.
bool ftp_ParseListingLine(const std::string& p_Line, std::string& p_Name, bool& p_IsDir);
