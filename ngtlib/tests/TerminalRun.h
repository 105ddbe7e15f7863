// Runs requests on a terminal manager whose console reads the given keys
// and writes into memory, with the log going to a fresh file; hands back
// what was written and the message parts of the log lines.
#pragma once

#include <string>
#include <vector>

#include "loglib/tests/LogTestSupport.h"
#include "ngtlib/ngt_InteractionManagerC.h"
#include "ngtlib/tests/ConsoleStreams.h"

namespace ngttest {

struct TerminalRunT {
    std::string m_sOutput;
    std::vector<std::string> m_oLog;
    std::string m_sUnread;

    // Whether the log holds the texts, in this order.
    bool Logged(const std::vector<std::string>& p_oTexts) const {
        size_t at = 0;
        for (const std::string& text : p_oTexts) {
            while (at < m_oLog.size() && m_oLog[at] != text) ++at;
            if (at == m_oLog.size()) return false;
            ++at;
        }
        return true;
    }
    std::string LogText() const {
        std::string all;
        for (const std::string& line : m_oLog) all += line + "\n";
        return all;
    }
};

// p_fBody(ngt_InteractionManagerC&) runs the requests; ManagerT is the
// manager's class (a subclass for recording tests). The log lies in p_oDir.
template <class ManagerT = ngt_InteractionManagerC, class BodyT>
TerminalRunT runTerminalIn(const logtest::TestDirT& p_oDir, const std::string& p_sKeys, BodyT p_fBody,
                           const logtest::VarsT& p_oMore = logtest::VarsT()) {
    const std::string path = p_oDir.file("ui.log");
    TerminalRunT run;
    {
        logtest::VarsT vars{{"LogFile", path}, {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "0"}};
        vars.insert(vars.end(), p_oMore.begin(), p_oMore.end());
        logtest::LogEnvT env(vars);
        ConsoleStreamsT streams(p_sKeys);
        {
            ManagerT manager;
            p_fBody(manager);
        }
        run.m_sOutput = streams.Output();
        run.m_sUnread = streams.Remaining();
    }
    for (const std::string& line : logtest::lines(path)) {
        if (line.find("Log file") != std::string::npos) continue;
        run.m_oLog.push_back(line.find(")] ") != std::string::npos ? logtest::body(line) : line);
    }
    return run;
}

// The same with the log in a folder of its own, removed afterwards. (A body
// that ends the process leaves the folder: a death test makes the folder in
// the parent and calls runTerminalIn.)
template <class ManagerT = ngt_InteractionManagerC, class BodyT>
TerminalRunT runTerminal(const std::string& p_sKeys, BodyT p_fBody,
                         const logtest::VarsT& p_oMore = logtest::VarsT()) {
    const logtest::TestDirT dir;
    return runTerminalIn<ManagerT>(dir, p_sKeys, p_fBody, p_oMore);
}

}  // namespace ngttest
