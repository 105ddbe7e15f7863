// The task's named text variables (settings and environment variables),
// turned into what child processes and file operations need: a child's
// environment block, paths with $(Name) references expanded, and the flat
// memory blocks in which environments are handed around.
//
// All text is NUL-terminated 8-bit text in the system encoding. Every
// string handed back is a new[] array the caller frees with delete[].
#pragma once

#include <string>

#include "common/string/api/BasicTypes.h"
#include "sxklib/sxk_ListC.h"

class sxk_VariableC;
class sxs_PipeC;

class sxk_VariableListC : public sxk_ListC {
public:
    // Sorted and unique.
    sxk_VariableListC();
    // Deletes every variable.
    ~sxk_VariableListC() override;
    // By name (case-sensitive bytes); for one name an overriding variable
    // first, then a setting before an environment variable. Equal only when
    // the name and both flags agree: such a second variable is not added
    // (Add answers false) and stays the caller's.
    int Compare(void* p_poItem1, void* p_poItem2) const override;

    const char* GetAppDir() const { return m_sAppDir; }
    void SetAppDir(const char* p_sAppDir);

    // The value the task sees for the name: the first variable of that name
    // (case-sensitive) decides; a setting or an overriding variable gives
    // its own value, another environment variable the process's value when
    // the process has one, else its own; no variable, the process's value.
    // The text belongs to the list or to the process environment.
    const char* GetEnvironment(const char* p_sName) const;
    // The path with $(Name) references and the $$, $%, %%, %$ and %:
    // escapes resolved; with p_bSlashes every '\\' becomes '/' first; with
    // p_bUseOldExpansion "$Name" is a reference too. A name is looked up in
    // the task context's environment first (ignoring case; the variable is
    // then marked store_persistent along the chain), then with
    // GetEnvironment. Values are not expanded again. p_sCacheDir is not
    // used. Null for a null path.
    char* ExpandPath(const char* p_sPath, BooleanT p_bSlashes, const char* p_sCacheDir,
                     BooleanT p_bUseOldExpansion) const;
    // A new null-terminated array of new NAME=value strings for a child: the
    // stored block (else the process environment) merged with the list's
    // environment variables and, overriding, the task context's variables.
    // Context variables whose names look secret (Password, Key,
    // Authentication) or that steer the dynamic linker (LD_*, DYLD_*) are
    // left out. Free it with FreeArray. The process environment is environ
    // (on macOS the array _NSGetEnviron points to, read at each call).
    char** NewEnvironment() const;
    // The same over p_asProcess as the process environment (still the
    // stored block when there is one); the array is read, never changed.
    char** NewEnvironmentOver(char** p_asProcess) const;

    // The process environment's value, or null.
    static const char* GetEnv(const char* p_sName);
    // The strings one after another, each with its zero byte, then one more
    // zero byte. p_pnLength (may be null) gets the bytes without that last
    // one; a null or empty array gives two zero bytes with length 1.
    static char* ArrayToMemory(const char* const* p_asArray, int* p_pnLength);
    // The strings of a memory block up to the first pair of zero bytes, as
    // a new null-terminated array (only the null for a null or empty block).
    static char** MemoryToArray(const char* p_sBlock);
    // Frees an array made by MemoryToArray or NewEnvironment (null is fine).
    static void FreeArray(char** p_asArray);
    // Replaces the stored block with the strings of p_sBlock. The pipe is
    // not used.
    static void SetEnviron(const char* p_sBlock, sxs_PipeC* p_poPipe);
    // Sets the process variable to the value of its first entry in the
    // stored block; false when there is no stored block or no such entry.
    static BooleanT CopyEnvVar(const char* p_sName);

private:
    // The first variable of that name, or null.
    const sxk_VariableC* find(const char* p_sName) const;
    // Appends the value of one reference (nothing when it has none).
    void appendReference(std::string& p_Out, const std::string& p_Name, bool p_bShortForm) const;

    char* m_sAppDir;

    static char** s_asEnviron;

    friend struct sxk_VarLayoutCheckT;
};
