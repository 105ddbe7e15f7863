// How the tree operations remove and move single entries; callers may pass a
// subclass of their own.
#pragma once

class sxk_MoveC {
public:
    virtual ~sxk_MoveC();
    // Renames a file; an existing regular file at p_sDest is removed first.
    // 0 on success, -1 on failure.
    virtual int Rename(const char* p_sSource, const char* p_sDest);
    // Removes a file (or an empty directory, or a link as a link). 0 or -1.
    virtual int Remove(const char* p_sSource);
};
