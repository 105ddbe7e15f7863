// Recording interactions for the retrieval tests: a progress window that
// keeps every call, an inform interaction that keeps every report, a query
// with a fixed answer and a credential request answering from a script.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_StringManagerC.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/StreamRegistryC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/tests/EnvTestSupport.h"
#include "lkilib/lki_FileRetrieverC.h"
#include "loglib/log_LogManagerC.h"

namespace lkitest {

// A missing object and an object without text both read as an empty string, so recorded texts
// cannot tell the two apart.
inline std::string textOf(const ngi_OutputStringC* p_Text) {
    return p_Text != nullptr && p_Text->GetText() != nullptr ? p_Text->GetText() : "";
}

inline std::string textOf(const ngi_OutputStringC& p_Text) { return textOf(&p_Text); }

// The names in a folder, sorted.
inline std::vector<std::string> folderNames(const std::string& p_Dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(p_Dir)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives names in no particular order; sorting lets a test compare the
    // whole list.
    std::sort(names.begin(), names.end());
    return names;
}

// The hex MD5 of a file by md5sum.
inline std::string md5sum(const std::string& p_Path) {
    const testsupport::ToolResultT r = testsupport::runTool({"md5sum", p_Path});
    // md5sum prints 32 hex digits followed by the file name. If the tool fails the result is
    // empty, which cannot equal a digest.
    return r.m_status == 0 ? r.m_out.substr(0, 32) : "";
}

// Setters are recorded as text, such as "SetProgress 5", and then passed to the base class, so the
// base keeps its normal state. Update and IncrementProgress are only counted or summed and leave
// no entry in m_calls.
class RecordingProgressC : public ngi_ProgressInteractionI {
public:
    // Calls the base class directly, so that the starting maximum of 2^50 does not appear among
    // the recorded calls.
    RecordingProgressC() { ngi_ProgressInteractionI::SetProgressMax(1LL << 50); }
    // Not passed on to the base, unlike the setters.
    void Update(BooleanT) override { ++m_updates; }
    void SetProgress(LongLongT p_n) override {
        m_calls.push_back("SetProgress " + std::to_string(p_n));
        ngi_ProgressInteractionI::SetProgress(p_n);
    }
    void SetProgressMax(LongLongT p_n) override {
        m_calls.push_back("SetProgressMax " + std::to_string(p_n));
        ngi_ProgressInteractionI::SetProgressMax(p_n);
    }
    void IncrementProgress(LongLongT p_n) override {
        // Only the sum is kept, so a test does not depend on how the amount was divided into
        // steps.
        m_increments += p_n;
        ngi_ProgressInteractionI::IncrementProgress(p_n);
    }
    void SetTimeBasepoint(time_t p_t, LongLongT p_n) override {
        // The time is left out of the text because it differs from run to run.
        m_calls.push_back("SetTimeBasepoint " + std::to_string(p_n));
        ngi_ProgressInteractionI::SetTimeBasepoint(p_t, p_n);
    }
    void SetProgressText(const ngi_OutputStringC& p_Text) override {
        m_calls.push_back("SetProgressText " + textOf(p_Text));
        ngi_ProgressInteractionI::SetProgressText(p_Text);
    }
    void SetStatusText(const ngi_OutputStringC& p_Text) override {
        m_calls.push_back("SetStatusText " + textOf(p_Text));
        // Overwritten by each status text, so the flag describes the latest one only.
        m_statusTruncated = p_Text.GetTruncator() != nullptr;
        ngi_ProgressInteractionI::SetStatusText(p_Text);
    }
    void SetCancelAction(ngi_CancelCB p_f) override {
        // The callback itself is not recorded, only whether one was given or taken away.
        m_calls.push_back(p_f != nullptr ? "SetCancelAction set" : "SetCancelAction none");
        ngi_ProgressInteractionI::SetCancelAction(p_f);
    }
    void EnableDownloadInformation(BooleanT p_b) override {
        m_calls.push_back(std::string("EnableDownloadInformation ") + (p_b ? "on" : "off"));
        ngi_ProgressInteractionI::EnableDownloadInformation(p_b);
    }
    void SetMeasurementType(MeasurementT p_n) override {
        // The enum value appears as its number, and a test has to compare with that text.
        m_calls.push_back("SetMeasurementType " + std::to_string(p_n));
        ngi_ProgressInteractionI::SetMeasurementType(p_n);
    }

    // Compares the whole text, so "SetProgress 5" does not match "SetProgress 50". It says nothing
    // about order or repetition; for those a test reads m_calls itself.
    bool called(const std::string& p_Call) const {
        for (const std::string& c : m_calls) {
            if (c == p_Call) return true;
        }
        return false;
    }

    std::vector<std::string> m_calls;
    LongLongT m_increments = 0;
    int m_updates = 0;
    bool m_statusTruncated = false;
};

// The texts are copies, so they remain valid after the reporting code has released its strings.
struct ReportT {
    long m_code;
    std::string m_text;
    std::string m_heading;
};

class RecordingInformC : public ngi_InformInteractionI {
public:
    explicit RecordingInformC(ngi_StringManagerI* p_Strings) : ngi_InformInteractionI(p_Strings, nullptr) {}
    void Report(ngi_InformT p_Type, long p_Code, const ngi_OutputStringC* p_Text,
                const ngi_OutputStringC* p_Heading, int, const char*, const ngi_HelpDataI*,
                const ngi_OutputStringC*) override {
        // Other report types are dropped, so an empty list means that no error was reported, not
        // that nothing was.
        if (p_Type == INFORM_ERROR) m_reports.push_back({p_Code, textOf(p_Text), textOf(p_Heading)});
    }
    std::vector<ReportT> m_reports;
};

// Answers every question with m_answer and keeps the questions.
class RecordingQueryC : public ngi_QueryInteractionI {
public:
    explicit RecordingQueryC(int p_Answer) : ngi_QueryInteractionI(nullptr, nullptr), m_answer(p_Answer) {}
    int AskQuestion(int p_Allowed, int p_Default, const ngi_OutputStringC* p_Text,
                    const ngi_OutputStringC* p_Heading, const char*, const ngi_HelpDataI*,
                    const ngi_OutputStringC*) override {
        m_questions.push_back({p_Allowed, p_Default, textOf(p_Text), textOf(p_Heading)});
        // Returned without a check against p_Allowed, so a test must choose an answer that the
        // question permits.
        return m_answer;
    }
    struct QuestionT {
        int m_allowed;
        int m_default;
        std::string m_text;
        std::string m_heading;
    };
    int m_answer;
    std::vector<QuestionT> m_questions;
};

// Answers credential requests from a script of user and password pairs; an
// exhausted script cancels.
class ScriptedAuthC : public ngi_AuthRequestInteractionI {
public:
    ScriptedAuthC() : ngi_AuthRequestInteractionI(nullptr, nullptr) {}
    // The check box argument is left as the caller set it.
    BooleanT GetAuthorisationWithCheckBox(char* p_User, int p_UserLen, char* p_Password, int p_PassLen,
                                          BooleanT&, const ngi_OutputStringC*,
                                          const ngi_OutputStringC* p_Resource,
                                          const ngi_OutputStringC* p_Heading) override {
        // Recorded before the script is consulted, so a request that ends up cancelled is listed
        // too.
        m_asked.push_back({textOf(p_Resource), textOf(p_Heading)});
        if (m_script.empty()) return false;
        // snprintf cuts a text that is too long and still terminates it: with a length of 4,
        // "alice" arrives as "ali".
        std::snprintf(p_User, p_UserLen, "%s", m_script.front().first.c_str());
        std::snprintf(p_Password, p_PassLen, "%s", m_script.front().second.c_str());
        // Each pair serves one request and is removed only after both parts are copied, since the
        // copies read from the front of the queue.
        m_script.pop_front();
        return true;
    }
    void ResetPasswordList() override { ++m_resets; }
    void RemovePasswordList(const ngi_OutputStringC* p_Resource) override {
        m_removed.push_back(textOf(p_Resource));
    }
    std::deque<std::pair<std::string, std::string>> m_script;
    std::vector<std::pair<std::string, std::string>> m_asked;  // resource, message
    std::vector<std::string> m_removed;
    int m_resets = 0;
};

// Hands out the recording interactions; counts the calls that balance.
class RecordingManagerC : public ngi_InteractionManagerI {
public:
    ngi_InteractionI* ObtainObject(unsigned long p_Id) override {
        // Counted first and taken back for an unknown id. A known id whose pointer is still null
        // stays counted, although the caller receives null.
        ++m_obtained;
        if (p_Id == ngi_ProgressInteractionI::ClassId()) return m_progress;
        if (p_Id == ngi_QueryInteractionI::ClassId()) return m_query;
        if (p_Id == ngi_AuthRequestInteractionI::ClassId()) return m_auth;
        --m_obtained;
        return nullptr;
    }
    // Counts every call whatever the argument; the calls balance when m_released equals
    // m_obtained.
    void ReleaseObject(ngi_InteractionI*) override { ++m_released; }
    ngi_ImageInteractionI* ObtainImageInteraction(ngi_ImageTypeT) override { return nullptr; }
    void ReleaseImageInteraction(ngi_ImageTypeT) override {}
    ngi_StringManagerI* ObtainStringManager() override {
        // A running balance rather than a total: 0 means that every string manager obtained was
        // given back.
        ++m_strings;
        return &m_stringMgr;
    }
    void ReleaseStringManager() override { --m_strings; }
    void Flush() override { ++m_flushes; }
    ngi_UserInteractionLevelT GetInteractionLevel() override { return UI_LEVEL_DEFAULT; }
    void ProcessMessage(void*) override {}

    ngi_StringManagerC m_stringMgr;
    // These three are not owned; whoever sets them must keep the objects alive while the manager
    // is in use.
    ngi_ProgressInteractionI* m_progress = nullptr;
    ngi_QueryInteractionI* m_query = nullptr;
    ngi_AuthRequestInteractionI* m_auth = nullptr;
    int m_obtained = 0;
    int m_released = 0;
    int m_strings = 0;
    int m_flushes = 0;
};

// A task environment of its own, the log going to a file of a fresh
// directory, and the network layer started for the retriever.
class RetrievalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Released before the options are written, so that the next manager is made with this
        // test's log settings.
        log_LogManagerC::ReleaseInstance(true);
        set("LogFile", m_dir.file("retrieval.log"));
        set("LogModules", "default");
        set("LogLevel", "A-z");
        set("LogFlags", "0");
        set("UserInteractionLevel", "Full");
        ASSERT_TRUE(lki_FileRetrieverC::Initialize());
        // The cancel flag is static, so it is cleared here and again in TearDown; a test that
        // cancels must not affect the next one.
        StreamRegistryC::SetCancelled(false);
    }
    void TearDown() override {
        // The network layer stops before the log manager is released, so anything logged while
        // stopping still belongs to this test.
        lki_FileRetrieverC::Terminate();
        StreamRegistryC::SetCancelled(false);
        log_LogManagerC::ReleaseInstance(true);
    }
    void set(const std::string& p_Name, const std::string& p_Value) {
        SXContextC::Current().GetEnv().Get(env_EnvOptsC(StringC(p_Name.c_str(), StringC::CC_UTF8), 0))
            .Set(StringC(p_Value.c_str(), StringC::CC_UTF8));
    }
    std::string log() {
        // The manager is released before reading, so the file is not open for writing at that
        // moment. logged() does the same on each call.
        log_LogManagerC::ReleaseInstance(true);
        return cmntest::readFile(m_dir.file("retrieval.log"));
    }
    bool logged(const std::string& p_Text) { return log().find(p_Text) != std::string::npos; }

    cmntest::TempDirT m_dir;
    envtest::ContextChainT m_contexts{1};
};

// The retrieval fixture with the recording interactions, the manager that
// hands them out and a retriever on it.
class RetrieverFixture : public RetrievalFixture {
protected:
    void SetUp() override {
        // A failed assertion in the base returns only from the base's SetUp. The assignments below
        // still run, and GoogleTest then skips the test body.
        RetrievalFixture::SetUp();
        m_manager.m_progress = &m_progress;
        m_manager.m_query = &m_query;
        m_manager.m_auth = &m_auth;
    }

    // Declared first because m_inform and m_retriever take its address, and destroyed last for the
    // same reason.
    RecordingManagerC m_manager;
    RecordingProgressC m_progress;
    RecordingQueryC m_query{4};
    ScriptedAuthC m_auth;
    // The manager's ObtainObject has no case for this interaction, so a test has to pass it on
    // directly.
    RecordingInformC m_inform{&m_manager.m_stringMgr};
    // Members are built before SetUp runs, so the retriever is constructed while the manager's
    // pointers are still null and the network layer is not yet started by this fixture. It is
    // likewise destroyed after TearDown.
    lki_FileRetrieverC m_retriever{&m_manager};
};

}  // namespace lkitest
