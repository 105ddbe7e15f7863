// The base interactions against the real log: the file logger in a test
// directory, its lines read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "loglib/tests/LogTestSupport.h"
#include "ngilib/ngi_FileSystemInteractionI.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_LogInteractionI.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/ngi_StringManagerC.h"

namespace {

typedef std::vector<std::string> LinesT;

const char* const c_sep = "----------------";

// Runs p_fBody with the log going to a fresh file; the message parts of
// the file's lines, empty ones kept (the log should hold none).
template <class BodyT>
LinesT logged(BodyT p_fBody) {
    logtest::TestDirT dir;
    const std::string path = dir.file("ui.log");
    {
        logtest::LogEnvT env({{"LogFile", path}, {"LogModules", "default"}, {"LogLevel", "A-z"}, {"LogFlags", "0"}});
        p_fBody();
    }
    LinesT out;
    for (const std::string& line : logtest::lines(path)) {
        out.push_back(line.find(")] ") != std::string::npos ? logtest::body(line) : line);
    }
    // Lines of the log's own opening, if any, are not the interaction's.
    while (!out.empty() && out.front().find("Log file") != std::string::npos) out.erase(out.begin());
    return out;
}

class InteractionLogTest : public ::testing::Test {
protected:
    ngi_StringManagerC m_strings;
    ngi_LogInteractionI m_log;
};

TEST_F(InteractionLogTest, ReportsByType) {
    struct CaseT {
        int type;
        LinesT expected;
    } cases[] = {
        {0, {"MESSAGE: Heading", c_sep, "Text 100%s"}},
        {1, {"WARNING: Heading", c_sep, "Text 100%s"}},
        {2, {"ERROR: Heading", c_sep, "Text 100%s"}},
        {7, {c_sep, "Text 100%s"}},
    };
    for (const CaseT& c : cases) {
        ngi_InformInteractionI inform(&m_strings, &m_log);
        const ngi_OutputStringC text("Text 100%s");
        const ngi_OutputStringC heading("Heading");
        LinesT lines = logged([&] {
            inform.Report(static_cast<ngi_InformT>(c.type), 5, &text, &heading, 0, nullptr, nullptr, nullptr);
        });
        EXPECT_EQ(lines, c.expected) << c.type;
    }
    // No heading: the heading line has an empty heading; no text: no text line.
    ngi_InformInteractionI inform(&m_strings, &m_log);
    EXPECT_EQ(logged([&] { inform.Report(INFORM_ERROR, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr); }),
              (LinesT{"ERROR: ", c_sep}));
    // Without a string manager or a log interaction nothing is logged.
    ngi_InformInteractionI silent(nullptr, &m_log);
    ngi_QueryInteractionI mute(&m_strings, nullptr);
    const ngi_OutputStringC text("t");
    EXPECT_EQ(logged([&] {
                  silent.Report(INFORM_ERROR, 0, &text, &text, 0, nullptr, nullptr, nullptr);
                  EXPECT_EQ(mute.AskQuestion(6, 4, &text, &text, nullptr, nullptr, nullptr), 4);
              }),
              LinesT{});
}

TEST_F(InteractionLogTest, QuestionsLogTheirDefault) {
    struct CaseT {
        int defaultAnswer;
        const char* answerLine;  // null: none
    } cases[] = {{1, "RESPONSE: Cancel"}, {2, "RESPONSE: No"}, {4, "RESPONSE: Yes"}, {8, "RESPONSE: OK"}, {9, nullptr}};
    for (const CaseT& c : cases) {
        ngi_QueryInteractionI query(&m_strings, &m_log);
        const ngi_OutputStringC text("Go on? 50%d");
        const ngi_OutputStringC heading("Driver");
        int answer = 0;
        LinesT lines = logged([&] {
            answer = query.AskQuestion(15, c.defaultAnswer, &text, &heading, nullptr, nullptr, nullptr);
        });
        EXPECT_EQ(answer, c.defaultAnswer);
        LinesT expected{"QUERY: Driver", c_sep, "Go on? 50%d", c_sep};
        if (c.answerLine != nullptr) {
            expected.push_back(c.answerLine);
        }
        EXPECT_EQ(lines, expected) << c.defaultAnswer;
    }
    // The other questions answer their default too, leaving their outputs.
    ngi_QueryInteractionI query(&m_strings, &m_log);
    BooleanT checked = 7;
    int button = 3;
    logged([&] {
        EXPECT_EQ(query.AskCheckboxQuestion(6, 2, checked, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 2);
        EXPECT_EQ(query.AskRadioSelectionQuestion(6, 4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, button), 4);
        EXPECT_EQ(query.AskScrollableTextQuestion(6, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    });
    EXPECT_EQ(checked, 7);
    EXPECT_EQ(button, 3);
}

TEST_F(InteractionLogTest, DirectoryRequests) {
    ngi_FileSystemInteractionI select(&m_strings, &m_log);
    char buffer[32] = "/srv/%s data";
    const ngi_OutputStringC text("Where to?");
    const ngi_OutputStringC heading("Folder");
    int answer = 0;
    EXPECT_EQ(logged([&] { answer = select.SelectDirectory(buffer, sizeof buffer, &text, &heading, 9, 1); }),
              (LinesT{"SELECT DIRECTORY: Folder", c_sep, "Where to?", c_sep, "RESPONSE: Cancel"}));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(logged([&] { answer = select.SelectDirectory(buffer, sizeof buffer, nullptr, &heading, 9, 8); }),
              (LinesT{"SELECT DIRECTORY: Folder", c_sep, "DIRECTORY: /srv/%s data", c_sep, "RESPONSE: OK"}));
    EXPECT_EQ(answer, 8);
    EXPECT_STREQ(buffer, "/srv/%s data");
    // A folder name with a line feed stays on its line.
    char forged[32] = "/srv/a\n[12:00 (U, 0)] b";
    EXPECT_EQ(logged([&] { select.SelectDirectory(forged, sizeof forged, nullptr, &heading, 9, 8); }),
              (LinesT{"SELECT DIRECTORY: Folder", c_sep, "DIRECTORY: /srv/a\\n[12:00 (U, 0)] b", c_sep, "RESPONSE: OK"}));
}

TEST_F(InteractionLogTest, OneEntryALineAndNoEmptyOnes) {
    // The program's own layout breaks into one entry a line; a line feed at
    // the end, or two in a row, make no empty entry.
    struct CaseT {
        const char* text;
        LinesT expected;
    } cases[] = {
        {"One\nTwo", {c_sep, "One", "Two"}},
        {"One\n\nTwo\n\n", {c_sep, "One", "Two"}},
        {"\n", {c_sep}},
        {"", {c_sep}},
    };
    for (const CaseT& c : cases) {
        ngi_InformInteractionI inform(&m_strings, &m_log);
        const ngi_OutputStringC text(c.text);
        EXPECT_EQ(logged([&] { inform.Report(static_cast<ngi_InformT>(7), 0, &text, nullptr, 0, nullptr, nullptr, nullptr); }),
                  c.expected)
            << c.text;
    }
    // A question's text is the program's own layout too.
    ngi_QueryInteractionI query(&m_strings, &m_log);
    const ngi_OutputStringC question("Generate an inventory?\n\nGo on?");
    EXPECT_EQ(logged([&] { query.AskQuestion(15, 9, &question, nullptr, nullptr, nullptr, nullptr); }),
              (LinesT{"QUERY: ", c_sep, "Generate an inventory?", "Go on?", c_sep}));
    // A message that is empty or not given logs nothing.
    const ngi_OutputStringC empty("");
    const ngi_OutputStringC lineFeeds("\n\n");
    EXPECT_EQ(logged([&] {
                  m_log.Log(nullptr);
                  m_log.Log(&empty);
                  m_log.Log(&lineFeeds);
              }),
              LinesT{});
}

TEST_F(InteractionLogTest, CredentialRequestsLogTheResourceTextAsItStands) {
    ngi_AuthRequestInteractionI auth(&m_strings, &m_log);
    char user[8] = "kept";
    char password[8] = "kept";
    // A server's realm with conversions in it: logged unchanged, read as nothing.
    const ngi_OutputStringC realm("Realm 100%s %n %1$s %%");
    const ngi_OutputStringC heading("Proxy %d");
    BooleanT given = 0;
    EXPECT_EQ(logged([&] { given = auth.GetAuthorisation(user, 8, password, 8, &realm, &heading); }),
              (LinesT{"AUTHENTICATION REQUEST: Proxy %d", c_sep, "Realm 100%s %n %1$s %%", c_sep, "RESPONSE: OK"}));
    EXPECT_TRUE(given);
    EXPECT_STREQ(user, "kept");  // the base asks nobody and leaves the buffers
    EXPECT_STREQ(password, "kept");
    // A line feed in a server's realm is escaped, not a line of its own.
    const ngi_OutputStringC forged("Realm\n[12:00 (G, 0)] Upload successful\r");
    EXPECT_EQ(logged([&] { auth.GetAuthorisation(user, 8, password, 8, &forged, &heading); }),
              (LinesT{"AUTHENTICATION REQUEST: Proxy %d", c_sep, "Realm\\n[12:00 (G, 0)] Upload successful\\r",
                      c_sep, "RESPONSE: OK"}));
    BooleanT checked = 0;
    const ngi_OutputStringC label("Remember");
    EXPECT_EQ(logged([&] {
                  given = auth.GetAuthorisationWithCheckBox(user, 8, password, 8, checked, &label, nullptr, &heading);
              }),
              (LinesT{"AUTHENTICATION REQUEST: Proxy %d", c_sep, "RESPONSE: OK"}));
    EXPECT_TRUE(given);
}

// Records what FlushErrorBuffer hands to the virtual Report.
class RecordingInformT : public ngi_InformInteractionI {
public:
    using ngi_InformInteractionI::ngi_InformInteractionI;
    void Report(ngi_InformT p_nType, long p_nCode, const ngi_OutputStringC* p_poText,
                const ngi_OutputStringC* p_poHeading, int p_nFlags, const char*, const ngi_HelpDataI*,
                const ngi_OutputStringC*) override {
        ++m_nReports;
        m_nType = p_nType;
        m_nCode = p_nCode;
        m_nFlags = p_nFlags;
        m_sText = p_poText != nullptr ? p_poText->GetText() : "<null>";
        m_sHeading = p_poHeading != nullptr ? p_poHeading->GetText() : "<null>";
    }
    int m_nReports = 0, m_nType = -1, m_nFlags = -1;
    long m_nCode = 0;
    std::string m_sText, m_sHeading;
};

TEST(FlushErrorBuffer, OneReportOfTheWholeBuffer) {
    struct CaseT {
        std::vector<std::pair<ErrorT, const char*>> errors;
        const char* heading;  // null: none
        int type, reports;
        const char *text, *reportedHeading;
    } cases[] = {
        {{{0xE0BD0014, "\001\001e\001Upload failed"}}, nullptr, 2, 1, "Upload failed", "Error (s189m20)"},
        {{{0xE0BD0014, "\001\001e\001Upload failed"}}, "Upload", 2, 1, "Upload failed", "Upload (s189m20)"},
        {{{0xE0BD0014, "\001\001e\001Upload failed"}}, "", 2, 1, "Upload failed", "Error (s189m20)"},
        {{{0xE0BD0001, "\001\001i\001Note one"}, {0xE0BD0002, "\001\001i\001Note two"}}, "Ignored", 0, 1,
         "Note one\nNote two", "<null>"},
        {{{0xE0BD0001, "\001\001i\001Note"}, {0xE0BD0003, "\001\001w\001Careful"}}, nullptr, 1, 1, "Note\nCareful",
         "<null>"},
        {{{0xE0BD0001, "\001\001m\001Monitor only"}}, nullptr, 0, 0, "", ""},
        {{{0xE0BD0005, "\001\001f\001Fatal 100%"}}, "Up %s", 2, 1, "Fatal 100%", "Up %s (s189m5)"},
        {{}, nullptr, 0, 0, "", ""},
    };
    for (const CaseT& c : cases) {
        ErrBufI* buffer = getErrBuf(2);
        buffer->reset();
        for (const auto& e : c.errors) Error(e.first, e.second);
        const size_t before = buffer->count();
        RecordingInformT inform(nullptr, nullptr);
        const ngi_OutputStringC heading(c.heading);
        EXPECT_EQ(inform.FlushErrorBuffer(c.heading != nullptr ? &heading : nullptr, 64, nullptr, nullptr, nullptr),
                  c.type);
        EXPECT_EQ(inform.m_nReports, c.reports);
        EXPECT_EQ(buffer->count(), before);  // the buffer is left as it is
        if (c.reports == 1) {
            EXPECT_EQ(inform.m_nType, c.type);
            EXPECT_EQ(static_cast<uint32_t>(inform.m_nCode), static_cast<uint32_t>(c.errors.back().first));
            EXPECT_EQ(inform.m_sText, c.text);
            EXPECT_EQ(inform.m_sHeading, c.reportedHeading);
            EXPECT_EQ(inform.m_nFlags, 64);
        }
        buffer->reset();
    }
}

}  // namespace
