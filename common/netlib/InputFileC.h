// InputFileC: a read-only local file that answers like an HTTP resource:
// a status (200, or 304 when not modified since the date asked for), the
// last-modified date, the length, restart offsets and byte ranges. The URL
// download layer reads "file" URLs through it.
#pragma once

#include <string>

#include "common/netlib/ByteRangesI.h"
#include "common/netlib/FileC.h"

constexpr ErrorT c_errNetReadOnly = 0xE0500007;

class InputFileC : public FileC {
public:
    InputFileC(const char* path, NetParamC* param);

    BooleanT Writable() override { return false; }
    // Records 0xE0500007.
    sxoff_t write(const char* buf, sxoff_t n) override;
    using FileC::ContentLength;
    sxoff_t ContentLength() override { return content_length; }
    BooleanT ContentLength(sxoff_t n) override {
        content_length = n;
        return true;
    }
    // SR_Tail: value points to a 64-bit restart offset. SR_LastModified: the
    // date the caller already has. Always true.
    BooleanT SetParam(StreamReportT which, const char* value) override;
    const char* Parameter(StreamReportT which, int index) override;
    sxoff_t read(char* buf, sxoff_t n) override;

    BooleanT announced_length;
    ByteRangeLenT restart;
    ByteRangeLenT rangeBytesRead;
    ByteRangeLenT currRangeLength;
    size_t nextRange;
    sxoff_t content_length;
    time_t last_modified;
    std::string lastmod;
    BooleanT has_lastmod;

private:
    // False when not modified (the 304 was announced).
    BooleanT Announce();
    // Positions at the next range with bytes left; false when none is left.
    BooleanT NextRange();
    BooleanT not_modified;
};
