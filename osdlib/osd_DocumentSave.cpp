// Saving a document: the bytes it was read from, never re-serialised.
#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/CmnPath.h"
#include "common/xmlbind/XmlReplacementFileC.h"
#include "osdlib/osd_DocumentC.h"
#include "sxklib/sxk_FileIteratorC.h"

// Checks run from the path to the directory to the raw text, so a missing directory gets its own
// answer even for a document without raw text.
osd_DocPersistErrorT osd_DocumentC::SaveToFile(const char* p_sPath) const {
    if (p_sPath == nullptr || *p_sPath == '\0') {
        return OSD_DOC_PERSIST_NO_PERMISSION;
    }
    std::string path(p_sPath);
    // DirName gets a writable copy of the path and a buffer two bytes longer than it: a path of 1
    // character gives 3 bytes.
    std::vector<char> dir(path.size() + 2, '\0');
    DirName(&path[0], dir.data());
    if (!sxk_FileIteratorC::IsValidDir(dir.data())) {
        return OSD_DOC_PERSIST_DIR_NOT_EXIST;
    }
    if (m_sRawDocument == nullptr) {
        return OSD_DOC_PERSIST_NO_PERMISSION;
    }
    XmlReplacementFileC file(p_sPath);
    if (file.status() != 0 || file.stream() == nullptr) {
        return OSD_DOC_PERSIST_NO_PERMISSION;
    }
    // The raw text must end in a NUL byte, and writing stops at the first one.
    const size_t n = std::strlen(m_sRawDocument);
    if (std::fwrite(m_sRawDocument, 1, n, file.stream()) != n) {
        return OSD_DOC_PERSIST_NO_PERMISSION;
    }
    return file.commit() == 0 ? OSD_DOC_PERSIST_SUCCESS : OSD_DOC_PERSIST_NO_PERMISSION;
}
