// vsftpd on 127.0.0.1:Port() for anonymous FTP (user "anonymous" or "ftp",
// any password), chrooted to Root() (Dir()/ftp, read-only to the daemon);
// Upload() (Root()/upload, owned by ftp when the tests run as root) takes
// uploads, folder creation, renames and removals. Passive data connections
// answer with 127.0.0.1.
//
//   testsupport::VsftpdC ftp;
//   ASSERT_TRUE(ftp.Start()) << ftp.Log() << ftp.ErrorLog();
//   ftp.Url("/upload/a.txt") -> "ftp://127.0.0.1:<port>/upload/a.txt"
//
// DebianAnonymous() sets it up as Debian's vsftpd.conf does an anonymous
// drop box (write_enable, anon_upload_enable, anon_other_write_enable and
// anon_mkdir_write_enable left at their default NO): anonymous may store new
// files in Upload(), never rename, remove or overwrite one, nor make a
// folder. Every transfer is logged in ErrorLog() ("OK UPLOAD" or
// "FAIL UPLOAD").
//
// LocalUsers() serves the system's local users instead (PAM service
// "vsftpd", as Debian's vsftpd.conf has it), each chrooted to its home, where
// it may store, rename and remove; anonymous logins are refused.
//
// Needs root (vsftpd chroots); as another user Start() fails.
#pragma once

#include <string>

#include "common/testsupport/servers/DaemonC.h"

namespace testsupport {

class VsftpdC : public DaemonC {
public:
    VsftpdC() {
        m_root = MakeFolder("ftp", nullptr);
        m_upload = MakeFolder("ftp/upload", "ftp");
    }

    bool Start() {
        return StartOnFreePort([&] { return Prepare(); });
    }
    // Before Start: the anonymous drop box of Debian's defaults.
    void DebianAnonymous() { m_otherWrite = false; }
    // Before Start: local users log in, not anonymous.
    void LocalUsers() { m_local = true; }

protected:
    // Writes the configuration for m_port; returns the command.
    std::vector<std::string> Prepare() {
        const std::string empty = MakeFolder("empty", nullptr);
        const std::string conf =
            "listen=YES\nlisten_ipv6=NO\nbackground=NO\nlisten_address=127.0.0.1\nlisten_port=" +
            std::to_string(m_port) + "\n" + Logins() +
            "pasv_enable=YES\npasv_address=127.0.0.1\nport_enable=YES\n"
            "seccomp_sandbox=NO\nsecure_chroot_dir=" +
            empty + "\nxferlog_enable=YES\nvsftpd_log_file=" + m_dir +
            "/error.log\n"
            "dirmessage_enable=NO\nuse_localtime=NO\nmax_per_ip=0\nmax_clients=0\n";
        WriteFile("vsftpd.conf", conf);
        return {findProgram("vsftpd"), m_dir + "/vsftpd.conf"};
    }

    std::string Logins() const {
        if (m_local) {
            return "anonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\nlocal_umask=022\n"
                   "chroot_local_user=YES\nallow_writeable_chroot=YES\npam_service_name=vsftpd\n";
        }
        return "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\nanon_root=" + m_root +
               "\nwrite_enable=YES\nanon_upload_enable=YES\n" +
               std::string(m_otherWrite
                               ? "anon_mkdir_write_enable=YES\nanon_other_write_enable=YES\n"
                               : "") +
               "anon_umask=022\nftp_username=ftp\n";
    }

public:
    const std::string& Root() const { return m_root; }
    const std::string& Upload() const { return m_upload; }
    std::string Url(const std::string& path = "/") const {
        return "ftp://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    std::string m_root;
    std::string m_upload;
    bool m_otherWrite = true;
    bool m_local = false;
};

}  // namespace testsupport
