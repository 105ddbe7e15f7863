// A file operation's failure, with its words, in one value: the errno
// that describes it and the words that say why, apart as a result code and
// its error buffer are.
#pragma once

#include <string>

struct [[nodiscard]] FileFailureT {
    std::string m_Problem;  // why, in words; empty where the errno says it all
    int m_Errno = 0;        // the system error that describes it, or 0

    // Whether there is a failure: an errno, or words without one.
    bool Failed() const { return m_Errno != 0 || !m_Problem.empty(); }
    // The words, or the errno's own text when there are none.
    std::string Words() const;
};

// The failure of a system call that set p_Errno, without further words.
inline FileFailureT FileFailureOf(int p_Errno) { return FileFailureT{std::string(), p_Errno}; }
