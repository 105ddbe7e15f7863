// test-unit: alone (file-local names shared with other tests)
// The user dialog over a recording interaction manager set on the task
// context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/comlib/JexStringTC.h"
#include "common/string/api/Sys8C.h"
#include "common/testsupport/SlotTable.h"
#include "envlib/env_EnvironmentC.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_FileSystemInteractionI.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/tests/ManagerStub.h"
#include "sxklib/SXContextC.h"
#include "sxllib/SxlUserDialogC.h"
#include "sxllib/SxlUserDialogFactoryC.h"

namespace {

const JexResultT c_failure = toJexResult(0x80000001u);
const JexResultT c_badArgument = toJexResult(0x80000006u);
const JexResultT c_unsupported = toJexResult(0x80000008u);

std::string text(const ngi_OutputStringC* p_poText) {
    return p_poText == nullptr ? "<null>" : p_poText->GetText() == nullptr ? "<none>" : p_poText->GetText();
}

// The two numbers depend on the kind of call. A report stores its flags and 0, "ask" and "select"
// store the allowed and default answers, and "auth", which is recorded too, stores the user and
// password buffer lengths.
struct CallT {
    std::string m_sWhat;  // "report T", "ask" or "select"
    std::string m_sText, m_sHeading;
    int m_nFlags, m_nDefault;
};

class RecordingInformT : public ngi_InformInteractionI {
public:
    explicit RecordingInformT(std::vector<CallT>& p_oCalls) : ngi_InformInteractionI(nullptr, nullptr), m_oCalls(p_oCalls) {}
    // The type number becomes part of m_sWhat, so a report of type 2 is found as "report 2". A
    // report returns no answer, hence the fixed 0 as its default.
    void Report(ngi_InformT p_nType, long, const ngi_OutputStringC* p_poText, const ngi_OutputStringC* p_poHeading,
                int p_nFlags, const char*, const ngi_HelpDataI*, const ngi_OutputStringC*) override {
        m_oCalls.push_back({"report " + std::to_string(p_nType), text(p_poText), text(p_poHeading), p_nFlags, 0});
    }
    std::vector<CallT>& m_oCalls;
};

class RecordingQueryT : public ngi_QueryInteractionI {
public:
    explicit RecordingQueryT(std::vector<CallT>& p_oCalls) : ngi_QueryInteractionI(nullptr, nullptr), m_oCalls(p_oCalls) {}
    int AskQuestion(int p_nAllowed, int p_nDefault, const ngi_OutputStringC* p_poText,
                    const ngi_OutputStringC* p_poHeading, const char*, const ngi_HelpDataI*,
                    const ngi_OutputStringC*) override {
        m_oCalls.push_back({"ask", text(p_poText), text(p_poHeading), p_nAllowed, p_nDefault});
        // The answer is returned without a look at the allowed or default values, so a test can
        // tell the user's choice from the dialog's own default.
        return m_nAnswer;
    }
    std::vector<CallT>& m_oCalls;
    int m_nAnswer = 4;
};

class RecordingSelectT : public ngi_FileSystemInteractionI {
public:
    explicit RecordingSelectT(std::vector<CallT>& p_oCalls)
        : ngi_FileSystemInteractionI(nullptr, nullptr), m_oCalls(p_oCalls) {}
    // The directory buffer goes both ways: it holds the start path on entry and the choice on
    // return.
    int SelectDirectory(char* p_sDirectory, int p_nSize, const ngi_OutputStringC* p_poText,
                        const ngi_OutputStringC* p_poHeading, int p_nAllowed, int p_nDefault) override {
        m_oCalls.push_back({"select", text(p_poText), text(p_poHeading), p_nAllowed, p_nDefault});
        // Taken before the copy below, which overwrites the start path in the same buffer.
        m_sSeen = p_sDirectory;
        m_nSize = p_nSize;
        if (!m_sChoice.empty()) {
            // std::string::copy writes at most p_nSize characters and adds no terminator. A short
            // choice therefore leaves the tail of the start path behind it, and a long one fills
            // the buffer to its last byte; FileSystemFind is tested against both.
            std::string(m_sChoice).copy(p_sDirectory, static_cast<size_t>(p_nSize));
        }
        return m_nAnswer;
    }
    std::vector<CallT>& m_oCalls;
    std::string m_sSeen, m_sChoice;
    int m_nSize = 0;
    int m_nAnswer = 8;
};

// Answers credential requests as told, writing its user name and password
// into the buffers whatever it answers.
class RecordingAuthT : public ngi_AuthRequestInteractionI {
public:
    explicit RecordingAuthT(std::vector<CallT>& p_oCalls)
        : ngi_AuthRequestInteractionI(nullptr, nullptr), m_oCalls(p_oCalls) {}
    BooleanT GetAuthorisation(char* p_sUser, int p_nUserLength, char* p_sPassword, int p_nPasswordLength,
                              const ngi_OutputStringC* p_poResourceText,
                              const ngi_OutputStringC* p_poHeading) override {
        m_oCalls.push_back({"auth", text(p_poResourceText), text(p_poHeading), p_nUserLength, p_nPasswordLength});
        // As with the directory, copy adds no terminator, so ending the strings is left to the
        // dialog.
        m_sUser.copy(p_sUser, static_cast<size_t>(p_nUserLength));
        m_sPassword.copy(p_sPassword, static_cast<size_t>(p_nPasswordLength));
        return m_bAnswer;
    }
    std::vector<CallT>& m_oCalls;
    // 0 stands for a cancelled request and is the default; a test that wants credentials back must
    // set 1.
    BooleanT m_bAnswer = 0;
    std::string m_sUser, m_sPassword;
};

// Hands out the interactions it was given, counting flushes and releases.
class RecordingManagerT : public ngitest::ManagerStubT {
public:
    // The recorders get a reference to this object's own m_oCalls, so a copied manager would go on
    // recording into the original's vector.
    RecordingManagerT() : m_oInform(m_oCalls), m_oQuery(m_oCalls), m_oAuth(m_oCalls), m_oSelect(m_oCalls) {}
    // Counts the interactions handed out (a missing kind is nothing to give back).
    ngi_InteractionI* ObtainObject(unsigned long p_nClassId) override {
        ngi_InteractionI* given = nullptr;
        switch (p_nClassId) {
            case 0: given = &m_oInform; break;
            case 1: given = &m_oQuery; break;
            case 2: given = m_bWithAuth ? &m_oAuth : nullptr; break;
            case 3: given = m_bWithSelect ? &m_oSelect : nullptr; break;
            default: break;
        }
        // Adds 1 for an interaction and 0 for null, so m_nObtained can be compared directly with
        // the inherited m_nReleased.
        m_nObtained += given != nullptr;
        return given;
    }

    std::vector<CallT> m_oCalls;
    RecordingInformT m_oInform;
    RecordingQueryT m_oQuery;
    RecordingAuthT m_oAuth;
    RecordingSelectT m_oSelect;
    bool m_bWithSelect = true;
    // Off by default, so a test of AuthenticateUser has to switch it on before the call or it gets
    // the failure for a missing interaction.
    bool m_bWithAuth = false;
    int m_nObtained = 0;
};

// A pushed task context, popped at the end; the root context never gets a
// manager, so a test can run without one.
class UserDialogTest : public ::testing::Test {
protected:
    // Runs before any Push, so the environment is set on the root context. It is a function
    // static, so it outlives every test, and the flag keeps SetEnv to one call even when the suite
    // is set up again in the same process, as with repeated runs.
    static void SetUpTestSuite() {
        static env_EnvironmentC s_env;
        if (!s_bEnvSet) {
            SXContextC::Current().SetEnv(s_env);
            s_bEnvSet = true;
        }
    }
    void SetUp() override {
        SXContextC::Current().Push();
        m_dialog = new SxlUserDialogC();
        // A new dialog starts with a count of 0, as the factory test shows, so the fixture takes
        // the one reference that TearDown gives back.
        m_dialog->AddRef();
    }
    // Undoes SetUp in reverse order. The test's manager is a local of the test body and is already
    // destroyed here, so nothing may be shown through the dialog at this point.
    void TearDown() override {
        m_dialog->Release();
        SXContextC::Current().Pop();
    }
    // Sets the manager on the pushed context only, so Pop takes it away and the next test starts
    // without one. The manager must outlive the dialog calls that follow.
    void useManager(RecordingManagerT& p_oManager) { SXContextC::Current().SetUI(p_oManager); }

    static bool s_bEnvSet;
    SxlUserDialogC* m_dialog = nullptr;
};
bool UserDialogTest::s_bEnvSet = false;

// Reports answer 8 whatever default was passed: the error row passes 1 and still gets 8. Questions
// return the recorder's 4, not their default 2. Allowed answers of 0 become 9, and for a question
// the default 0 becomes 1. The unknown type 7 is shown like an error, as "report 2", and the added
// 64 and 128 bits pass through unchanged.
TEST_F(UserDialogTest, OutputTextReportsAndAsks) {
    struct CaseT {
        int type, allowed, defaultAnswer;
        const char* what;
        int flagsSeen, defaultSeen, answer;
    } cases[] = {
        {JEXSX_USRDLG_INFORMATION, 8, 8, "report 0", 8, 0, 8},
        {JEXSX_USRDLG_WARNING, 0, 0, "report 1", 9, 0, 8},
        {JEXSX_USRDLG_ERROR, 9 | 64, 1, "report 2", 9 | 64, 0, 8},
        {7, 8 | 128, 8, "report 2", 8 | 128, 0, 8},
        {JEXSX_USRDLG_QUESTION, 6, 2, "ask", 6, 2, 4},
        {JEXSX_USRDLG_QUESTION, 0, 0, "ask", 9, 1, 4},
        {JEXSX_USRDLG_QUESTION, 6 | 64 | 128, 4, "ask", 6 | 64 | 128, 4, 4},
    };
    RecordingManagerT manager;
    useManager(manager);
    for (const CaseT& c : cases) {
        // Leaves only this row's call for the size check; the obtained, released and flush counts
        // keep adding up over the rows.
        manager.m_oCalls.clear();
        JexSXUsrDlgResponseT answer = -1;
        char heading[] = "Heading";
        // The "%s" shows that the text is passed on as it is and not used as a format string.
        char body[] = "Body 100%s";
        EXPECT_EQ(m_dialog->OutputText(static_cast<JexSXUsrDlgMsgTypeT>(c.type), heading, body, nullptr,
                                       c.allowed, c.defaultAnswer, &answer),
                  0);
        EXPECT_EQ(answer, c.answer) << c.type;
        // An ASSERT, since the lines below index the first call and would read past an empty
        // vector.
        ASSERT_EQ(manager.m_oCalls.size(), 1u) << c.type;
        EXPECT_EQ(manager.m_oCalls[0].m_sWhat, c.what);
        EXPECT_EQ(manager.m_oCalls[0].m_sText, "Body 100%s");
        EXPECT_EQ(manager.m_oCalls[0].m_sHeading, "Heading");
        EXPECT_EQ(manager.m_oCalls[0].m_nFlags, c.flagsSeen) << c.type;
        EXPECT_EQ(manager.m_oCalls[0].m_nDefault, c.defaultSeen) << c.type;
    }
    EXPECT_EQ(manager.m_nObtained, manager.m_nReleased);
    // At least one flush for each of the seven rows; more are allowed.
    EXPECT_GE(manager.m_nFlushes, 7);
    // The query's answer is stored unchanged.
    manager.m_oQuery.m_nAnswer = 1;
    JexSXUsrDlgResponseT answer = -1;
    EXPECT_EQ(m_dialog->OutputText(JEXSX_USRDLG_QUESTION, nullptr, nullptr, nullptr, 6, 2, &answer), 0);
    EXPECT_EQ(answer, 1);
    // A null body reaches the interaction as an object with empty text, otherwise text() would
    // have given one of its markers.
    EXPECT_EQ(manager.m_oCalls.back().m_sText, "");
}

TEST_F(UserDialogTest, FileSystemFind) {
    RecordingManagerT manager;
    useManager(manager);
    JexStringT path = nullptr;
    JexSXUsrDlgResponseT button = -1;
    char heading[] = "Pick";
    char body[] = "A folder";
    // A file cannot be chosen.
    char start[] = "/tmp";
    // The refusal comes before any interaction is used, yet the button is still set, to 1.
    EXPECT_EQ(m_dialog->FileSystemFind(false, false, heading, body, start, &path, &button), c_unsupported);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(button, 1);
    EXPECT_TRUE(manager.m_oCalls.empty());

    // A 300-character start is cut to 258; the choice comes back.
    std::string longPath = "/" + std::string(299, 'p');
    manager.m_oSelect.m_sChoice = "/var/chosen";
    // The dialog takes a writable char pointer, hence the address of the first character instead
    // of c_str().
    EXPECT_EQ(m_dialog->FileSystemFind(true, false, heading, body, &longPath[0], &path, &button), 0);
    EXPECT_EQ(manager.m_oSelect.m_sSeen, longPath.substr(0, 258));
    EXPECT_EQ(manager.m_oSelect.m_nSize, 260);
    ASSERT_EQ(manager.m_oCalls.size(), 1u);
    EXPECT_EQ(manager.m_oCalls[0].m_nFlags, 9);
    EXPECT_EQ(manager.m_oCalls[0].m_nDefault, 8);
    EXPECT_EQ(manager.m_oCalls[0].m_sText, "A folder");
    EXPECT_EQ(manager.m_oCalls[0].m_sHeading, "Pick");
    EXPECT_EQ(button, 8);
    ASSERT_NE(path, nullptr);
    // The choice covers the first 11 characters of the buffer and is not terminated, so the start
    // path shows behind it: of the 258 characters kept, those from 11 to 257 remain, which are
    // 247.
    EXPECT_STREQ(path, std::string("/var/chosen").append(longPath.substr(11, 247)).c_str());
    // The returned path belongs to the caller, who must free it with FreeJexStringT.
    JexStringTC::FreeJexStringT(path);

    // An interaction that fills the whole buffer still gives a terminated path.
    manager.m_oSelect.m_sChoice = std::string(400, 'z');
    // Any button other than 8 is still a success here, and the path comes back with it, unlike
    // cancelled credentials.
    manager.m_oSelect.m_nAnswer = 1;
    EXPECT_EQ(m_dialog->FileSystemFind(true, false, heading, body, start, &path, &button), 0);
    EXPECT_EQ(button, 1);
    // The recorder writes 260 of its 400 characters and the dialog gives up the last one for the
    // terminator, which leaves 259.
    EXPECT_EQ(std::string(path), std::string(259, 'z'));
    JexStringTC::FreeJexStringT(path);

    // Without a directory interaction: OK and the initial path.
    manager.m_bWithSelect = false;
    // A manager without this interaction still gives success, while no manager at all gives
    // c_failure, as a later test checks.
    EXPECT_EQ(m_dialog->FileSystemFind(true, true, heading, body, start, &path, &button), 0);
    EXPECT_EQ(button, 8);
    EXPECT_STREQ(path, "/tmp");
    JexStringTC::FreeJexStringT(path);
    EXPECT_EQ(manager.m_nObtained, manager.m_nReleased);
}

TEST_F(UserDialogTest, NullOutParametersShowNothing) {
    RecordingManagerT manager;
    useManager(manager);
    // The value 1 is a marker that must not be read or freed; it shows that the call itself put
    // null there.
    JexStringT out = reinterpret_cast<JexStringT>(1);
    JexSXUsrDlgResponseT button = -1;
    char t[] = "t";
    EXPECT_EQ(m_dialog->OutputText(JEXSX_USRDLG_ERROR, t, t, nullptr, 0, 0, nullptr), c_badArgument);
    // With one out parameter missing, the one that was given is still reset, so a caller finds no
    // stale value after the error.
    EXPECT_EQ(m_dialog->FileSystemFind(true, false, t, t, t, &out, nullptr), c_badArgument);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(m_dialog->FileSystemFind(true, false, t, t, t, nullptr, &button), c_badArgument);
    EXPECT_EQ(button, 1);
    out = reinterpret_cast<JexStringT>(1);
    EXPECT_EQ(m_dialog->AuthenticateUser(t, t, &out, nullptr), c_badArgument);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(m_dialog->AuthenticateUser(t, t, nullptr, nullptr), c_badArgument);
    EXPECT_EQ(m_dialog->InputText(false, t, t, t, nullptr, &button), c_badArgument);
    // The arguments are checked first: a bad call neither shows, flushes nor obtains anything.
    EXPECT_TRUE(manager.m_oCalls.empty());
    EXPECT_EQ(manager.m_nFlushes, 0);
    EXPECT_EQ(manager.m_nObtained, 0);
}

TEST_F(UserDialogTest, InputTextProgressAndMissingCredentialInteraction) {
    RecordingManagerT manager;
    useManager(manager);
    char t[] = "t";
    JexStringT out = reinterpret_cast<JexStringT>(1);
    JexSXUsrDlgResponseT button = -1;
    // Text input shows nothing: the call succeeds with a null text and button 1, so a caller
    // cannot tell from the return code that nothing was typed.
    EXPECT_EQ(m_dialog->InputText(true, t, t, t, &out, &button), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(button, 1);
    EXPECT_EQ(m_dialog->UpdateProgress(t, 50), 0);
    EXPECT_EQ(m_dialog->RefreshDisplay(), 0);
    EXPECT_TRUE(manager.m_oCalls.empty());
    // Three flushes in total for InputText, UpdateProgress and RefreshDisplay, though none of them
    // records a call.
    EXPECT_EQ(manager.m_nFlushes, 3);
    // This manager has no credential interaction: no credentials.
    JexStringT user = reinterpret_cast<JexStringT>(1);
    JexStringT password = reinterpret_cast<JexStringT>(1);
    EXPECT_EQ(m_dialog->AuthenticateUser(t, t, &user, &password), c_failure);
    EXPECT_EQ(user, nullptr);
    EXPECT_EQ(password, nullptr);
}

TEST_F(UserDialogTest, AuthenticateUser) {
    RecordingManagerT manager;
    manager.m_bWithAuth = true;
    useManager(manager);
    char heading[] = "Proxy";
    char body[] = "Realm 100%s";
    JexStringT user = reinterpret_cast<JexStringT>(1);
    JexStringT password = reinterpret_cast<JexStringT>(1);

    // Cancelled: a failure, no credentials, even when the buffers were written.
    manager.m_oAuth.m_sUser = "ann";
    manager.m_oAuth.m_sPassword = "s3cret";
    // The recorder fills both buffers before answering 0, so this shows that the dialog goes by
    // the answer and not by what the buffers hold.
    EXPECT_EQ(m_dialog->AuthenticateUser(heading, body, &user, &password), c_failure);
    EXPECT_EQ(user, nullptr);
    EXPECT_EQ(password, nullptr);
    ASSERT_EQ(manager.m_oCalls.size(), 1u);
    EXPECT_EQ(manager.m_oCalls[0].m_sWhat, "auth");
    EXPECT_EQ(manager.m_oCalls[0].m_sText, "Realm 100%s");
    EXPECT_EQ(manager.m_oCalls[0].m_sHeading, "Proxy");
    EXPECT_EQ(manager.m_oCalls[0].m_nFlags, 64);  // room offered for each
    EXPECT_EQ(manager.m_oCalls[0].m_nDefault, 64);

    // Given: both come back as new strings.
    manager.m_oAuth.m_bAnswer = 1;
    EXPECT_EQ(m_dialog->AuthenticateUser(heading, body, &user, &password), 0);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_STREQ(user, "ann");
    EXPECT_STREQ(password, "s3cret");
    JexStringTC::FreeJexStringT(user);
    JexStringTC::FreeJexStringT(password);

    // An interaction filling all the room it was offered: cut, terminated.
    manager.m_oAuth.m_sUser = std::string(100, 'u');
    manager.m_oAuth.m_sPassword = std::string(100, 'p');
    EXPECT_EQ(m_dialog->AuthenticateUser(heading, body, &user, &password), 0);
    // All 64 characters offered survive, so the terminator has its own room beyond the offered
    // length. The directory buffer differs: there it takes the last of the 260.
    EXPECT_EQ(std::string(user), std::string(64, 'u'));
    EXPECT_EQ(std::string(password), std::string(64, 'p'));
    JexStringTC::FreeJexStringT(user);
    JexStringTC::FreeJexStringT(password);
    // One interaction for each of the three requests, given back after the cancelled one too.
    EXPECT_EQ(manager.m_nObtained, 3);
    EXPECT_EQ(manager.m_nReleased, 3);
}

TEST_F(UserDialogTest, WithoutAManagerNothingBreaks) {
    // Holds only while no test sets a manager on the root context, so useManager must stay between
    // Push and Pop.
    ASSERT_FALSE(SXContextC::Current().HasUI());
    char t[] = "t";
    JexSXUsrDlgResponseT answer = -1;
    EXPECT_EQ(m_dialog->OutputText(JEXSX_USRDLG_WARNING, t, t, nullptr, 6, 2, &answer), 0);
    // A report answers 8 even though the allowed answers were 6 and the default 2; the question
    // below falls back to its default 2.
    EXPECT_EQ(answer, 8);
    EXPECT_EQ(m_dialog->OutputText(JEXSX_USRDLG_QUESTION, t, t, nullptr, 6, 2, &answer), 0);
    EXPECT_EQ(answer, 2);
    JexStringT path = reinterpret_cast<JexStringT>(1);
    JexSXUsrDlgResponseT button = -1;
    EXPECT_EQ(m_dialog->FileSystemFind(true, false, t, t, t, &path, &button), c_failure);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(button, 1);
    JexStringT user = reinterpret_cast<JexStringT>(1), password = reinterpret_cast<JexStringT>(1);
    EXPECT_EQ(m_dialog->AuthenticateUser(t, t, &user, &password), c_failure);
    EXPECT_EQ(user, nullptr);
    EXPECT_EQ(password, nullptr);
    EXPECT_EQ(m_dialog->RefreshDisplay(), 0);
    EXPECT_EQ(m_dialog->UpdateProgress(t, 1), 0);
}

// The dialog must look up the manager at each call: one remembered from the first call would leave
// first with two calls and second with none.
TEST_F(UserDialogTest, FollowsAManagerSetBetweenCalls) {
    RecordingManagerT first, second;
    useManager(first);
    char t[] = "t";
    JexSXUsrDlgResponseT answer = -1;
    m_dialog->OutputText(JEXSX_USRDLG_INFORMATION, t, t, nullptr, 8, 8, &answer);
    useManager(second);
    m_dialog->OutputText(JEXSX_USRDLG_INFORMATION, t, t, nullptr, 8, 8, &answer);
    EXPECT_EQ(first.m_oCalls.size(), 1u);
    EXPECT_EQ(second.m_oCalls.size(), 1u);
}

TEST(UserDialog, ReferencesFactoryAndInterfaces) {
    ComFactoryC* factory = SxlUserDialogFactoryC::Clone();
    EXPECT_EQ(std::string(Sys8C(factory->GetName())), "SxlUserDialog");
    EXPECT_EQ(std::string(Sys8C(factory->GetDescription())), "JexSX.SxlUserDialog.1");
    IUnknown* made = factory->CreateObject();
    // CreateObject hands out an object with no reference taken, so the caller must AddRef before
    // using it further.
    EXPECT_EQ(static_cast<SxlUserDialogC*>(made)->m_RefCount, 0u);
    EXPECT_EQ(made->AddRef(), 1u);
    void* asDialog = nullptr;
    EXPECT_EQ(made->QueryInterface(IID_JexSXUserDialogI, &asDialog), 0);
    EXPECT_EQ(asDialog, static_cast<JexSXUserDialogI*>(static_cast<SxlUserDialogC*>(made)));
    void* asUnknown = nullptr;
    EXPECT_EQ(made->QueryInterface(IID_IUnknown, &asUnknown), 0);
    void* other = reinterpret_cast<void*>(1);
    // A refused interface returns an error, sets the out pointer to null and adds no reference.
    EXPECT_EQ(made->QueryInterface(IID_IClassFactory, &other), toJexResult(0x80000003u));
    EXPECT_EQ(other, nullptr);
    // AddRef and the two successful queries made three references, so the releases count down 2,
    // 1, 0; made must not be used after the last.
    EXPECT_EQ(made->Release(), 2u);
    EXPECT_EQ(made->Release(), 1u);
    EXPECT_EQ(made->Release(), 0u);

    void* created = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_JexSXUserDialogI, &created), 0);
    ASSERT_NE(created, nullptr);
    // Unlike CreateObject, CreateInstance returns the object with one reference already held, so a
    // single Release brings it to 0.
    EXPECT_EQ(static_cast<JexSXUserDialogI*>(created)->Release(), 0u);
    factory->Release();
}

TEST(UserDialog, SlotOrder) {
    // The order of this list is what is tested: callers reach these functions by their place in
    // the table, so a function moved or inserted in the interface would make them call the wrong
    // one.
    testsupport::expectSlots({
        SLOT(JexSXUserDialogI, QueryInterface),
        SLOT(JexSXUserDialogI, AddRef),
        SLOT(JexSXUserDialogI, Release),
        SLOT(JexSXUserDialogI, RefreshDisplay),
        SLOT(JexSXUserDialogI, UpdateProgress),
        SLOT(JexSXUserDialogI, OutputText),
        SLOT(JexSXUserDialogI, InputText),
        SLOT(JexSXUserDialogI, FileSystemFind),
        SLOT(JexSXUserDialogI, AuthenticateUser),
    });
    // The destructors follow the nine slots.
    EXPECT_EQ(testsupport::vtableSlot(&SxlUserDialogC::AuthenticateUser), 8);
    static_assert(sizeof(JexSXUsrDlgMsgTypeT) == 4 && sizeof(JexSXUsrDlgResponseT) == 4, "32-bit values");
    // Checks only the first field and the last byte of the identifier; a change between them would
    // pass unnoticed.
    EXPECT_EQ(IID_JexSXUserDialogI.Data1, 0xF5F1FE60u);
    EXPECT_EQ(IID_JexSXUserDialogI.Data4[7], 0x27);
}

}  // namespace
