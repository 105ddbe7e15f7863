// pure-ftpd (unpacked by scripts/test-servers) on 127.0.0.1:Port(), chrooted
// to Home(), in one of the set-ups its documentation gives:
//   PureFtpdC::User       a virtual user of its own PureDB (user "agent",
//                         password "secret", uid and gid 65534), anonymous
//                         off (-E)
//   PureFtpdC::UserNoDots the same with -x (no file or folder whose name
//                         starts with a dot may be written)
//   PureFtpdC::UserNoDotsAtAll  the same with -X (nor read)
//   PureFtpdC::Anonymous  anonymous upload only (user "anonymous"; the
//                         system user "ftp" and its home come from an
//                         nss_wrapper passwd file of the test's own, so the
//                         machine's ftp user is never used)
// Anonymous may store new files but neither overwrite, rename nor remove
// one. Complete uploads are logged to TransferLog() (-O clf).
//
//   testsupport::PureFtpdC ftp(testsupport::PureFtpdC::UserNoDots);
//   ASSERT_TRUE(ftp.Start()) << ftp.Log();
//
// Needs root (pure-ftpd chroots).
#pragma once

#include <string>

#include "common/testsupport/servers/DaemonC.h"

namespace testsupport {

class PureFtpdC : public DaemonC {
public:
    enum ModeT { User, UserNoDots, UserNoDotsAtAll, Anonymous };

    explicit PureFtpdC(ModeT p_Mode = User) : m_mode(p_Mode) {
        m_home = MakeFolder("home", nullptr);
    }

    bool Start() {
        return StartOnFreePort([&] { return Prepare(); });
    }
    const std::string& Home() const { return m_home; }
    std::string TransferLog() const { return readText(Dir() + "/xferlog"); }
    // The login the set-up takes.
    std::string UserName() const { return m_mode == Anonymous ? "anonymous" : "agent"; }

private:
    std::vector<std::string> Prepare() {
        std::vector<std::string> env = {
            "/usr/bin/env", "LD_LIBRARY_PATH=" + testServersFolder() + "/usr/lib/x86_64-linux-gnu"};
        std::vector<std::string> options = {
            "-S", "127.0.0.1," + std::to_string(m_port), "-P", "127.0.0.1",
            "-O", "clf:" + Dir() + "/xferlog",           "-f", "none",
            "-A"};
        if (m_mode == Anonymous) {
            // The ftp user whose home anonymous logins are chrooted to.
            WriteFile("passwd", "root:x:0:0:root:/root:/bin/sh\nftp:x:65534:65534:ftp:" + m_home +
                                    ":/usr/sbin/nologin\nnobody:x:65534:65534:nobody:/nonexistent:/"
                                    "usr/sbin/nologin\n");
            WriteFile("group", "root:x:0:\nnogroup:x:65534:\n");
            env.insert(env.end(),
                       {"LD_PRELOAD=" + nssWrapper(), "NSS_WRAPPER_PASSWD=" + Dir() + "/passwd",
                        "NSS_WRAPPER_GROUP=" + Dir() + "/group"});
        } else {
            const std::string hash =
                runTool({"openssl", "passwd", "-6", "-salt", "agenttest", "secret"}).m_out;
            WriteFile("pureftpd.passwd", "agent:" + hash.substr(0, hash.find('\n')) +
                                             ":65534:65534::" + m_home + "/./::::::::::::\n");
            std::vector<std::string> mkdb = env;
            mkdb.insert(mkdb.end(), {testServersFolder() + "/usr/bin/pure-pw", "mkdb",
                                     Dir() + "/pureftpd.pdb", "-f", Dir() + "/pureftpd.passwd"});
            runTool(mkdb);
            options.insert(options.end(), {"-l", "puredb:" + Dir() + "/pureftpd.pdb", "-E"});
            if (m_mode == UserNoDots) options.push_back("-x");
            if (m_mode == UserNoDotsAtAll) options.push_back("-X");
        }
        env.push_back(unpackedProgram("pure-ftpd"));
        env.insert(env.end(), options.begin(), options.end());
        return env;
    }
    static std::string nssWrapper() {
        for (const char* path :
             {"/usr/lib/x86_64-linux-gnu/libnss_wrapper.so", "/usr/lib/libnss_wrapper.so"}) {
            if (access(path, R_OK) == 0) return path;
        }
        return "libnss_wrapper.so";
    }

    ModeT m_mode;
    std::string m_home;
};

}  // namespace testsupport
