/*
 * Decides from the beginning of a file whether it is a SWID tag, without parsing the whole
 * document. ParseFile reads one block and passes it to ParseHeader, which drives the XML parser;
 * the parser calls StartElement, which sets the flag that ParseHeader returns.
 */
#include "tracker/trklib/SwidTagValidatorC.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/error/api/ErrBufI.h"

SwidTagValidatorC::SwidTagValidatorC() : XmlParserC(StringC()), m_HeaderCheckResult(false) {}

SwidTagValidatorC::~SwidTagValidatorC() {}

void SwidTagValidatorC::StartElement(const XML_Char* name, const XML_Char**, int) {
    if (strcasecmp(name, "swid:software_identification_tag") == 0) m_HeaderCheckResult = true;
}

BooleanT SwidTagValidatorC::ValidateHeader(StringC& path) { return ParseFile(path); }

BooleanT SwidTagValidatorC::ParseHeader(const char* bytes, size_t length) {
    m_HeaderCheckResult = false;
    // A parse error after the element does not change the answer, and the
    // check records nothing.
    ErrBufI* errors = getErrBuf(2);
    const ErrSequenceT mark = errors->checkpoint();
    // The zero marks the bytes as not the last, since the block may end in the middle of an
    // element. The empty call with 1 then ends the document, and its result is ignored.
    if (Parse(bytes, static_cast<int>(length < c_HeaderBytes ? length : c_HeaderBytes), 0)) {
        (void)Parse(nullptr, 0, 1);
    }
    errors->rollback(mark);
    return m_HeaderCheckResult;
}

BooleanT SwidTagValidatorC::ParseFile(StringC& path) {
    m_HeaderCheckResult = false;
    const UTF8T* p = path.utf8();
    const std::string name(reinterpret_cast<const char*>(p), path.utf8Bytes());
    path.utf8Release(p);
    const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    // The check is made on the open descriptor, not the path, so the file examined is the one that
    // is read.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        return false;
    }
    char block[c_HeaderBytes];
    const ssize_t n = read(fd, block, sizeof block);
    close(fd);
    // A failed read and an empty file both count as zero bytes.
    return ParseHeader(block, n > 0 ? static_cast<size_t>(n) : 0);
}
