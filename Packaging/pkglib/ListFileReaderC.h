// ListFileReaderC: the lines of a file, read in pieces through one buffer
// that serves file after file, so that a long file list never lies in
// memory whole.
#pragma once

#include <cstddef>
#include <vector>

class ListFileReaderC {
public:
    ListFileReaderC();
    ~ListFileReaderC();
    ListFileReaderC(const ListFileReaderC&) = delete;
    ListFileReaderC& operator=(const ListFileReaderC&) = delete;

    // Closes the file read so far and opens path for reading; false when
    // it cannot be opened.
    bool open(const char* path);
    void close();
    // The next line without its '\n' (the last one may lack it): true with
    // the bytes, valid until the next call; false at the end of the file
    // or on a read error (then failed()). The buffer grows to the longest
    // line.
    bool nextLine(const char*& bytes, size_t& length);
    bool failed() const { return m_Failed; }

private:
    // Reads more after the bytes kept; false at the end or on an error.
    bool fill();

    int m_Fd;
    std::vector<char> m_Buffer;
    size_t m_Start;  // first byte not handed out
    size_t m_End;    // end of the bytes read
    bool m_AtEnd;
    bool m_Failed;
};
