// Removes a tree: files as they are visited, directories when the visitor is
// destroyed, the deepest first and the walk's root last.
#pragma once

#include "sxklib/sxk_FileIterVisitorC.h"

class sxk_MoveC;
class sxk_StackC;

class sxk_FileIterRemoveVisitorC : public sxk_FileIterVisitorC {
public:
    // p_poMover is not owned.
    explicit sxk_FileIterRemoveVisitorC(sxk_MoveC* p_poMover);
    // Removes every directory visited, in the reverse order of the visits
    // (forced, never emptying one that still holds entries).
    ~sxk_FileIterRemoveVisitorC() override;
    sxk_FileIterRemoveVisitorC(const sxk_FileIterRemoveVisitorC&) = delete;
    sxk_FileIterRemoveVisitorC& operator=(const sxk_FileIterRemoveVisitorC&) = delete;

    // Removes the file through the mover; true whatever it answers.
    BooleanT File(const char* p_sFile) override;
    // Records the directory; true.
    BooleanT Dir(const char* p_sDir) override;

protected:
    sxk_MoveC* m_poMover;
    sxk_StackC* m_poStack;  // owned, of owned new[] path copies
};
