// Rebuilding a store's map: from the descriptions in its package
// directories, and from the older text map.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/file/FileNameC.h"
#include "common/file/PrefsC.h"
#include "lodlib/lod_DirEntries.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/lod_PkgXmlDocC.h"
#include "lodlib/lod_Text.h"
#include "lodlib/lod_XmlPkgC.h"
#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_DocumentI.h"

namespace {


bool endsWith(const std::string& name, const std::string& suffix) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The package name of a description file, empty when it gives none.
std::string descriptionName(osd_DocumentFactoryC& reader, const std::string& path) {
    osd_DocumentI* doc = reader.CreateDocumentFromFile(path.c_str(), nullptr);
    if (doc == nullptr) return std::string();
    const char* name = nullptr;
    const std::string result = doc->GetName(name) && name != nullptr ? name : "";
    reader.DestroyDocument(doc);
    return result;
}

const char* const c_SymbolKeys[] = {"PackageObjectId", "PolicyName", "PolicyGuid", "PolicyVersion",
                                    "PolicyType", "Exclusive", "Removable", "PolicyInstalled",
                                    "Install", "PolicyTargetType"};

}  // namespace

BooleanT lod_PkgCacheC::RecoverPackageCache() {
    const std::string root = CacheDirBytes();
    std::set<long> recorded;
    for (long number : RecordedNumbers()) recorded.insert(number);
    // Only the store's own package directories count: one level, no links.
    const std::vector<std::string> dirs = lod_Entries(root, [](const std::string& name, const struct stat& st) {
        return S_ISDIR(st.st_mode) && DirectoryNumber(lod_Text(name)) != 0;
    });
    osd_DocumentFactoryC reader;
    BooleanT added = 0;
    for (const std::string& dir : dirs) {
        if (recorded.count(DirectoryNumber(lod_Text(dir))) != 0) continue;
        const std::string pkgDir = root + "/" + dir;
        const std::vector<std::string> files =
            lod_Entries(pkgDir, [](const std::string& name, const struct stat& st) {
                return S_ISREG(st.st_mode) && endsWith(name, ".osd");
            });
        for (const std::string& file : files) {
            const std::string name = descriptionName(reader, pkgDir + "/" + file);
            if (name.empty()) continue;
            lod_XmlPkgC* record = new lod_XmlPkgC(nullptr, nullptr, 0);
            record->m_sName = lod_Text(name);
            record->m_sDirectory = lod_Text(dir);
            PrefsC symbols;
            const std::string symFile = pkgDir + "/pkg.sym";
            struct stat st;
            if (lstat(symFile.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                symbols.Load(symFile.c_str(), false, false)) {
                for (const char* key : c_SymbolKeys) {
                    char* value = symbols.GetAttr("Symbols", key, nullptr);
                    // Install and PolicyTargetType are no attributes of a record.
                    if (value != nullptr && strcmp(key, "Install") != 0 && strcmp(key, "PolicyTargetType") != 0) {
                        (void)record->setAttr(lod_Text(key), lod_Text(value));
                    }
                }
            }
            (void)m_pPkgXmlDoc->addChild(record);
            m_bModified = 1;
            added = 1;
            break;
        }
    }
    return added;
}

void lod_PkgCacheC::ConvertToXmlFormat(FileNameC* p_pOldMapFile) {
    std::ifstream in(lod_Utf8(p_pOldMapFile->getPath()), std::ios::binary);
    std::string line;
    std::set<long> numbers;
    while (std::getline(in, line)) {
        long number = 0;
        char* app = nullptr;
        char* cat = nullptr;
        char* date = nullptr;
        if (ValidateLine(line.c_str(), number, app, &cat, &date) && number > 0 && app != nullptr &&
            *app != '\0' && numbers.insert(number).second) {
            char dir[32];
            snprintf(dir, sizeof dir, "pkg%05ld", number);
            if (DirectoryNumber(lod_Text(dir)) == 0) {
                free(app);
                free(cat);
                free(date);
                continue;
            }
            lod_XmlPkgC* record = new lod_XmlPkgC(nullptr, nullptr, 0);
            record->m_sName = lod_Text(app);
            record->m_sDirectory = lod_Text(dir);
            if (cat != nullptr && !record->m_sName.equalCI(lod_Text(cat))) record->m_sCatalogName = lod_Text(cat);
            if (date != nullptr) record->m_sInstallDate = lod_Text(date);
            (void)m_pPkgXmlDoc->addChild(record);
        }
        free(app);
        free(cat);
        free(date);
    }
    // Package directories that the text map does not name come from their
    // descriptions; the text map itself stays.
    (void)RecoverPackageCache();
    m_bModified = 1;
}

// A line is a directory token of eight characters ("pkg" and a number),
// one space or tab, then name, catalogue name and install date-time split
// at tabs. A line without a separator in eighth place is a bare name with
// number 0. The texts handed out are malloc'ed; the caller frees them.
BooleanT lod_PkgCacheC::ValidateLine(const char* p_sLine, long& p_rnNum, char*& p_sAppName,
                                     char** p_psCatName, char** p_psDateTime) {
    p_rnNum = 0;
    p_sAppName = nullptr;
    if (p_sLine == nullptr) return 0;
    std::string rest = p_sLine;
    const size_t p = rest.find_first_of(" \t");
    long n = 0;
    if (p == 8) {
        const std::string token = rest.substr(0, 8);
        n = atol(token.c_str() + 3);
        if (token.compare(0, 3, "pkg") != 0 || n == 0) return 0;
        rest = rest.substr(9);
    }
    p_rnNum = n;
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t at = rest.find_first_of("\t\n", start);
        fields.push_back(rest.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    p_sAppName = strdup(fields[0].c_str());
    if (p_psCatName != nullptr && fields.size() > 1 && !fields[1].empty()) *p_psCatName = strdup(fields[1].c_str());
    if (p_psDateTime != nullptr && fields.size() > 2 && !fields[2].empty()) {
        *p_psDateTime = strdup(fields[2].c_str());
    }
    return 1;
}
