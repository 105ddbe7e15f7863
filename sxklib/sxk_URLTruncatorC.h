// sxk_URLTruncatorC: shortens a URL for display. Leading folders of the path
// give way to ".../" one at a time, keeping the protocol, the host and the
// file name; when that is not enough the file name is cut to its start,
// "..." and its extension. Widths count bytes.
#pragma once

#include <string>

#include "sxklib/sxk_StringTruncatorI.h"

class sxk_URLTruncatorC : public sxk_StringTruncatorI {
public:
    static constexpr const char* c_sSeparator = "://";
    static constexpr const char* c_sInterval = ".../";

    // The process-wide instance, made on first use and never destroyed.
    // One thread at a time: the parts of a call are kept in the instance.
    static sxk_StringTruncatorI* getInstance();

    ~sxk_URLTruncatorC() override;
    // buffer holds at least max(strlen(text), width) + 1 bytes. A text that
    // cannot be shortened is copied unchanged (no "://", no folder after
    // the host); one whose protocol-and-host part is itself too long ends as
    // that part, ".../" and the file name. A null text gives the empty text.
    void Truncate(const char* text, char* buffer, int width) override;

    // The parts of the last call: up to and including the first '/' after
    // "://", after the last '/', and between them with its trailing '/'.
    std::string m_sProtocolHost;
    std::string m_sFileString;
    std::string m_sInBetween;

private:
    sxk_URLTruncatorC() {}
    // Drops leading folders of the middle part until the text fits width.
    std::string dropFolders(size_t n, int width) const;
    // The file name cut to fit width; empty when the host part is too long.
    std::string shortenFile(int width) const;
};
