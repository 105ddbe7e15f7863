#include "common/file/FileInfoC.h"

#include <sys/stat.h>

const long FileInfoC::PERM_OWNERREAD = S_IRUSR;
const long FileInfoC::PERM_OWNERWRITE = S_IWUSR;
const long FileInfoC::PERM_OWNEREXECUTE = S_IXUSR;
const long FileInfoC::PERM_GROUPREAD = S_IRGRP;
const long FileInfoC::PERM_GROUPWRITE = S_IWGRP;
const long FileInfoC::PERM_GROUPEXECUTE = S_IXGRP;
const long FileInfoC::PERM_OTHERREAD = S_IROTH;
const long FileInfoC::PERM_OTHERWRITE = S_IWOTH;
const long FileInfoC::PERM_OTHEREXECUTE = S_IXOTH;

FileInfoC::FileInfoC()
    : m_mode(FILEINFO_MODEUNKNOWN),
      m_perms(0),
      m_size(0),
      m_created(0),
      m_modified(0),
      m_accessed(0),
      m_device(0),
      m_uid(0),
      m_gid(0),
      m_inode(0) {}

FileInfoModeT FileInfoC::modeOf(mode_t st_mode) {
    switch (st_mode & S_IFMT) {
        case S_IFREG:
            return FILEINFO_MODEFILE;
        case S_IFDIR:
            return FILEINFO_MODEDIR;
        case S_IFCHR:
            return FILEINFO_MODECHR;
        case S_IFBLK:
            return FILEINFO_MODEBLK;
        case S_IFIFO:
            return FILEINFO_MODEFIFO;
        case S_IFLNK:
            return FILEINFO_MODELNK;
        case S_IFSOCK:
            return FILEINFO_MODESOCK;
        default:
            return FILEINFO_MODEUNKNOWN;
    }
}

FileInfoC* FileInfoC::fromStat(const struct stat& st) {
    FileInfoC* info = new FileInfoC;
    info->setMode(modeOf(st.st_mode));
    info->setPerms(st.st_mode & 0777);
    info->setSize(st.st_size);
    info->setCreated(st.st_ctime);
    info->setModified(st.st_mtime);
    info->setAccessed(st.st_atime);
    info->setDevice(st.st_dev);
    info->setUid(st.st_uid);
    info->setGid(st.st_gid);
    info->setInode(st.st_ino);
    return info;
}
