// FlnFileServiceC: copying files and trees.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/file/FileErrors.h"
#include "common/file/FileInfoC.h"
#include "common/file/FileNameText.h"
#include "common/file/FileServiceErrors.h"
#include "common/file/FileStreamC.h"
#include "common/file/FlnFileServiceC.h"
#include "common/file/IOStreamC.h"

using filename::bytesOf;

namespace {

// A callback is told after every 4096 bytes; without one the copy moves
// larger blocks.
constexpr FileXferT c_progressChunk = 4096;
constexpr FileXferT c_bulkChunk = FileXferT(1) << 30;
constexpr FileXferT c_maxBlock = 256 * 1024;  // the largest buffer read into

struct CopyProgressT {
    FileCopyCallbackT m_callback;
    void* m_context;
    FileSizeT m_packageSize;
    long m_numFiles;
    FileSizeT m_fileSize;
};

// Moves the next chunk between two files; the count, 0 at the end, or -1
// with the failure recorded. Between two file streams the kernel copies
// (copy_file_range, as cp does), falling back to reading and writing where
// it cannot, or where a file reports no data that way (some /proc files).
class ChunkMoverT {
public:
    ChunkMoverT(InputStreamC& in, OutputStreamC& out, const FileNameC* from, const FileNameC* to)
        : m_in(in), m_out(out), m_from(from), m_to(to) {
        FileStreamC* fin = dynamic_cast<FileStreamC*>(&in);
        FileStreamC* fout = dynamic_cast<FileStreamC*>(&out);
        m_kernel = fin != nullptr && fout != nullptr;
        m_inFd = fin != nullptr ? fin->fileHandle : -1;
        m_outFd = fout != nullptr ? fout->fileHandle : -1;
    }

    FileXferT move(FileXferT chunk, FileSizeT copiedSoFar) {
        while (m_kernel) {
            ssize_t n =
                ::copy_file_range(m_inFd, nullptr, m_outFd, nullptr, static_cast<size_t>(chunk), 0);
            if (n > 0 || (n == 0 && copiedSoFar > 0)) {
                return n;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && copiedSoFar > 0) {
                const int err = errno;
                FileSysError(err);
                const bool writing = err == ENOSPC || err == EFBIG || err == EDQUOT;
                return fail(writing ? c_errCopyWrite : c_errCopyRead);
            }
            m_kernel = false;  // not supported here, or nothing seen yet: read instead
        }
        chunk = std::min(chunk, c_maxBlock);
        if (m_block.size() < static_cast<size_t>(chunk)) {
            m_block.resize(static_cast<size_t>(chunk));
        }
        FileXferT n = m_in.read(m_block.data(), chunk);
        if (n < 0) {
            return fail(c_errCopyRead);
        }
        if (n > 0 && failed(m_out.write(m_block.data(), n))) {
            return fail(c_errCopyWrite);
        }
        return n;
    }

    ErrorT failure() const { return m_failure; }

private:
    FileXferT fail(ErrorT code) {
        m_failure = FileServiceError(code, *m_from, *m_to);
        return -1;
    }

    InputStreamC& m_in;
    OutputStreamC& m_out;
    const FileNameC* m_from;
    const FileNameC* m_to;
    bool m_kernel;
    int m_inFd;
    int m_outFd;
    std::vector<U8BitT> m_block;
    ErrorT m_failure = 0;
};

// Copies from in to out until the end; 0, or the code recorded.
ErrorT pump(InputStreamC& in, OutputStreamC& out, const FileNameC* from, const FileNameC* to,
            const CopyProgressT& progress) {
    const FileXferT chunk = progress.m_callback != nullptr ? c_progressChunk : c_bulkChunk;
    ChunkMoverT mover(in, out, from, to);
    FileSizeT copied = 0;
    for (;;) {
        FileXferT n = mover.move(chunk, copied);
        if (n == 0) {
            return 0;
        }
        if (n < 0) {
            return mover.failure();
        }
        copied += n;
        if (progress.m_callback != nullptr &&
            !progress.m_callback(from, to, progress.m_packageSize, progress.m_numFiles,
                                 progress.m_fileSize, copied, progress.m_context)) {
            return c_errCopyCancelled;
        }
    }
}

// A symbolic link to a directory is made again as a link with the same
// target text.
ErrorT copyDirLink(const FileNameC* from, const FileNameC* to) {
    const std::string source = bytesOf(from->getPath());
    std::string target(4096, '\0');
    ssize_t n = ::readlink(source.c_str(), &target[0], target.size());
    if (n < 0 || ::symlink(target.substr(0, static_cast<size_t>(n)).c_str(),
                           bytesOf(to->getPath()).c_str()) != 0) {
        FileSysError(errno);
        return FileServiceError(c_errCopyOpenDest, *from, *to);
    }
    return 0;
}

bool isLinkToDir(const FileNameC* name) {
    const std::string path = bytesOf(name->getPath());
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
           ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether both names lead to one file (the same name, a link or a hard link).
bool sameFile(const FileNameC* a, const FileNameC* b) {
    struct stat sa;
    struct stat sb;
    return ::stat(bytesOf(a->getPath()).c_str(), &sa) == 0 &&
           ::stat(bytesOf(b->getPath()).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool isRealDir(const FileNameC* name) {
    struct stat st;
    return ::lstat(bytesOf(name->getPath()).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The kind is taken from lstat: only a real directory is walked, so a copy
// never descends through a link.
ErrorT FlnFileServiceC::copy(const FileNameC* from, const FileNameC* to, FileCopyCallbackT callback,
                             void* context) {
    if (from == nullptr || to == nullptr) {
        CMN_ASSERT_MSG(from != nullptr, "from");
        CMN_ASSERT_MSG(to != nullptr, "to");
        return c_errBadArgument;
    }
    if (isRealDir(from)) {
        return copyTree(from, to, callback, context);
    }
    return copyLeaf(from, to, callback, context);
}

// One file (a link to a file through its target's contents). A failure
// other than a cancel is tried once more with the destination made
// writable, and the first attempt's entries are rolled back.
ErrorT FlnFileServiceC::copyLeaf(const FileNameC* from, const FileNameC* to,
                                 FileCopyCallbackT callback, void* context) {
    if (isLinkToDir(from)) {
        return copyDirLink(from, to);
    }
    ErrorCheckpointC checkpoint;
    ErrorT err = copyFile(from, to, callback, context);
    if (failed(err) && err != c_errCopyCancelled) {
        setReadOnly(to, 0);
        checkpoint.rollback();
        err = copyFile(from, to, callback, context);
    }
    return err;
}

ErrorT FlnFileServiceC::copyTree(const FileNameC* from, const FileNameC* to,
                                 FileCopyCallbackT callback, void* context) {
    ErrorT err = mkdirTemplate(from, to);
    if (failed(err)) {
        return err;
    }
    copy_package_size = length(from, &copy_num_files);
    const FileNameC fromBase(from->getCanonicalPath());
    const FileNameC toBase(to->getCanonicalPath());
    FileListerI* lister = getLister(from, c_listRecursive | c_listRelative);
    for (;;) {
        FileNameC* rel = nullptr;
        FileInfoC* info = nullptr;
        ErrorT step = lister->getNext(rel, info);
        if (step != 0) {
            // An unreadable directory ends the walk: the copy is incomplete.
            err = step == c_errListEnd ? 0 : Error(step, nullptr);
            break;
        }
        if (rel != nullptr) {
            const FileNameC source(&fromBase, rel->getPath());
            const FileNameC target(&toBase, rel->getPath());
            err = info != nullptr && info->isDirectory()
                      ? mkdirTemplate(&source, &target)
                      : copy(&source, &target, callback, context);
        }
        delete rel;
        delete info;
        if (failed(err)) {
            lister->cancel();
            break;
        }
    }
    copy_package_size = 0;
    copy_num_files = 0;
    return err;
}

// A copy cancelled by the callback removes its partial destination and
// answers c_errCopyCancelled.
ErrorT FlnFileServiceC::copyFile(const FileNameC* from, const FileNameC* to,
                                 FileCopyCallbackT callback, void* context) {
    IOStreamC* in = FileService()->openFile(*from, FMODE_OPEN, FACCESS_READ, SHARE_READ, false);
    if (in == nullptr) {
        return FileServiceError(c_errCopyOpenSource, *from, *to);
    }
    if (sameFile(from, to)) {
        // Emptying the destination would destroy the source.
        delete in;
        FileSysError(EINVAL);
        return FileServiceError(c_errCopyOpenDest, *from, *to);
    }
    CopyProgressT progress = {callback, context, 0, 1, in->length()};
    // Emptied under its lock only when it holds data: truncating a file that
    // is empty already would make ext4 write it out at once when it is closed.
    IOStreamC* out =
        FileService()->openFile(*to, FMODE_OPENORCREATE, FACCESS_WRITE, SHARE_READ, false);
    if (out != nullptr && out->length() != 0 && failed(out->setLength(0))) {
        delete out;
        out = nullptr;
    }
    if (out == nullptr) {
        delete in;
        return FileServiceError(c_errCopyOpenDest, *from, *to);
    }
    progress.m_packageSize = copy_package_size != 0 ? copy_package_size : progress.m_fileSize;
    progress.m_numFiles = copy_num_files != 0 ? copy_num_files : 1;
    ErrorT err = pump(*in, *out, from, to, progress);
    static_cast<void>(in->close());
    if (failed(out->close()) && succeeded(err)) {
        err = FileServiceError(c_errCopyWrite, *from, *to);
    }
    delete in;
    delete out;
    if (err == c_errCopyCancelled) {
        ::unlink(bytesOf(to->getPath()).c_str());
        FileServiceError(c_errCopyCancelled, *from, *to);
    }
    return err;
}

ErrorT FlnFileServiceC::mkdirTemplate(const FileNameC* templateDirectory,
                                      const FileNameC* newDirectory) {
    if (templateDirectory == nullptr || newDirectory == nullptr) {
        CMN_ASSERT_MSG(templateDirectory != nullptr, "templateDirectory");
        CMN_ASSERT_MSG(newDirectory != nullptr, "newDirectory");
        return c_errBadArgument;
    }
    if (!mkdir(newDirectory, 0)) {
        return FileServiceError(c_errCreateDir, *newDirectory);
    }
    static_cast<void>(cloneAttributes(templateDirectory, newDirectory));
    return 0;
}
