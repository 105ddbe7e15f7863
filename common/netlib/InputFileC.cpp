#include "common/netlib/InputFileC.h"

#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/netlib/HTTPHeaderC.h"

InputFileC::InputFileC(const char* path, NetParamC* a_param)
    : FileC(path, 0, false, a_param),
      announced_length(false),
      restart(0),
      rangeBytesRead(0),
      currRangeLength(0),
      nextRange(0),
      content_length(-1),
      last_modified(0),
      has_lastmod(false),
      not_modified(false) {
    if (path != nullptr) {
        const FileNameC name{StringC(path, StringC::CC_SYS8)};
        content_length = FileService()->length(&name, nullptr);
        last_modified = FileService()->lastModified(&name);
    }
}

sxoff_t InputFileC::write(const char*, sxoff_t) {
    Error(c_errNetReadOnly);
    return -1;
}

BooleanT InputFileC::SetParam(StreamReportT which, const char* value) {
    if (which == SR_Tail && value != nullptr) {
        restart = *reinterpret_cast<const ByteRangeLenT*>(value);
        Seek(static_cast<sxoff_t>(restart), SEEK_SET);
    } else if (which == SR_LastModified) {
        has_lastmod = value != nullptr;
        lastmod = value != nullptr ? value : "";
    } else if (which == SR_UseTimeout) {
        FileC::SetParam(which, value);
    }
    return true;
}

const char* InputFileC::Parameter(StreamReportT which, int index) {
    if (index != 0) return nullptr;
    if (which == SR_Tail) return reinterpret_cast<const char*>(&restart);
    if (which == SR_LastModified) return has_lastmod ? lastmod.c_str() : nullptr;
    return nullptr;
}

BooleanT InputFileC::Announce() {
    announced_length = true;
    const time_t asked = has_lastmod ? HTTPHeaderC::ParseDate(lastmod.c_str()) : -1;
    has_lastmod = false;
    lastmod.clear();
    BooleanT modified = true;
    if (last_modified > 0) {
        lastmod = HTTPHeaderC::FormatDate(last_modified);
        has_lastmod = true;
        if (asked >= 0) modified = last_modified > asked;
    }
    if (!modified) {
        not_modified = true;
        Notify(SN_Connect, 304);
        Notify(SN_Report, SR_LastModified);
        Notify(SN_Close, 0);
        return false;
    }
    Notify(SN_Connect, 200);
    Notify(SN_Report, SR_LastModified);
    Notify(SN_Report, SR_ContentLength);
    if (restart != 0) Notify(SN_Report, SR_Tail);
    return true;
}

BooleanT InputFileC::NextRange() {
    ByteRangesI* ranges = param->byte_ranges;
    while (rangeBytesRead == currRangeLength) {
        if (nextRange >= ranges->Count()) {
            Notify(SN_Close, 0);
            return false;
        }
        ByteRangeLenT start = 0, length = 0;
        if (failed(ranges->Get(nextRange, start, length))) {
            Notify(SN_Close, 0);
            return false;
        }
        restart = start;
        currRangeLength = length;
        Seek(static_cast<sxoff_t>(restart), SEEK_SET);
        ++nextRange;
        rangeBytesRead = 0;
        Notify(SN_Report, SR_Tail);
    }
    return true;
}

sxoff_t InputFileC::read(char* buf, sxoff_t n) {
    if (not_modified) return 0;
    if (!announced_length && !Announce()) return 0;
    if (param != nullptr && param->byte_ranges != nullptr) {
        if (!NextRange()) return 0;
        const ByteRangeLenT left = currRangeLength - rangeBytesRead;
        if (static_cast<ByteRangeLenT>(n) > left) n = static_cast<sxoff_t>(left);
    }
    const sxoff_t r = FileC::read(buf, n);
    if (r > 0) rangeBytesRead += static_cast<ByteRangeLenT>(r);
    return r;
}
