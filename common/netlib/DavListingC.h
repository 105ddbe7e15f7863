// DavListingC: a WebDAV multistatus answer (PROPFIND of depth 1) read as it
// arrives. Line ends are dropped, the DAV: namespace prefix is taken from
// its first declaration, and each complete response element is judged and
// dropped at once, so memory holds one response at most (1 MB: a longer one
// fails the listing, as the cap of the whole answer does). The first
// response is the listed collection; each later one whose address starts
// with the collection's is a member, passed to the sink (addDir when its
// resource type is a collection) with XML references and %XX escapes in
// its name decoded (an address in a CDATA section is taken as it stands).
// A member must be one name: no '/', NUL, "." or "..", no control
// character, and valid UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "common/file/FileListSinkI.h"

class DavListingC {
public:
    // max_bytes caps the answer; 0 takes any length.
    DavListingC(FileListSinkI* sink, size_t max_bytes);

    // The next bytes of the answer; false once it is over the cap or one
    // response is over c_maxResponse (the rest is not read).
    bool Feed(const char* data, size_t n);
    // The answer ended: an answer without a DAV: declaration is read with
    // the prefix "DAV".
    void Finish();
    bool TooLarge() const { return m_tooLarge; }
    // A response longer than this fails the listing (it cannot be a
    // listing's, and the members after it would be lost).
    static constexpr size_t c_maxResponse = 1 << 20;
    bool EntryTooLarge() const { return m_entryTooLarge; }

private:
    void FindPrefix(bool final);
    void Scan();
    void Member(const std::string& response);

    FileListSinkI* m_sink;
    size_t m_maxBytes;
    size_t m_total = 0;
    std::string m_text;  // what is not judged yet, without line ends
    bool m_prefixKnown = false;
    size_t m_searchFrom = 0;  // where the declaration's search goes on
    size_t m_endFrom = 0;     // where the unfinished response's end is sought
    std::string m_start, m_end, m_hrefStart, m_hrefEnd;
    std::string m_base;
    bool m_haveBase = false;
    bool m_stopped = false;
    bool m_tooLarge = false;
    bool m_entryTooLarge = false;
};
