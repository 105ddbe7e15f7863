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
    DIR* dp;
    if (stack.size() > 0 && !m_nextEntry.empty()) {
        dp = openDir(::dirfd(stack.top(0).dp), m_nextEntry, follow_links);
    } else {
        const FileNameC full = relative ? FileNameC(start, nextdir->getPath()) : *nextdir;
        dp = openDir(AT_FDCWD, bytesOf(full.getPath()), true);
    }
    if (dp == nullptr) {
        stepDone = true;
        return unreadable(sink);
    }
    if (follow_links && !enterUnlessOpen(dp)) {
        ::closedir(dp);  // one of the open directories: a link led back to it
        dropNext();
        stepDone = true;
        return 0;
    }
    stack.push(nextdir, dp);
    nextdir = nullptr;
    m_nextEntry.clear();
    return 0;
}

// Directories are pushed only by openNext and popped innermost first, so
// after dropping the entries of closed directories m_openIds matches the
// stack. A directory is entered unless it is one of those still open.
bool FileListerC::enterUnlessOpen(DIR* dp) {
    if (m_openIds.size() > stack.size()) {
        m_openIds.resize(stack.size());
    }
    struct stat st;
    if (::fstat(::dirfd(dp), &st) != 0) {
        return false;
    }
    const std::pair<dev_t, ino_t> id(st.st_dev, st.st_ino);
    if (std::find(m_openIds.begin(), m_openIds.end(), id) != m_openIds.end()) {
        return false;
    }
    m_openIds.push_back(id);
    return true;
}

ErrorT FileListerC::unreadable(FileListSinkI* sink) {
    err_code = errnoResult(errno != 0 ? errno : EIO);
    if (sink == nullptr) {
        dropNext();
        return 0;  // the next step reports the error
    }
    FileListSinkI::ActionT answer = sink->warning(nextdir, err_code);
    dropNext();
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
        if (stack.size() == 0) {
            err_code = c_errListEnd;
            return err_code;
        }
        DirStackEntC& top = stack.top(0);
        struct dirent* e = ::readdir(top.dp);
        if (e == nullptr) {
            stack.explode();
            continue;
        }
        const char* name = e->d_name;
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
        FileInfoC* status = entryInfo(*full, name, e->d_type, wantInfo, is_dir);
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
