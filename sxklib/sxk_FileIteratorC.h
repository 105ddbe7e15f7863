// Walks a directory tree one entry at a time (a file with its directory, or
// a directory), and offers whole-tree operations driven by visitors and a
// few small path functions. Paths are NUL-terminated byte strings; '/' is the
// separator. Strings handed back by the static functions are new[] arrays.
#pragma once

#include "common/string/api/BasicTypes.h"

class FileListerI;
class JexStringC;
class sxk_FileIterVisitorC;
class sxk_MoveC;

class sxk_FileIteratorC {
public:
    enum CurrentNodeT {
        CURRENTNODE_ISFILE = 0,
        CURRENTNODE_ISDIR = 1,
        CURRENTNODE_BEFORE_START = 2,
        CURRENTNODE_DONE = 3,
    };

    // A null base directory is a broken invariant. Nothing is read until
    // First() or IsDone().
    sxk_FileIteratorC(const char* p_sBaseDir, BooleanT p_bDoRecurse, BooleanT p_bFollow);
    ~sxk_FileIteratorC();
    sxk_FileIteratorC(const sxk_FileIteratorC&) = delete;
    sxk_FileIteratorC& operator=(const sxk_FileIteratorC&) = delete;

    // (Re)starts the walk and moves to the first entry. Each directory's ".."
    // is reported as a directory entry (never descended into); "." never.
    void First();
    // Moves to the next entry; any listing failure ends the walk.
    void Next();
    // Starts the walk when it has not started; whether it is over.
    BooleanT IsDone();

    // The current entry's strings belong to the iterator until the next step.
    // The file's last component, null for a directory.
    const char* CurrentFile() const { return m_sFileName; }
    // A file's parent directory, or a directory's own path.
    const char* CurrentDirectory() const { return m_sDirName; }
    CurrentNodeT CurrentNode() const { return m_eCurrentNode; }
    // The current file's path below the base directory.
    const char* CurrentFileSubPath();
    // Right after a directory entry its contents are skipped; otherwise the
    // rest of the current directory is.
    void PruneCurrentDirectory();
    // 1 when not recursing; else how deep the current directory lies below
    // the base (the base itself 1, a ".." counted as its directory).
    int DirectoryStackDepth() const;

    static BooleanT IsValidDir(const char* p_sDirName);
    // Makes the directory with its missing parents; empty does nothing.
    static void MkDirTree(const char* p_sNewPath);
    // Calls the visitor's Dir for p_sDir, then File and Dir for everything
    // below it (links as files, never followed); nothing for a non-directory.
    static void TraverseDirTree(const char* p_sDir, sxk_FileIterVisitorC* p_poVisit);
    // Removes the tree (files through the mover, a plain one when null), the
    // root last. Null, empty and the root directory are refused, removing
    // nothing; unforced, a null or empty name is a broken invariant too.
    static void RemoveDirTree(const char* p_sDir, sxk_MoveC* p_poMover, BooleanT p_bForceDelete);
    // Moves the tree's files below p_sNewDir (made as needed) and removes the
    // emptied source directories; a file that cannot be moved stays.
    static void MoveDirTree(const char* p_sOldDir, const char* p_sNewDir, sxk_MoveC* p_poMover);
    static BooleanT IsAbsolute(const char* p_sPathName);
    // Whether the path contains "../".
    static BooleanT HasDotDot(const char* p_sPathName);
    static char* DirSeparatorsToNative(const char* p_String);
    // The program part of a command line: leading white space skipped, up to
    // the first white space outside double quotes (kept). Null for null.
    static char* ExtractCommandPart(const char* p_sCommandLine);
    // The file service's long name of the path, null when none; errors
    // raised meanwhile are rolled back.
    static char* LongFileName(const char* p_sShortFileName);
    // The drive of a UNC path or of a path with a drive letter; false (the
    // drive untouched) for anything else, which is every path here.
    static BooleanT GetDriveName(const JexStringC& l_sPath, JexStringC& l_sDrive);
    // Always null on this platform.
    static char* GetWinPEVersion(const char* p_sFile);

private:
    void clearEntry();
    void dropLister();

    FileListerI* m_FileLister;
    char* m_sBaseDir;
    char* m_sFileName;
    char* m_sDirName;
    char* m_sFileSubPath;
    BooleanT m_bDoRecurse;
    BooleanT m_bFollow;
    CurrentNodeT m_eCurrentNode;
};
