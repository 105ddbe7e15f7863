// HWClass_UnixIBMDB2: the colon-separated tables of db2ls, ps rows and the
// licence tool's blocks.
#include <pwd.h>
#include <regex.h>
#include <strings.h>

#include "common/string/api/StringArrayC.h"
#include "common/string/api/UTF8C.h"
#include "tracker/trklib/HWClass_UnixIBMDB2.h"
#include "tracker/trklib/RunBySuC.h"

const StringC HWClass_UnixIBMDB2::c_ProductClass("TQM_IBM_DB2_PRODUCT", StringC::CC_ASCII);
const StringC HWClass_UnixIBMDB2::c_LicenceClass("TQM_IBM_DB2_LICENCE", StringC::CC_ASCII);

namespace {

// Property names by position: the first value line of a licence block gets the first name, and so
// on. The order must therefore match the tool's output, and the number of entries must match the
// limit of 8 in ReadLicences.
const char* const c_licenceLabels[] = {"Product name",        "License type",
                                       "Expiry date",         "Product identifier",
                                       "Version information", "Max amount of memory (GB)",
                                       "Max number of cores", "Max amount of table space (GB)"};

std::string text(const StringC& s) {
    UTF8C bytes(s);
    return std::string(reinterpret_cast<const char*>(bytes.value()), bytes.bytes());
}

StringC str(const std::string& s) { return StringC(s.data(), s.size(), StringC::CC_UTF8); }

// Drops the characters of set from both ends only. A text made up entirely of them returns early,
// since there is no start position to cut from.
std::string trimmed(const std::string& s, const char* set) {
    size_t b = s.find_first_not_of(set);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(set) - b + 1);
}

// Splits at every colon and keeps empty fields, so that values stay at the index of their column
// name: "a: :b" gives "a", "" and "b". An empty line gives one empty field.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        size_t end = line.find(':', at);
        out.push_back(trimmed(line.substr(at, end == std::string::npos ? std::string::npos : end - at), " \t"));
        if (end == std::string::npos) return out;
        at = end + 1;
    }
}

// All leading '#' characters are dropped before splitting, so "##PATH:VRMF" gives "PATH" and
// "VRMF". A line of nothing but '#' still counts as a header, with one empty name.
bool isHeader(const std::string& line, std::vector<std::string>* names) {
    if (line.empty() || line[0] != '#') return false;
    *names = fields(line.substr(line.find_first_not_of('#') == std::string::npos ? line.size()
                                                                               : line.find_first_not_of('#')));
    return true;
}

// Calls p_Row(names, values) for each data line of a colon-separated table
// whose first non-empty line is a '#' header; false when it is not.
template <class RowF>
bool readTable(const StringArrayC& p_Lines, bool p_ProtectTime, RowF p_Row) {
    std::vector<std::string> names;
    bool haveHeader = false;
    for (size_t i = 0; i < p_Lines.size(); ++i) {
        std::string line = text(p_Lines[i]);
        if (line.empty()) continue;
        // This must happen before fields splits the line, or the colons of a time would shift
        // every later value to the wrong column.
        if (p_ProtectTime) line = HWClass_UnixIBMDB2::ProtectTimeOfDay(line);
        if (!haveHeader) {
            // The header test comes before any call of p_Row, so a rejected table leaves nothing
            // half added.
            if (!isHeader(line, &names)) return false;
            haveHeader = true;
            continue;
        }
        p_Row(names, fields(line));
    }
    // Also reached when there is no non-empty line at all: that counts as a table without rows,
    // not as a failure.
    return true;
}

bool sameCI(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Gives an empty string when the text does not start with a number or no account has that id. The
// name is copied out because getpwuid may reuse its storage on the next call.
std::string userOfUid(const std::string& uid) {
    char* end = nullptr;
    long id = std::strtol(uid.c_str(), &end, 10);
    if (end == uid.c_str()) return "";
    struct passwd* pw = getpwuid(static_cast<uid_t>(id));
    return pw != nullptr ? pw->pw_name : "";
}

}  // namespace

bool HWClass_UnixIBMDB2::RunBySuNameOk(const std::string& p_Name) {
    return RunBySuC::IsPortableUserName(p_Name.c_str());
}

// Succeeds whatever the base class answers. Caption takes the instance's current name, which for a
// row read by ReadInstallations is its path if it had one.
JexResultT HWClass_UnixIBMDB2::PopulateInstance(HWInstanceRef p_Instance) {
    (void)HWClass_Unix::PopulateInstance(p_Instance);
    p_Instance->AddProperty(c_CaptionString, p_Instance->GetName());
    return 0;
}

// Turns the colons of a time into semicolons so that it survives the split at colons: " 14:05:09 "
// becomes " 14;05;09 ". The time needs a space on both sides to be recognised. ReadInstallations
// turns the semicolons back.
std::string HWClass_UnixIBMDB2::ProtectTimeOfDay(const std::string& p_Line) {
    regex_t re;
    if (regcomp(&re, " [0-9][0-9]:[0-9][0-9]:[0-9][0-9] ", 0) != 0) return p_Line;
    std::string line = p_Line;
    regmatch_t m;
    size_t at = 0;
    while (at < line.size() && regexec(&re, line.c_str() + at, 1, &m, 0) == 0) {
        for (regoff_t i = m.rm_so; i < m.rm_eo; ++i) {
            if (line[at + i] == ':') line[at + i] = ';';
        }
        // Steps back one character so that the closing space of this time can open the next one.
        // In " 10:11:12 13:14:15 " the first match ends at 10 and the search resumes at 9. Offsets
        // in m count from at, not from the start of the line.
        at += static_cast<size_t>(m.rm_eo) - 1;
    }
    regfree(&re);
    return line;
}

// Each data row becomes one instance, with its columns matched by header name in any order and
// without regard to case. p_Detail is written only on failure and must then not be null.
JexResultT HWClass_UnixIBMDB2::ReadInstallations(const StringArrayC& p_Lines, HWInstanceArray& p_Installations,
                                                 std::string* p_Detail) {
    unsigned counter = 0;
    auto row = [&](const std::vector<std::string>& names, const std::vector<std::string>& values) {
        // The running number is a provisional name; a row with a PATH value replaces it with the
        // path.
        HWInstanceRef inst(new HWInstance(c_IBMDB2String, str(std::to_string(counter)), StringC()));
        for (size_t c = 0; c < names.size(); ++c) {
            // A row shorter than the header has its missing values treated as empty, and empty
            // values set no property.
            std::string value = c < values.size() ? values[c] : "";
            if (value.empty()) continue;
            const std::string& n = names[c];
            if (sameCI(n, "PATH")) {
                inst->AddProperty(str("InstallationPath"), str(value));
                inst->SetName(str(value));
            } else if (sameCI(n, "VRMF")) {
                inst->AddProperty(str("Version"), str(value));
            } else if (sameCI(n, "FIXPACK")) {
                inst->AddProperty(str("FixPack"), str(value));
            } else if (sameCI(n, "SPECIAL")) {
                inst->AddProperty(str("Special"), str(value));
            } else if (sameCI(n, "INSTALLTIME")) {
                // Undoes ProtectTimeOfDay, so the stored time has its colons again.
                for (char& ch : value) ch = ch == ';' ? ':' : ch;
                inst->AddProperty(str("InstallationTime"), str(value));
            } else if (sameCI(n, "INSTALLERUID")) {
                inst->AddProperty(str("InstallationUserID"), str(value));
                std::string user = userOfUid(value);
                if (!user.empty()) inst->AddProperty(str("InstallationUsername"), str(user));
            }
        }
        p_Installations.add(inst);
        ++counter;
    };
    if (readTable(p_Lines, true, row)) return 0;
    *p_Detail = "Passed first line of output for command 'db2ls -c' and found no header (a comment, a line "
                "starting with '#').";
    return 0x80000001;
}

// Products are named by the installation's path and a number from 0, such as "/opt/db2:0" and
// "/opt/db2:1", and each repeats the path as a property that ties it to its installation. Columns
// other than the four named below are ignored.
JexResultT HWClass_UnixIBMDB2::ParseInstallationSpecificDB2ls(HWInstanceArray& p_Inventory,
                                                              HWInstanceRef p_Installation, StringArrayC& p_Lines) {
    const std::string path = text(p_Installation->GetProperty(str("InstallationPath")));
    unsigned counter = 0;
    auto row = [&](const std::vector<std::string>& names, const std::vector<std::string>& values) {
        HWInstanceRef inst(new HWInstance(c_ProductClass, str(path + ":" + std::to_string(counter++)), StringC()));
        inst->AddProperty(str("InstallationPath"), str(path));
        for (size_t c = 0; c < names.size(); ++c) {
            std::string value = c < values.size() ? values[c] : "";
            if (value.empty()) continue;
            const char* prop = sameCI(names[c], "PRODUCT") ? "Product"
                               : sameCI(names[c], "VRMF")    ? "Version"
                               : sameCI(names[c], "FIXPACK") ? "FixPack"
                               : sameCI(names[c], "NAME")    ? "Name"
                                                             : nullptr;
            if (prop != nullptr) inst->AddProperty(str(prop), str(value));
        }
        p_Inventory.add(inst);
    };
    return readTable(p_Lines, false, row) ? 0 : 0x80000001;
}

// Splits each row at its first separator and keeps the left side when the right side is exactly
// "db2sysc" after trimming. With ',' as separator, "db2inst1, db2sysc" gives "db2inst1". Owners
// keep the order in which they first appear, and repeats are dropped.
std::vector<std::string> HWClass_UnixIBMDB2::ReadOwners(const StringArrayC& p_Rows, char p_Separator,
                                                        std::vector<std::string>* p_Skipped) {
    const char* trim = " \"\t\n\r";
    std::vector<std::string> owners;
    for (size_t i = 0; i < p_Rows.size(); ++i) {
        std::string row = trimmed(text(p_Rows[i]), trim);
        size_t sep = row.find(p_Separator);
        if (sep == std::string::npos) {
            // A row that mentions the process but can't be split is reported, if the caller passed
            // a list, so that it does not vanish silently.
            if (row.find("db2sysc") != std::string::npos && p_Skipped) p_Skipped->push_back(row);
            continue;
        }
        if (trimmed(row.substr(sep + 1), trim) != "db2sysc") continue;
        std::string owner = trimmed(row.substr(0, sep), trim);
        bool seen = false;
        for (const std::string& o : owners) seen = seen || o == owner;
        if (!owner.empty() && !seen) owners.push_back(owner);
    }
    return owners;
}

// Blank lines separate the licence blocks, and each block becomes an instance named by owner and
// block number. The first is added before any line is read, so an owner without output still gets
// "owner:0" holding just the user.
void HWClass_UnixIBMDB2::ReadLicences(const std::string& p_Owner, const StringArrayC& p_Lines,
                                      HWInstanceArray& p_Inventory) {
    const char* trim = " \t\r\n'\"";
    unsigned block = 0;
    auto start = [&](unsigned n) {
        HWInstanceRef inst(new HWInstance(c_LicenceClass, str(p_Owner + ":" + std::to_string(n)), StringC()));
        inst->AddProperty(str("User"), str(p_Owner));
        p_Inventory.add(inst);
        return inst;
    };
    HWInstanceRef current = start(block);
    size_t label = 0;
    bool newBlockDue = false;
    for (size_t i = 0; i < p_Lines.size(); ++i) {
        std::string line = trimmed(text(p_Lines[i]), trim);
        if (line.empty()) {
            // Only noted here; the block starts at the next line with text, so several blank lines
            // count as one break and trailing ones add no empty instance.
            newBlockDue = true;
            continue;
        }
        if (newBlockDue) {
            current = start(++block);
            label = 0;
            newBlockDue = false;
        }
        size_t colon = line.find(':');
        // Lines skipped here do not use up a label, so a heading without a colon leaves the
        // numbering intact.
        if (colon == std::string::npos || colon == 0 || label >= 8) continue;
        // The tool's own label is not compared; only the position counts. As third value line,
        // Expiry date: "Permanent" stores Permanent without its quotes.
        current->AddProperty(str(c_licenceLabels[label++]), str(trimmed(line.substr(colon + 1), trim)));
    }
}

// A value is either "owner:password" or a password for everyone. The owner's own entry wins
// wherever it stands, and among entries of the same kind the last one counts. The split is at the
// first colon, so an owner's password may contain colons but a general one may not. Without a
// match, p_Password is left untouched.
bool HWClass_UnixIBMDB2::PickPassword(const std::string& p_Owner, const StringArrayC& p_Values,
                                      std::string* p_Password) {
    bool own = false, general = false;
    std::string ownPw, generalPw;
    for (size_t i = 0; i < p_Values.size(); ++i) {
        std::string v = text(p_Values[i]);
        size_t colon = v.find(':');
        if (colon == std::string::npos) {
            generalPw = v;
            general = true;
        } else if (strcasecmp(v.substr(0, colon).c_str(), p_Owner.c_str()) == 0) {
            ownPw = v.substr(colon + 1);
            own = true;
        }
    }
    if (own) *p_Password = ownPw;
    else if (general) *p_Password = generalPw;
    return own || general;
}
