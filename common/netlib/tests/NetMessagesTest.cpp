// The transfer library's message table: every code the library records has
// a default text, so that no failure reaches the log as a bare number, and
// a failure's detail follows the text as it came.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/netlib/FTPC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/HTTPTarget.h"
#include "common/netlib/NetDirC.h"
#include "common/netlib/NetMessages.h"
#include "common/netlib/NetTypes.h"
#include "common/netlib/URLProxyC.h"

namespace {

TEST(NetMessagesTest, EveryCodeOfTheLibraryHasAText) {
    const ErrorT codes[] = {
        c_errNetResolve, c_errNetIdle, c_errNetLookupSlow, c_errNetRateStop, c_errNetNoErrno,
        c_errHttpProtocol, c_errHttpEarlyClose, c_errUrlNoAuth, c_errUrlNoProxy,
        c_errFtpClosed, c_errFtpGreeting, c_errFtpNotReady, c_errFtpUnexpected, c_errFtpRefused,
        c_errFtpNoLogin, c_errDavNotCollection, c_errDavMoveDir, c_errDavMoveFile, c_errDavMoveBody,
        c_errDirMakeDir, c_errDirRemoveDir, c_errDirList, c_errDirRemoveFile, c_errDirWriteRemote,
        c_errDirReadLocal, c_errDirWriteLocal, c_errDirMoveFile, c_errDirMoveDir, c_errDirNoErrno,
        c_errNetNotSupported, 0xE0500013, 0xE050001F, 0xE0500020, 0xE0500578, 0xE050057A,
        0xE050274C, 0xE050274D, 0xE0500021, 0xE0500027, c_errDavEntryTooLarge, c_errHttpTargetControl,
        c_errUrlLoginWithheld,
    };
    for (ErrorT code : codes) {
        const char* record = NetRecord(code);
        ASSERT_NE(nullptr, record) << std::hex << code;
        EXPECT_GT(std::string(MessageText(record)).size(), 5u) << std::hex << code;
    }
    // No code twice in the table.
    std::set<ErrorT> seen;
    for (const MessageT& row : c_netMessages) EXPECT_TRUE(seen.insert(row.m_code).second) << std::hex << row.m_code;
}

TEST(NetMessagesTest, TheDetailFollowsTheText) {
    const struct {
        ErrorT code;
        std::string detail;
        std::string text;
    } cases[] = {
        {0xE05003EC, "550 Anonymous users may not overwrite existing files",
         "The FTP server refused the listing, download or upload: 550 Anonymous users may not overwrite "
         "existing files"},
        {0xE0500191, "'HTTP/1.1 401 Unauthorized'", "HTTP error 401: 'HTTP/1.1 401 Unauthorized'"},
        {0xE05012AB, "x", "Error 0xE05012AB: x"},
        // A '%' of the peer's text is not read as a format.
        {0xE0500013, "50%s", "The server sent nothing within the time-out: 50%%s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, MessageText(NetDetailRecord(c.code, c.detail).c_str())) << std::hex << c.code;
    }
    EXPECT_EQ("a?b?c", NetPrintable("a\x1b" "b\x7f" "c"));
    EXPECT_EQ(200u, NetPrintable(std::string(500, 'x')).size());
}

}  // namespace
