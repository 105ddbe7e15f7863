// The texts of the FTP dialogue that the control connection reads and
// writes: reply lines and their grouping into replies, the directory of a
// 257 reply, the numbers of a 227 reply, the size in a STAT listing line,
// command lines, and the path form the FTP directory sends.
#pragma once

#include <cstddef>
#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"

constexpr ErrorT c_errFtpNoCode = 0xE050001E;   // a reply line without a code
constexpr ErrorT c_errFtpBadArgument = 0x80000006;  // CR, LF or NUL in a command argument
constexpr size_t c_ftpWholeReplyMax = 1024;

// One reply line: the leading decimal code (0 without one) and whether
// the line ends its reply (the code followed by a white-space character).
struct FtpReplyLineT {
    long m_Code;
    bool m_Final;
    std::string m_Text;  // after the code and its one separator
};
FtpReplyLineT ftp_ParseReplyLine(const std::string& p_Line);

// Groups reply lines into replies as the control connection reads them.
// A multi-line reply ends at a line with the opening code followed by
// white space; lines with other codes, or the code without white space
// after it, continue it. In a STAT reply (set m_InStat) the inner listing
// lines give the size of the file.
class FTPReplyC {
public:
    // Trailing CR and LF are removed. True when the line ended a reply
    // (then m_LastResponse, m_Text and m_Whole hold it, or m_Error is set
    // for a final line without a code).
    BooleanT AddLine(std::string p_Line);
    // Cuts raw bytes into lines of at most 512 bytes (the control
    // stream's read size) and adds them; the number of replies ended.
    size_t Feed(const char* p_Data, size_t p_Size);

    long m_Response = 0;      // the reply being read; 0 between replies
    long m_LastResponse = 0;  // the last complete reply
    std::string m_Text;       // its text
    // The whole last reply as a log quotes it: each of its lines as read,
    // joined by " / ", at most c_ftpWholeReplyMax bytes ("..." after a cut).
    std::string m_Whole;
    ErrorT m_Error = 0;
    bool m_InStat = false;
    bool m_HasStatSize = false;
    unsigned long m_StatSize = 0;

private:
    void Keep(const std::string& p_Line);

    std::string m_Partial;
    std::string m_Lines;  // the lines of the reply being read, as m_Whole
};

// The directory of a 257 reply text: after leading white space, the text
// between the opening double quote and the next lone one, doubled quotes
// read as one; "" when the text does not open with a double quote.
std::string ftp_DirectoryFrom257(const std::string& p_Text);

// The six numbers of a 227 reply, read from its first decimal digit as
// "%d,%d,%d,%d,%d,%d"; false when fewer are found or one is outside 0-255.
// The address they name is only for the trace: the data connection goes
// to the control connection's peer at the port p[4] * 256 + p[5].
bool ftp_ParsePassive(const std::string& p_Text, int p_Numbers[6]);

// The size of a 213 reply to SIZE: decimal digits after optional blanks,
// and nothing but blanks after them; false for any other text (a sign, a
// number beyond what a file size holds) or none.
bool ftp_SizeFrom213(const std::string& p_Text, long long& p_Size);

// The size in an inner line of a STAT listing ("-rw-r--r-- 1 owner group
// 1234 ..."): the line begins with '-', is longer than 10 characters, and
// from its eleventh character "%*s %*s %*s %lu" or "%*s %*s %lu" reads.
bool ftp_StatSize(const std::string& p_Line, unsigned long& p_Size);

// "COMMAND ARGUMENT\r\n" or "COMMAND\r\n" (null argument); false, nothing
// written, when the argument holds CR, LF or NUL (it could start a second
// command). p_ArgumentLength counts the argument's bytes.
bool ftp_CommandLine(const char* p_Command, const char* p_Argument, size_t p_ArgumentLength,
                     std::string& p_Line);
// The line as a trace shows it: a PASS argument as "****".
std::string ftp_TraceLine(const std::string& p_Line);

// The path the FTP directory sends: the directory's paths are names as the
// server is to get them (a URL's escapes already decoded), so only one
// leading '/' is dropped ("//srv" names the absolute path "/srv").
std::string ftp_ToPath(const std::string& p_Path);
// The temporary name an upload goes up under before it takes p_Path's name:
// ".NAME.TAG.part" in p_Path's folder, NAME being p_Path's own last
// component and TAG the installation's mark (FTPPartTag.h; ".NAME.part"
// without one): a dot name, which importers and listings pass over. It is
// the copy's own: no upload of another copy, nor of another installation,
// writes under it, and the next upload of the same copy by the same
// installation replaces what a cut one left. A NAME too long for the whole
// to stay within 255 bytes is cut, and a digest of the whole NAME (16
// hexadecimal digits) keeps it the copy's.
std::string ftp_PartName(const std::string& p_Path, const std::string& p_Tag);
// Whether a reply says that the file it names does not exist: a 550
// whose text says so as vsftpd, proftpd, pure-ftpd and pyftpdlib put it
// to SIZE and RNFR ("Could not get file size.", "RNFR command failed.";
// "PATH: No such file or directory"; "Can't check for file existence",
// "Sorry, but that file doesn't exist"; "PATH is not retrievable.", and
// "not found", "does not exist"); a 550 for a denied command does not.
bool ftp_SaysNoSuchFile(long p_Code, const std::string& p_Reply);
// Whether a refusal says that the command is not allowed there, as the
// same command will be refused again: 502 or 504, or a 5yz whose text says
// so ("Permission denied.", "PATH: Operation not permitted", "Not enough
// privileges.", "Prohibited file name", "may not"). A 5yz that says
// nothing of the kind ("File is busy, try again later") may pass.
bool ftp_SaysNotAllowed(long p_Code, const std::string& p_Reply);
// The path a bound download sends: one leading '/' dropped, then the
// escapes decoded as URLC::URLUnEscape does ("%00" kept as written).
std::string ftp_GetPath(const char* p_Path);
