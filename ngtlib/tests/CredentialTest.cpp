// Credential and directory requests on the terminal: the input window, the
// stars, the answers, cutting to the buffers, the saved list, and the end
// of input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_FileSystemInteractionI.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngtlib/ngt_AuthRequestInteractionC.h"
#include "ngtlib/ngt_FileSystemInteractionC.h"
#include "ngtlib/tests/PasswordList.h"
#include "ngtlib/tests/TerminalRun.h"

using ngttest::cursorAt;
using ngttest::runTerminal;
using ngttest::TerminalRunT;

namespace {

// Casts to the concrete class because the tests reach its members, such as m_Password. Each call
// asks the manager again, and the tests count on getting the same object: a password list set
// through one call must serve the next.
ngt_AuthRequestInteractionC& auth(ngt_InteractionManagerC& p_oManager) {
    return *static_cast<ngt_AuthRequestInteractionC*>(p_oManager.ObtainObject(ngi_AuthRequestInteractionI::m_nClassId));
}

ngt_FileSystemInteractionC& dirs(ngt_InteractionManagerC& p_oManager) {
    return *static_cast<ngt_FileSystemInteractionC*>(p_oManager.ObtainObject(ngi_FileSystemInteractionI::m_nClassId));
}

std::string inputWindow() {
    std::string clear;
    for (int row = 10; row <= 25; ++row) clear += "\033[" + std::to_string(row) + ";1H" + std::string(80, ' ');
    // The first of the two equal sequences is the one ClearRect ends with; the expected screen has
    // another right after it.
    return clear + cursorAt(0, 9) + cursorAt(0, 9);
}

struct AuthResultT {
    BooleanT m_bResult = 0;
    std::string m_sUser;
    std::string m_sPassword;
    std::string m_sStars;
    TerminalRunT m_oRun;
};

// Runs one request on a terminal fed with the given keys. The lengths are what the interaction is
// told, while the arrays stay at 64 bytes, so a test may pass less but not more.
AuthResultT request(const std::string& p_sKeys, int p_nUserLength = 64, int p_nPasswordLength = 64,
                    ngttest::PasswordListT* p_poList = nullptr) {
    AuthResultT result;
    // The %s must come out as it is, which shows the text is not used as a format.
    const ngi_OutputStringC resource("realm 100%s");
    const ngi_OutputStringC heading("Proxy");
    result.m_oRun = runTerminal(p_sKeys, [&](ngt_InteractionManagerC& p_oManager) {
        // Known old contents let a test see whether a refusal left the buffers alone.
        char user[64] = "olduser";
        char password[64] = "oldpass";
        if (p_poList != nullptr) auth(p_oManager).SetPasswordListImpl(p_poList);
        result.m_bResult = auth(p_oManager).GetAuthorisation(user, p_nUserLength, password, p_nPasswordLength,
                                                             &resource, &heading);
        // Copied inside the callback, while the local buffers still exist.
        result.m_sUser = user;
        result.m_sPassword = password;
        result.m_sStars = auth(p_oManager).m_Password.c_str();
    });
    return result;
}

TEST(Credentials, TypedAndConfirmed) {
    const AuthResultT r = request("ann\nsecret\n\n");
    EXPECT_TRUE(r.m_bResult);
    EXPECT_EQ(r.m_sUser, "ann");
    EXPECT_EQ(r.m_sPassword, "secret");
    EXPECT_EQ(r.m_sStars, "******");
    // GetInput starts on a fresh output: its answer position is on the top row.
    EXPECT_EQ(r.m_oRun.m_sOutput, inputWindow() + "Authorization: Proxy\nrealm 100%s\nUsername: Password: ******\n"
                                                  "Continue ? [Y]es or [N]o: Y" + cursorAt(15, 0) + "\n\n");
    // Neither screen nor log may show the password; its six characters appear as six stars.
    EXPECT_EQ(r.m_oRun.m_sOutput.find("secret"), std::string::npos);
    EXPECT_TRUE(r.m_oRun.Logged({"AUTHENTICATION REQUEST: Proxy", "----------------", "realm 100%s",
                                 "----------------", "RESPONSE: OK"}))
        << r.m_oRun.LogText();
    EXPECT_EQ(r.m_oRun.LogText().find("secret"), std::string::npos);
}

TEST(Credentials, Answers) {
    struct CaseT {
        const char* m_sName;
        // Lines in order: name, password, confirmation. Input that ends before the line feed of
        // either of the first two refuses, though GetLine itself would return the part typed; at
        // the confirmation it counts as yes.
        std::string m_sKeys;
        BooleanT m_bResult;
        const char* m_sUser;
        const char* m_sPassword;
        const char* m_sLogged;
    } cases[] = {
        {"no refuses, buffers kept", "ann\nsecret\nn\n", 0, "olduser", "oldpass", "RESPONSE: Cancel"},
        {"end in the name refuses", "an", 0, "olduser", "oldpass", "RESPONSE: Cancel"},
        {"end in the password refuses", "ann\nsec", 0, "olduser", "oldpass", "RESPONSE: Cancel"},
        {"end at the confirmation takes the default", "ann\nsecret\n", 1, "ann", "secret", "RESPONSE: OK"},
        {"UTF-8 password whole", "ann\npa\xc3\x9f\n\n", 1, "ann", "pa\xc3\x9f", "RESPONSE: OK"},
        {"empty password", "ann\n\ny\n", 1, "ann", "", "RESPONSE: OK"},
    };
    for (const CaseT& c : cases) {
        const AuthResultT r = request(c.m_sKeys);
        EXPECT_EQ(r.m_bResult, c.m_bResult) << c.m_sName;
        EXPECT_EQ(r.m_sUser, c.m_sUser) << c.m_sName;
        EXPECT_EQ(r.m_sPassword, c.m_sPassword) << c.m_sName;
        EXPECT_TRUE(r.m_oRun.Logged({"AUTHENTICATION REQUEST: Proxy", c.m_sLogged})) << c.m_sName << r.m_oRun.LogText();
    }
}

TEST(Credentials, CutToTheBufferLessOne) {
    const AuthResultT r = request("longname\nlongpassword\n\n", 5, 3);
    EXPECT_TRUE(r.m_bResult);
    // One byte of each length is kept for the terminator: 5 leaves four characters, 3 leaves two.
    EXPECT_EQ(r.m_sUser, "long");
    EXPECT_EQ(r.m_sPassword, "lo");
    // One star for each of the twelve characters typed, not for the two that fitted.
    EXPECT_EQ(r.m_sStars, "************");
}

TEST(Credentials, SavedEntryAnswersWithoutShowing) {
    ngttest::PasswordListT list;
    // The entry for another domain comes first, so the match must be made on the resource text and
    // not on position.
    list.Add(lsc_PasswordC("bob", "pw2", "other"));
    list.Add(lsc_PasswordC("ann", "pw1", "realm 100%s"));
    // No keys are supplied: had the name been asked for, the end of input would have refused. The
    // empty output below confirms that no prompt was shown.
    const AuthResultT r = request("", 64, 64, &list);
    EXPECT_TRUE(r.m_bResult);
    EXPECT_EQ(r.m_sUser, "ann");
    EXPECT_EQ(r.m_sPassword, "pw1");
    EXPECT_EQ(r.m_sStars, "***");
    EXPECT_EQ(r.m_oRun.m_sOutput, "");
}

TEST(Credentials, CheckBoxSavesForTheResource) {
    struct CaseT {
        const char* m_sName;
        // After name and password, the third line answers the first question and the fourth the
        // second. An n to the first ends the dialogue, so that case has no fourth line.
        std::string m_sKeys;
        BooleanT m_bChecked;
        size_t m_nSaved;
    } cases[] = {
        {"yes and yes saves", "ann\npw\ny\ny\n", 1, 1},
        {"yes and no does not", "ann\npw\ny\nn\n", 0, 0},
        {"no asks nothing more", "ann\npw\nn\n", 0, 0},
    };
    for (const CaseT& c : cases) {
        ngttest::PasswordListT list;
        BooleanT checked = 0;
        BooleanT result = 0;
        const ngi_OutputStringC resource("realm");
        const ngi_OutputStringC label("Save?");
        runTerminal(c.m_sKeys, [&](ngt_InteractionManagerC& p_oManager) {
            auth(p_oManager).SetPasswordListImpl(&list);
            char user[16] = "";
            char password[16] = "";
            result = auth(p_oManager).GetAuthorisationWithCheckBox(user, 16, password, 16, checked, &label, &resource,
                                                                   nullptr);
        });
        EXPECT_EQ(checked, c.m_bChecked) << c.m_sName;
        // An assertion that stops the test, so entry 0 is not read from an empty list.
        ASSERT_EQ(list.m_oEntries.size(), c.m_nSaved) << c.m_sName;
        if (c.m_nSaved > 0) {
            EXPECT_STREQ(list.m_oEntries[0].GetName().c_str(), "ann");
            EXPECT_STREQ(list.m_oEntries[0].GetPassword().c_str(), "pw");
            EXPECT_STREQ(list.m_oEntries[0].GetDomain().c_str(), "realm");
        }
    }
}

TEST(Directory, DefaultExtendedAndConfirmed) {
    struct CaseT {
        const char* m_sName;
        // The first line edits the default /opt, the second confirms. Three backspaces leave / and
        // var then makes /var. Unlike a credential request, input that ends during the edit
        // accepts the line so far.
        std::string m_sKeys;
        int m_nAnswer;
        // The buffer afterwards: n gives the answer 2 and does not write the edited /optx back.
        const char* m_sDir;
    } cases[] = {
        {"enter alone keeps it", "\n\n", 4, "/opt"},
        {"enter then y keeps it", "\ny\n", 4, "/opt"},
        {"x extends it", "x\n\n", 4, "/optx"},
        {"backspaces shorten it", "\b\b\bvar\n\n", 4, "/var"},
        {"no leaves the buffer", "x\nn\n", 2, "/opt"},
        {"end of input: the line and the default", "/y", 4, "/opt/y"},
        {"end of input at once", "", 4, "/opt"},
    };
    for (const CaseT& c : cases) {
        char dir[64] = "/opt";
        int answer = 0;
        runTerminal(c.m_sKeys, [&](ngt_InteractionManagerC& p_oManager) {
            answer = dirs(p_oManager).SelectDirectory(dir, sizeof dir, nullptr, nullptr, 6, 4);
        });
        EXPECT_EQ(answer, c.m_nAnswer) << c.m_sName;
        EXPECT_STREQ(dir, c.m_sDir) << c.m_sName;
    }
}

TEST(Directory, ScreenLogAndCut) {
    // Six bytes hold five characters: /opt plus the typed /local is /opt/local, cut to /opt/. The
    // screen shows the line as typed, the log the cut result.
    char dir[6] = "/opt";
    const ngi_OutputStringC text("Where to?");
    const ngi_OutputStringC heading("Install");
    const TerminalRunT run = runTerminal("/local\n\n", [&](ngt_InteractionManagerC& p_oManager) {
        EXPECT_EQ(dirs(p_oManager).SelectDirectory(dir, sizeof dir, &text, &heading, 6, 4), 4);
    });
    EXPECT_STREQ(dir, "/opt/");
    EXPECT_EQ(run.m_sOutput, inputWindow() + "Directory: Install\nWhere to?\nEnter Location: /opt/local\n"
                                             "Continue ? [Y]es or [N]o: Y" + cursorAt(15, 0) + "\n\n");
    EXPECT_TRUE(run.Logged({"SELECT DIRECTORY: Install", "----------------", "Where to?", "----------------",
                            "DIRECTORY: /opt/", "----------------", "RESPONSE: Yes"}))
        << run.LogText();
}

}  // namespace
