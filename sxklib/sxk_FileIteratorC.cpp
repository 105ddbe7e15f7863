/*
 * Turns the file service's lister into a cursor over a tree. First opens a lister and calls Next,
 * which takes one entry, copies its path parts into strings the iterator owns and sets the node
 * state that the accessors and IsDone read. The lister pointer is non-null only while a listing
 * runs: it is cleared when the lister ends by itself, and cancelled when the walk is restarted or
 * the iterator destroyed.
 */
#include "sxklib/sxk_FileIteratorC.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/assert.h"
#include "common/file/FileListerI.h"
#include "common/file/FileServiceI.h"
#include "sxklib/sxk_PathText.h"

sxk_FileIteratorC::sxk_FileIteratorC(const char* p_sBaseDir, BooleanT p_bDoRecurse,
                                     BooleanT p_bFollow)
    : m_FileLister(nullptr),
      m_sBaseDir(nullptr),
      m_sFileName(nullptr),
      m_sDirName(nullptr),
      m_sFileSubPath(nullptr),
      m_bDoRecurse(p_bDoRecurse),
      m_bFollow(p_bFollow),
      m_eCurrentNode(CURRENTNODE_BEFORE_START) {
    CMN_ASSERT(NULL != p_sBaseDir);
    // An empty string stands in for null should the assertion return, because strlen is later run
    // on m_sBaseDir.
    m_sBaseDir = StrDup(p_sBaseDir != nullptr ? p_sBaseDir : "");
}

sxk_FileIteratorC::~sxk_FileIteratorC() {
    dropLister();
    clearEntry();
    delete[] m_sFileSubPath;
    delete[] m_sBaseDir;
}

void sxk_FileIteratorC::clearEntry() {
    delete[] m_sFileName;
    delete[] m_sDirName;
    m_sFileName = nullptr;
    m_sDirName = nullptr;
}

// A lister still running is cancelled, which destroys it.
void sxk_FileIteratorC::dropLister() {
    if (m_FileLister != nullptr) m_FileLister->cancel();
    m_FileLister = nullptr;
}

void sxk_FileIteratorC::First() {
    dropLister();
    clearEntry();
    // The ".." entries asked for here reach every user of the iterator; TraverseDirTree skips them
    // by name.
    FileListFlagsT flags = c_listIncludeDotDot;
    if (m_bDoRecurse) flags |= c_listRecursive;
    if (m_bFollow) flags |= c_listFollowLinks;
    const FileNameC base = sxk::fileNameOf(m_sBaseDir);
    m_FileLister = FileService()->getLister(&base, flags);
    // The state must leave CURRENTNODE_DONE before Next is called, or Next would return at once
    // and a finished walk could not be restarted.
    m_eCurrentNode = CURRENTNODE_BEFORE_START;
    Next();
}

void sxk_FileIteratorC::Next() {
    if (m_eCurrentNode == CURRENTNODE_DONE) return;
    clearEntry();
    for (;;) {
        FileNameC* entry = nullptr;
        BooleanT isDir = 0;
        // A lister that answers non-zero has destroyed itself.
        if (m_FileLister == nullptr || m_FileLister->getNext(entry, isDir) != 0) {
            // Only cleared, not cancelled: a later dropLister would otherwise call into a
            // destroyed lister.
            m_FileLister = nullptr;
            m_eCurrentNode = CURRENTNODE_DONE;
            return;
        }
        // A zero answer without an entry does not end the walk: the lister's error is cleared and
        // the next entry is asked for.
        if (entry == nullptr) {
            m_FileLister->clearError();
            continue;
        }
        if (isDir) {
            m_sDirName = sxk::newBytesOf(entry->getPath());
            m_eCurrentNode = CURRENTNODE_ISDIR;
        } else {
            m_sFileName = sxk::newBytesOf(entry->getBase(StringC()));
            m_sDirName = sxk::newBytesOf(entry->getParentPath());
            m_eCurrentNode = CURRENTNODE_ISFILE;
        }
        delete entry;
        return;
    }
}

BooleanT sxk_FileIteratorC::IsDone() {
    if (m_eCurrentNode == CURRENTNODE_BEFORE_START) First();
    return m_eCurrentNode == CURRENTNODE_DONE;
}

const char* sxk_FileIteratorC::CurrentFileSubPath() {
    const char* name = m_sFileName != nullptr ? m_sFileName : "";
    const char* dir = m_sDirName != nullptr ? m_sDirName : "";
    const size_t baseLen = std::strlen(m_sBaseDir);
    std::string sub;
    // A directory equal to the base, or not beginning with it, leaves just the file name.
    // Otherwise the base and one '/' are dropped, so base /a, directory /a/b and file f give b/f.
    // Both comparisons ignore letter case.
    if (strcasecmp(dir, m_sBaseDir) == 0 || strncasecmp(dir, m_sBaseDir, baseLen) != 0) {
        sub = name;
    } else {
        const char* rest = dir + baseLen;
        if (*rest == '/') ++rest;
        sub = rest;
        if (*name != '\0') {
            if (!sub.empty() && sub.back() != '/') sub += '/';
            sub += name;
        }
    }
    // The previous result is freed here, so a returned pointer lasts only until the next call.
    delete[] m_sFileSubPath;
    m_sFileSubPath = StrDup(sub.c_str());
    return m_sFileSubPath;
}

void sxk_FileIteratorC::PruneCurrentDirectory() {
    if (m_FileLister != nullptr) m_FileLister->ascend();
}

int sxk_FileIteratorC::DirectoryStackDepth() const {
    if (!m_bDoRecurse) return 1;
    const FileNameC dir = sxk::fileNameOf(m_sDirName != nullptr ? m_sDirName : "");
    const FileNameC base = sxk::fileNameOf(m_sBaseDir);
    // /a/b has one component more than base /a, so its depth is 1 + 1 = 2. The entry /a/b/.. has
    // two more, which gives 3, and is lowered to 2 below.
    int depth = static_cast<int>(dir.numComponents() - base.numComponents()) + 1;
    if (dir.numComponents() > 0 &&
        dir.getComponent(dir.numComponents() - 1) == StringC("..", StringC::CC_ASCII)) {
        --depth;
    }
    return depth;
}
