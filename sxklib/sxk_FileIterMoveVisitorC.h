// Moves a tree: files are renamed to their place under the destination as
// they are visited, destination directories are made as their sources are
// visited, and the emptied sources are removed when the visitor is destroyed.
#pragma once

#include "sxklib/sxk_FileIterRemoveVisitorC.h"

class sxk_FileIterMoveVisitorC : public sxk_FileIterRemoveVisitorC {
public:
    sxk_FileIterMoveVisitorC(sxk_MoveC* p_poMover, const char* p_sSource, const char* p_sDest);
    ~sxk_FileIterMoveVisitorC() override;

    // Renames the file through the mover; true.
    BooleanT File(const char* p_sFile) override;
    // False for the destination root (a destination inside the source is
    // never walked into); else makes the destination directory and records
    // the source one; true.
    BooleanT Dir(const char* p_sDir) override;

    // A new[] string: the destination followed by what follows the source
    // prefix of the path; null when the path does not begin with the source.
    char* DestinationOf(const char* p_sSource) const;

private:
    char* m_sSource;
    char* m_sDest;
};
