// A temporary HOME / VYRBASE tree and a task initialised over it, for the
// preference-chain tests (run inside children).
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "common/cmnlib/task/NPrefsC.h"
#include "common/cmnlib/task/TaskC.h"
#include "common/cmnlib/task/tests/TaskTestUtil.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/file/PrefsC.h"
#include "common/string/api/Sys8C.h"

namespace tasktest {

// root/home is HOME and root/base is VYRBASE; the program is "tool" of the
// family "Fam", version 122 (so %f%V%S gives "fam12rc").
class PrefsTreeC {
public:
    PrefsTreeC() {
        makeDirs(home());
        makeDirs(base() + "/lib");
        setenv("HOME", home().c_str(), 1);
        setenv("VYRBASE", base().c_str(), 1);
        unsetenv("VYRPREFSPATH");
        unsetenv("VYRPREFSDEBUG");
    }
    std::string root() const { return m_dir.path(); }
    std::string home() const { return root() + "/home"; }
    std::string base() const { return root() + "/base"; }
    std::string put(const std::string& relative, const std::string& text) const {
        putFile(root() + "/" + relative, text);
        return root() + "/" + relative;
    }

    // Initialises the task, with "-vyrprefs path" when path is given.
    NPrefsC* initialise(const char* path = nullptr) {
        m_args = {"/usr/bin/tool"};
        if (path != nullptr) m_args.insert(m_args.end(), {"-vyrprefs", path});
        std::vector<char*> argv;
        for (std::string& arg : m_args) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        int argc = static_cast<int>(m_args.size());
        TaskC::Initialise(&argc, argv.data(), "Fam", 122, nullptr, 0);
        return TaskC::CurrentTask()->GetPrefs();
    }

private:
    TempDirT m_dir;
    std::vector<std::string> m_args;
};

// The chain's file names, one a line, relative to root.
inline std::string chainOf(NPrefsC* prefs, const std::string& root) {
    std::string names;
    for (PrefsC* file = prefs != nullptr ? prefs->prefs_list : nullptr; file != nullptr;
         file = file->Next()) {
        std::string name = file->Name() != nullptr ? file->Name() : "<none>";
        if (name.compare(0, root.size() + 1, root + "/") == 0) name = name.substr(root.size() + 1);
        names += name + "\n";
    }
    return names;
}

// The messages recorded in the calling thread's buffer, one a line.
inline std::string recordedMessages() {
    ErrBufI* buf = getErrBuf(2);
    std::string all;
    for (size_t i = 0; i < buf->count(); ++i) {
        all += Sys8C(buf->get(i)->message()).value();
        all += "\n";
    }
    return all;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace tasktest
