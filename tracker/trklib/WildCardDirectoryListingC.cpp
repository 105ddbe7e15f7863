#include "tracker/trklib/WildCardDirectoryListingC.h"

#include "common/file/FileListerI.h"
#include "common/file/FileServiceI.h"
#include "loglib/log_LogManagerC.h"

namespace {

constexpr ErrorT c_msgSearching = 0xE0BD0061;
constexpr ErrorT c_msgRelative = 0xE0BD0062;
constexpr ErrorT c_msgFound = 0xE0BD0060;
const char c_textSearching[] =
    "\001\001i\001Searching directories that matches '%1$S' wild card directory path";
const char c_textRelative[] =
    "\001\001i\001Relative wild card directory path '%1$S' not supported";
const char c_textFound[] =
    "\001\001i\001Found directory '%1$S' that matches '%2$S' wild card directory path";

// The path text with every backslash turned into a slash.
StringC slashed(const FileNameC& p_Name) {
    const StringC path = p_Name.getPath();
    if (path.find(UCS4T('\\')) < 0) return path;
    return path.substitute(StringC(UCS4T('\\')), StringC(UCS4T('/')), 1, -1, 0);
}

}  // namespace

WildCardDirectoryListingC::WildCardDirectoryListingC()
    : m_Directory(), m_DirectoryArray(1), m_MatchedDirectoryArray(nullptr) {}

WildCardDirectoryListingC::~WildCardDirectoryListingC() { delete m_MatchedDirectoryArray; }

FileListSinkI::ActionT WildCardDirectoryListingC::addFile(FileNameC* p_File) {
    delete p_File;
    return Continue;
}

FileListSinkI::ActionT WildCardDirectoryListingC::warning(const FileNameC*, ErrorT) {
    return Continue;
}

FileListSinkI::ActionT WildCardDirectoryListingC::addDir(FileNameC* p_Directory) {
    const ssize_t level = p_Directory->numComponents() - 1;
    if (level < 0 || static_cast<size_t>(level) >= m_DirectoryArray.size()) {
        delete p_Directory;
        return Continue;
    }
    const FileNameC* prefix = m_DirectoryArray[static_cast<size_t>(level)];
    if (!FileNameC::wildcardMatch(slashed(*p_Directory), slashed(*prefix), 0)) {
        delete p_Directory;
        return Prune;
    }
    if (static_cast<size_t>(level) + 1 < m_DirectoryArray.size()) {
        delete p_Directory;
        return Continue;
    }
    const StringC found = p_Directory->getPath();
    const StringC pattern = m_Directory.getPath();
    log_LogManagerC::Instance().Log('G', 0, c_msgFound, c_textFound, &found, &pattern);
    m_MatchedDirectoryArray->add(p_Directory);
    return Prune;
}

ErrorT WildCardDirectoryListingC::listAll(StringC p_Pattern) {
    return listAll(FileNameC(p_Pattern));
}

ErrorT WildCardDirectoryListingC::listAll(FileNameC p_Pattern) {
    m_Directory = p_Pattern;
    m_DirectoryArray.destroyAll();
    delete m_MatchedDirectoryArray;
    m_MatchedDirectoryArray = new FileNameArrayC(1);

    const StringC path = m_Directory.getPath();
    if (path.find(UCS4T('*')) < 0 && path.find(UCS4T('?')) < 0) {
        m_MatchedDirectoryArray->add(new FileNameC(m_Directory));
        return 0;
    }
    log_LogManagerI& log = log_LogManagerC::Instance();
    log.Log('G', 0, c_msgSearching, c_textSearching, &path);
    if (!m_Directory.isAbsolute()) {
        log.Log('G', 0, c_msgRelative, c_textRelative, &path);
        return 0;
    }
    FileNameC current = m_Directory;
    for (ssize_t n = m_Directory.numComponents(); n > 0 && !current.isRoot(); --n) {
        m_DirectoryArray.add(0, new FileNameC(current));
        current = current.getParent();
    }

    FileServiceI* files = FileService();
    if (files == nullptr) return 0;
    FileNameArrayC* roots = files->listRoots();
    for (size_t i = 0; roots != nullptr && i < roots->size(); ++i) {
        FileListerI* lister = files->getLister((*roots)[i], 1);
        // The walk's end destroys the lister.
        if (lister != nullptr) lister->listAll(this);
    }
    delete roots;
    return 0;
}

FileNameArrayC* WildCardDirectoryListingC::MatchedDirectoryList() {
    return m_MatchedDirectoryArray;
}
