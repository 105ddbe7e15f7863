// CodeFileC: a file the run executes or loads as code (the curl program, a
// logging module, a plug-in, the upload library, the TLS module), opened
// once and judged by its descriptor, so that what runs is what was judged.
// The path must be absolute; it is walked as configuration files are walked
// (TrustedFileC): every folder on the way passes the folder rule for group
// and others, a link is followed only when root or the running user owns it,
// and the open file is a regular file of root's or the running user's that
// neither group nor others may write. What it brings along is judged too:
// a script's #! interpreter by the same rule (absolute, never a descriptor's
// name, and its own interpreter in turn, as deep as the kernel goes: five
// interpreters), and what an ELF file makes the kernel and the loader take:
// the library folders it names (RUNPATH, RPATH) by the folder rule, and the
// files opened by path for it (its program interpreter, libraries and audit
// libraries named with a '/') by this rule in turn. The caller
// then runs it through File() (fexecve) or loads it through
// DescriptorPath(), never by its name. A script run so reads itself as
// /dev/fd/N: its $0 names no folder of its own.
#pragma once

#include <set>
#include <string>

#include "common/file/CodeFileLibraryPaths.h"

class CodeFileC {
public:
    CodeFileC();
    ~CodeFileC();
    CodeFileC(const CodeFileC&) = delete;
    CodeFileC& operator=(const CodeFileC&) = delete;

    // Opens and judges p_Path; whatever was open before is closed. False,
    // with Problem() naming the file, link or folder at fault and what is
    // wrong, when the rule refuses it or it cannot be opened.
    bool Open(const std::string& p_Path);

    // The file's read-only, close-on-exec descriptor; -1 when not open.
    int File() const { return m_file; }
    // "/proc/self/fd/N" for File(): the name through which the system's
    // loader reaches the descriptor's file.
    std::string DescriptorPath() const;
    const std::string& Problem() const { return m_problem; }
    // After a failed Open: nothing lies at the path (or a folder on its
    // way is missing), which is no refusal of what is there.
    bool Missing() const { return m_missing; }

private:
    // The files judged so far for one Open, by the path they were reached
    // through (their $ORIGIN follows from it): each is judged once, however
    // often (or circularly) the others name it.
    typedef std::set<std::string> JudgedT;

    void reset();
    bool open(const std::string& p_Path, int p_Depth, JudgedT& p_Judged);
    // Why what the open file brings along (interpreter, library folders,
    // libraries) may not run, or an empty text.
    std::string contentsProblem(const std::string& p_Path, int p_Depth, JudgedT& p_Judged) const;
    std::string scriptProblem(const std::string& p_Path, const std::string& p_Interpreter,
                              int p_Depth, JudgedT& p_Judged) const;
    std::string loadedProblem(const CodeFileLoadedT& p_File, int p_Depth, JudgedT& p_Judged) const;

    int m_file;
    bool m_missing;
    std::string m_problem;
};
