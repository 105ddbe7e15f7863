// FileInfoC: the status of one file, as getInfo and the directory listers
// hand it out.
#pragma once

#include <sys/types.h>

#include <ctime>

struct stat;

#include "common/file/StreamTypes.h"
#include "common/string/api/BasicTypes.h"

enum FileInfoModeT {
    FILEINFO_MODEFILE = 0,  // regular file
    FILEINFO_MODEDIR = 1,
    FILEINFO_MODECHR = 2,  // character device
    FILEINFO_MODEBLK = 3,  // block device
    FILEINFO_MODEFIFO = 4,
    FILEINFO_MODELNK = 5,  // symbolic link
    FILEINFO_MODESOCK = 6,
    FILEINFO_MODEUNKNOWN = 7
};

// A new record is of unknown kind with permissions and size 0; the other
// members mean something only once set.
class FileInfoC {
public:
    // The POSIX permission bits.
    static const long PERM_OWNERREAD;     // 0x100
    static const long PERM_OWNERWRITE;    // 0x80
    static const long PERM_OWNEREXECUTE;  // 0x40
    static const long PERM_GROUPREAD;     // 0x20
    static const long PERM_GROUPWRITE;    // 0x10
    static const long PERM_GROUPEXECUTE;  // 0x8
    static const long PERM_OTHERREAD;     // 0x4
    static const long PERM_OTHERWRITE;    // 0x2
    static const long PERM_OTHEREXECUTE;  // 0x1

    FileInfoC();
    virtual ~FileInfoC() {}

    FileInfoModeT mode() const { return m_mode; }
    long perms() const { return m_perms; }
    FileSizeT size() const { return m_size; }
    // The last change of the file's status: the closest to a creation time.
    time_t created() const { return m_created; }
    time_t modified() const { return m_modified; }
    time_t accessed() const { return m_accessed; }
    dev_t device() const { return m_device; }
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }
    ino_t inode() const { return m_inode; }
    BooleanT isDirectory() const { return m_mode == FILEINFO_MODEDIR; }
    BooleanT isFile() const { return m_mode == FILEINFO_MODEFILE; }

    void setMode(FileInfoModeT mode) { m_mode = mode; }
    void setPerms(long perms) { m_perms = perms; }
    void setSize(FileSizeT size) { m_size = size; }
    void setCreated(time_t when) { m_created = when; }
    void setModified(time_t when) { m_modified = when; }
    void setAccessed(time_t when) { m_accessed = when; }
    void setDevice(dev_t device) { m_device = device; }
    void setUid(uid_t uid) { m_uid = uid; }
    void setGid(gid_t gid) { m_gid = gid; }
    void setInode(ino_t inode) { m_inode = inode; }

    // The kind of a st_mode value.
    static FileInfoModeT modeOf(mode_t st_mode);
    // A new record (the caller deletes it) filled from a stat result.
    static FileInfoC* fromStat(const struct stat& st);

    FileInfoModeT m_mode;
    long m_perms;
    FileSizeT m_size;
    time_t m_created;
    time_t m_modified;
    time_t m_accessed;
    dev_t m_device;
    uid_t m_uid;
    gid_t m_gid;
    ino_t m_inode;  // with the device, which file was seen
};
