#include "common/file/FileListerC.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <typeinfo>

#include "common/cmnlib/assert.h"
#include "common/file/FileInfoC.h"
#include "common/file/FileNameC.h"
#include "common/file/FileNameText.h"
#include "common/file/FlnFileServiceC.h"

using filename::bytesOf;

namespace {

// The built-in service answers status questions as the system does, so
// the walk may ask the system itself, relative to the open directory.
bool systemAnswers() {
    const auto& service = *FileService();
    return typeid(service) == typeid(FlnFileServiceC);
}

DIR* openDir(int parentFd, const std::string& name, bool follow) {
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    int fd = ::openat(parentFd, name.c_str(), flags);
    if (fd < 0) {
        return nullptr;
    }
    DIR* dp = ::fdopendir(fd);
    if (dp == nullptr) {
        int err = errno;
        ::close(fd);
        errno = err;
    }
    return dp;
}

// dir joined with an entry name, as FileNameC(dir, name) composes it. An
// entry name is never empty and holds no separator, so the joined text of a
// name in normal form is in normal form already and is taken as it is.
// head is the UTF-8 of dir's path.
FileNameC* childName(const FileNameC& dir, std::string_view head, const char* name) {
    FileNameC* child = new FileNameC;
    child->is_absolute = dir.is_absolute;
    const bool joined = !head.empty() && !(head == "." && !dir.is_absolute);
    const size_t nameBytes = std::strlen(name);
    const size_t n = (joined ? head.size() + 1 : 0) + nameBytes;
    // Put together on the stack unless it is long.
    char shortText[512];
    std::string longText;
    char* text = shortText;
    if (n > sizeof shortText) {
        longText.resize(n);
        text = &longText[0];
    }
    if (joined) {
        std::memcpy(text, head.data(), head.size());
        text[head.size()] = '/';
    }
    std::memcpy(text + n - nameBytes, name, nameBytes);
    child->path = StringC(text, n, StringC::CC_UTF8);
    return child;
}

bool isDotName(const char* name, bool dotdot) {
    return name[0] == '.' && (name[1] == '\0' || (dotdot && name[1] == '.' && name[2] == '\0'));
}

}  // namespace

FileListerC::FileListerC(const FileNameC* dir, FileListFlagsT flags)
    : recursive((flags & c_listRecursive) != 0),
      follow_links((flags & c_listFollowLinks) != 0),
      relative((flags & c_listRelative) != 0),
      include_dotdot((flags & c_listIncludeDotDot) != 0),
      action(FileListSinkI::Continue),
      start(nullptr),
      nextdir(nullptr),
      err_code(0) {
    if (relative) {
        start = new FileNameC(dir);
        nextdir = new FileNameC(StringC(".", StringC::CC_ASCII));
    } else {
        nextdir = new FileNameC(dir);
    }
}

FileListerC::~FileListerC() {
    delete nextdir;
    delete start;
    stack.destroyAll();
}

ErrorT FileListerC::getNext(FileListSinkI* sink) {
    FileNameC* file = nullptr;
    FileInfoC* info = nullptr;
    BooleanT is_dir = 0;
    ErrorT err = step(file, info, is_dir, sink, false);
    delete file;
    delete info;
    if (err != 0) {
        delete this;
    }
    return err;
}

ErrorT FileListerC::listAll(FileListSinkI* sink) {
    ErrorT err = 0;
    while (err == 0 && (nextdir != nullptr || stack.size() > 0)) {
        FileNameC* file = nullptr;
        FileInfoC* info = nullptr;
        BooleanT is_dir = 0;
        err = step(file, info, is_dir, sink, false);
        delete file;
        delete info;
    }
    delete this;
    return err == c_errListEnd ? 0 : err;
}

ErrorT FileListerC::getNext(FileNameC*& file, BooleanT& is_dir) {
    FileInfoC* info = nullptr;
    is_dir = 0;
    ErrorT err = step(file, info, is_dir, nullptr, false);
    delete info;
    if (err != 0) {
        delete this;
    }
    return err;
}

ErrorT FileListerC::getNext(FileNameC*& file, FileInfoC*& info) {
    ErrorT err = getNext(file, info, nullptr);
    if (err != 0) {
        delete this;
    }
    return err;
}

ErrorT FileListerC::cancel() {
    delete this;
    return c_errListEnd;
}

ErrorT FileListerC::ascend() {
    m_entryName = nullptr;
    if (nextdir != nullptr) {
        dropNext();
    } else {
        stack.explode();
    }
    return 0;
}

void FileListerC::clearError() { err_code = 0; }

ErrorT FileListerC::getNext(FileNameC*& file, FileInfoC*& info, FileListSinkI* sink) {
    BooleanT is_dir = 0;
    return step(file, info, is_dir, sink, true);
}

BooleanT FileListerC::filter(const FileNameC* /*filename*/, BooleanT /*isDir*/) { return 1; }

int FileListerC::entryFolder() {
    return m_entryName != nullptr && stack.size() > 0 ? ::dirfd(stack.top(0).dp) : -1;
}

void FileListerC::dropNext() {
    delete nextdir;
    nextdir = nullptr;
    m_nextEntry.clear();
}

void FileListerC::queue(const FileNameC* dir, const char* entryName) {
    delete nextdir;
    nextdir = new FileNameC(*dir);
    m_nextEntry = entryName;
}

// A queued subdirectory is opened relative to its open parent; without
// following links it must still be a directory and not a link by then.
ErrorT FileListerC::openNext(FileListSinkI* sink, bool& stepDone) {
    stepDone = false;
    syncLevels();
    DIR* dp;
    const bool below = stack.size() > 0 && !m_nextEntry.empty();
    if (below) {
        dp = openDir(::dirfd(stack.top(0).dp), m_nextEntry, follow_links);
    } else {
        const FileNameC full = relative ? FileNameC(start, nextdir->getPath()) : *nextdir;
        dp = openDir(AT_FDCWD, bytesOf(full.getPath()), true);
    }
    bool ancestor = false;
    if (dp != nullptr && !enterUnlessOpen(dp, ancestor)) {
        const int err = errno;
        ::closedir(dp);
        dp = nullptr;
        errno = err;
        if (ancestor) {
            dropNext();  // one of the open directories: a link led back to it
            stepDone = true;
            return 0;
        }
    }
    if (dp == nullptr) {
        stepDone = true;
        FileNameC* folder = nextdir;
        nextdir = nullptr;
        m_nextEntry.clear();
        return unreadable(sink, folder);
    }
    m_levels.back().entry = below ? m_nextEntry : std::string();
    stack.push(nextdir, dp);
    nextdir = nullptr;
    m_nextEntry.clear();
    limitOpen();
    return 0;
}

// Directories are pushed only by openNext and popped innermost first, so
// dropping the levels of closed directories makes m_levels match the stack.
void FileListerC::syncLevels() {
    if (m_levels.size() > stack.size()) {
        m_levels.resize(stack.size());
    }
    m_openFrom = std::min(m_openFrom, stack.size());
}

bool FileListerC::enterUnlessOpen(DIR* dp, bool& ancestor) {
    ancestor = false;
    struct stat st;
    if (::fstat(::dirfd(dp), &st) != 0) {
        return false;
    }
    if (follow_links) {
        for (const LevelT& level : m_levels) {
            if (level.dev == st.st_dev && level.ino == st.st_ino) {
                ancestor = true;
                return false;
            }
        }
    }
    m_levels.push_back(LevelT{std::string(), st.st_dev, st.st_ino, false, {}, 0});
    return true;
}

// The shallowest open level is read to its end and closed, so that the
// walk holds a bounded number of descriptors however deep it goes.
void FileListerC::limitOpen() {
    while (stack.size() - m_openFrom > c_openLevels) {
        DirStackEntC& ent = stack.top(stack.size() - 1 - m_openFrom);
        LevelT& level = m_levels[m_openFrom];
        if (!level.buffered) {
            while (struct dirent* e = ::readdir(ent.dp)) {
                level.rest.emplace_back(e->d_name, e->d_type);
            }
            level.buffered = true;
            level.next = 0;
        }
        ::closedir(ent.dp);
        ent.dp = nullptr;
        ++m_openFrom;
    }
}

DIR* FileListerC::reopenLevel(size_t i) {
    DIR* dp;
    if (i == 0) {
        const FileNameC& dir = *stack.top(stack.size() - 1).dirname;
        const FileNameC full = relative ? FileNameC(start, dir.getPath()) : dir;
        dp = openDir(AT_FDCWD, bytesOf(full.getPath()), true);
    } else {
        DIR* parent = stack.top(stack.size() - i).dp;
        dp = openDir(::dirfd(parent), m_levels[i].entry, follow_links);
    }
    if (dp == nullptr) {
        return nullptr;
    }
    struct stat st;
    if (::fstat(::dirfd(dp), &st) != 0 || st.st_dev != m_levels[i].dev ||
        st.st_ino != m_levels[i].ino) {
        ::closedir(dp);
        errno = ESTALE;  // not the directory the walk left there
        return nullptr;
    }
    return dp;
}

// The innermost level and the levels above it, up to c_openLevels of them,
// are opened again from the start of the walk; the ones above the window
// are closed again on the way.
ErrorT FileListerC::reopenTop(FileListSinkI* sink, bool& stepDone) {
    stepDone = false;
    const size_t top = stack.size() - 1;
    const size_t window = top + 1 > c_openLevels ? top + 1 - c_openLevels : 0;
    for (size_t i = 0; i <= top; ++i) {
        DirStackEntC& ent = stack.top(top - i);
        if (ent.dp == nullptr) {
            ent.dp = reopenLevel(i);
        }
        if (ent.dp == nullptr) {
            const int err = errno;
            for (size_t k = 0; k < i; ++k) {
                DirStackEntC& above = stack.top(top - k);
                if (above.dp != nullptr) {
                    ::closedir(above.dp);
                    above.dp = nullptr;
                }
            }
            errno = err;
            // What is left of this folder and of those below it is lost:
            // the folder is named once.
            FileNameC* folder = new FileNameC(*ent.dirname);
            for (size_t k = i; k <= top; ++k) {
                stack.explode();
            }
            syncLevels();
            stepDone = true;
            return unreadable(sink, folder);
        }
        if (i > 0 && i - 1 < window) {
            DirStackEntC& above = stack.top(top - i + 1);
            ::closedir(above.dp);
            above.dp = nullptr;
        }
    }
    m_openFrom = window;
    return 0;
}

bool FileListerC::nextEntry(const char*& name, unsigned char& type) {
    LevelT& level = m_levels.back();
    if (level.buffered) {
        if (level.next >= level.rest.size()) {
            return false;
        }
        const auto& entry = level.rest[level.next++];
        name = entry.first.c_str();
        type = entry.second;
        return true;
    }
    struct dirent* e = ::readdir(stack.top(0).dp);
    if (e == nullptr) {
        return false;
    }
    name = e->d_name;
    type = e->d_type;
    return true;
}

ErrorT FileListerC::unreadable(FileListSinkI* sink, FileNameC* folder) {
    err_code = errnoResult(errno != 0 ? errno : EIO);
    m_failed.reset(folder);
    if (sink == nullptr) {
        return 0;  // the next step reports the error
    }
    FileListSinkI::ActionT answer = sink->warning(folder, err_code);
    switch (answer) {
        case FileListSinkI::Continue:
        case FileListSinkI::Prune:
        case FileListSinkI::Ascend:
            err_code = 0;
            return 0;
        case FileListSinkI::Abort:
            return err_code;
        default:
            CMN_ASSERT_MSG(false, "Invalid return code from FileListSinkI::warning()");
            return 0;
    }
}

std::string_view FileListerC::folderBytes(const FileNameC& dir) {
    // The kept text holds its body, so the same body is the same text.
    if (dir.path.str.obj() != m_folderText.str.obj()) {
        const filename::Utf8ViewT folder(dir.path);
        m_folderBytes.assign(folder.data() != nullptr ? folder.view() : std::string_view());
        m_folderText = dir.path;
    }
    return m_folderBytes;
}

FileInfoC* FileListerC::entryInfo(const FileNameC& full, const char* name, unsigned char type,
                                  bool wantInfo, BooleanT& is_dir) {
    FileInfoC* info = nullptr;
    if (!systemAnswers()) {
        info = FileService()->getInfo(&full, follow_links);
    } else if (!wantInfo && type != DT_UNKNOWN && (type != DT_LNK || !follow_links)) {
        is_dir = type == DT_DIR;
        return nullptr;
    } else {
        struct stat st;
        int flags = follow_links ? 0 : AT_SYMLINK_NOFOLLOW;
        if (::fstatat(::dirfd(stack.top(0).dp), name, &st, flags) == 0) {
            info = FileInfoC::fromStat(st);
        }
    }
    is_dir = info != nullptr && info->isDirectory();
    if (!wantInfo) {
        delete info;
        info = nullptr;
    }
    return info;
}

ErrorT FileListerC::step(FileNameC*& file, FileInfoC*& info, BooleanT& is_dir, FileListSinkI* sink,
                         bool wantInfo) {
    file = nullptr;
    info = nullptr;
    is_dir = 0;
    m_entryName = nullptr;
    if (err_code != 0) {
        return err_code;
    }
    if (nextdir != nullptr) {
        bool stepDone = false;
        ErrorT err = openNext(sink, stepDone);
        if (stepDone) {
            return err;
        }
    }
    for (;;) {
        syncLevels();
        if (stack.size() == 0) {
            err_code = c_errListEnd;
            return err_code;
        }
        if (stack.top(0).dp == nullptr) {
            bool stepDone = false;
            ErrorT err = reopenTop(sink, stepDone);
            if (stepDone) {
                return err;
            }
        }
        DirStackEntC& top = stack.top(0);
        const char* name = nullptr;
        unsigned char type = DT_UNKNOWN;
        if (!nextEntry(name, type)) {
            stack.explode();
            continue;
        }
        if (isDotName(name, !include_dotdot)) {
            continue;
        }
        FileNameC* reported = childName(*top.dirname, folderBytes(*top.dirname), name);
        const FileNameC* full = reported;
        FileNameC joined;
        if (relative) {
            joined = FileNameC(start, reported->getPath());
            full = &joined;
        }
        FileInfoC* status = entryInfo(*full, name, type, wantInfo, is_dir);
        const bool wanted = filter(full, is_dir) != 0;
        if (!wanted && !is_dir) {
            delete reported;
            delete status;
            continue;
        }
        const bool dotdot = std::strcmp(name, "..") == 0;
        if (sink == nullptr || !wanted) {
            if (recursive && is_dir && !dotdot) {
                queue(reported, name);
            }
            file = reported;
            info = status;
            m_entryName = name;
            return 0;
        }
        delete status;
        return hand(reported, is_dir, name, sink);
    }
}

// The receiver's answer steers the walk.
ErrorT FileListerC::hand(FileNameC* reported, BooleanT is_dir, const char* name,
                         FileListSinkI* sink) {
    const bool enterable = is_dir && std::strcmp(name, "..") != 0;
    if (enterable && recursive) {
        queue(reported, name);  // taken back unless the answer is Continue
    }
    action = is_dir ? sink->addDir(reported) : sink->addFile(reported);
    switch (action) {
        case FileListSinkI::Continue:
            break;
        case FileListSinkI::Prune:
            dropNext();
            break;
        case FileListSinkI::Ascend:
            dropNext();
            stack.explode();
            break;
        case FileListSinkI::Abort:
            dropNext();
            stack.destroyAll();
            break;
        default:
            dropNext();
            CMN_ASSERT_MSG(false, "Invalid return from FileListSinkI::addFile/Dir()");
            break;
    }
    return 0;
}
