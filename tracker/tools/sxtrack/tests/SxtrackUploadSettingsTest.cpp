// test-unit: alone (file-local names shared with other tests)
// Upload settings that are not of their kind, as a user meets them: the
// real sxtrack with the build's libkestrel. A location that cannot be used
// is named with why; a boolean or number setting of the upload, in
// [Corvane\Common] or in a location, is named with its value and the value
// taken, and the upload goes on with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testsupport/servers/NginxC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

size_t count(const std::string& p_Text, const std::string& p_Part) {
    size_t n = 0;
    for (size_t at = p_Text.find(p_Part); at != std::string::npos; at = p_Text.find(p_Part, at + 1)) ++n;
    return n;
}

// Uploads on, one WebDAV location "Main" with p_Location's lines, the
// settings p_Common in [Corvane\Common].
std::string configuration(const std::string& p_Common, const std::string& p_Location) {
    std::string ini = sxttest::baseIni("[Corvane\\Common]\nNetworkSense=False\n" + p_Common +
                                           "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\n"
                                           "Host=127.0.0.1\nDirectory=/upload\n" + p_Location,
                                       "Inventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n");
    const size_t off = ini.find("Upload=False\n");
    return off == std::string::npos ? "" : ini.replace(off, 13, "Upload=True\n");
}

std::vector<std::string> received(const testsupport::NginxC& p_Web) {
    return sxttest::filesIn(p_Web.Root() + "/upload/Inventories");
}

TEST(SxtrackUploadSettings, ALocationThatCannotBeUsedIsNamed) {
    SxtrackT run(configuration("", "Port=abc\nPriority=10\n"));
    sxttest::installUploadLibraries(run);
    EXPECT_EQ(7, run.run()) << run.log();
    EXPECT_TRUE(sxttest::inOrder(run.log(), {"ERROR: Upload location 'Main' is not used: its Port 'abc' is not a "
                                             "port number from 1 to 65535",
                                             "ERROR: No upload servers are configured"}))
        << run.log();
}

TEST(SxtrackUploadSettings, SettingsNotOfTheirKindAreNamedAndTakeTheirDefaults) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    SxtrackT run(configuration("TimeoutWait=ten\nUploadRetries=many\nMaxUploadDelay=soon\n"
                               "CheckServerCertificate=Nope\nCheckCertificateRevocation=Nope\n",
                               "Port=" + std::to_string(web.Port()) + "\nPriority=high\n"));
    sxttest::installUploadLibraries(run);
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_EQ(1u, received(web).size()) << run.log();
    const std::string boolean = "', which is not a boolean value (True, False, Yes or No): ";
    const std::string number = "', which is not a number: ";
    const std::vector<std::string> warnings = {
        "WARNING: Preference 'CheckServerCertificate' is 'Nope" + boolean + "True is taken",
        "WARNING: Preference 'CheckCertificateRevocation' is 'Nope" + boolean + "True is taken",
        "WARNING: Preference 'TimeoutWait' is 'ten" + number + "600 is taken",
        "WARNING: Preference 'UploadRetries' is 'many" + number + "0 is taken",
        "WARNING: Preference 'MaxUploadDelay' is 'soon" + number + "0 is taken",
        "WARNING: Upload location 'Main': setting 'Priority' is 'high" + number + "50 is taken",
    };
    const std::string log = run.log();
    for (const std::string& w : warnings) EXPECT_EQ(1u, count(log, w)) << w << "\n" << log;
    EXPECT_FALSE(sxttest::inOrder(log, {"Waiting ", "seconds before beginning upload"})) << "no start delay";
}

}  // namespace
