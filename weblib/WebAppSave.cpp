// Writing a contents index: headers, an empty line, then the items, written
// whole as ReplaceFile.h writes a file: the index is replaced only when all
// of it was written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cmnlib/ReplaceFile.h"
#include "weblib/WebAppC.h"
#include "weblib/WebFileC.h"
#include "weblib/WebHdrC.h"
#include "weblib/WebText.h"

namespace {

// A text ending in a backslash would read back joined to the next line: a
// continuation onto an empty line follows it, which the reader takes back
// to the text as it stands.
bool writeLineEnd(FILE* p_fp, const char* p_sText) {
    const size_t n = p_sText != nullptr ? strlen(p_sText) : 0;
    if (n > 0 && p_sText[n - 1] == '\\' && fputs("\\\n", p_fp) == EOF) return false;
    return fputc('\n', p_fp) != EOF;
}

}  // namespace

WebStatusT WebAppC::WriteHeaders(FILE* p_fp, BooleanT) {
    for (WebLineC* l = headers_p; l != nullptr; l = l->Next()) {
        if (!l->Write(p_fp, '\n')) return STATUS_BAD_DATA;
    }
    return fputc('\n', p_fp) == EOF ? STATUS_BAD_DATA : STATUS_OK;
}

WebStatusT WebAppC::WriteAll(FILE* p_fp) {
    const WebStatusT status = WriteHeaders(p_fp, 0);
    if (status != STATUS_OK) return status;
    for (WebLineC* l = items_p; l != nullptr; l = l->Next()) {
        l->EntryLength() = 0;
        l->Calculate();
        if (l->Type() == LINE_FILE) {
            const WebFileC* file = static_cast<const WebFileC*>(l);
            if (file->Invalid() || file->Redundant()) continue;
        }
        const bool escape = (l->Expanded() & WebLineC::c_nExpanded) != 0;
        if (!webtext::WriteText(p_fp, l->Line(), escape) || !writeLineEnd(p_fp, l->Line()))
            return STATUS_BAD_DATA;
    }
    return STATUS_OK;
}

WebStatusT WebAppC::Save(const char* p_sPath) {
    if (p_sPath == nullptr || *p_sPath == '\0') return STATUS_BAD_DATA;
    std::string temp;
    const int fd = ReplaceFileOpen(p_sPath, temp);
    if (fd < 0) return STATUS_BAD_DATA;
    // The items go through a stream on a second descriptor; the file's own
    // is committed once the stream is flushed and closed.
    const int streamFd = dup(fd);
    FILE* fp = streamFd >= 0 ? fdopen(streamFd, "wb") : nullptr;
    WebStatusT status = fp != nullptr ? WriteAll(fp) : STATUS_BAD_DATA;
    if (fp == nullptr && streamFd >= 0) close(streamFd);
    if (fp != nullptr && fclose(fp) != 0) status = STATUS_BAD_DATA;
    if (status != STATUS_OK) {
        close(fd);
        unlink(temp.c_str());
        return status;
    }
    struct stat old;
    // A replaced index keeps its permissions; a new one is readable by all.
    const mode_t mode = stat(p_sPath, &old) == 0 ? (old.st_mode & 07777) : 0644;
    return ReplaceFileCommit(fd, temp, p_sPath, mode) == 0 ? STATUS_OK : STATUS_BAD_DATA;
}

WebStatusT WebAppC::Save() {
    if (app_dir_p == nullptr) return STATUS_BAD_ARG;
    return Save(webtext::JoinPath(app_dir_p, "contents.sxc").c_str());
}
