/*
 * Reads the package index below the live directory and adds an element to the inventory's root for
 * each installed package whose description can be loaded. Track opens and locks the index and
 * feeds it to the parser in blocks; the parser reports opening tags to StartElement. The two share
 * m_InventoryRoot, which Track sets before parsing and clears afterwards. Texts from a package's
 * own description take precedence over those of the index.
 */
#include "tracker/trklib/TrkJavaSxpTrackerC.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/error/api/ResultCodes.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvPreferencesC.h"
#include "lodlib/lod_Messages.h"
#include "osdlib/osd_DocumentI.h"
#include "tracker/trklib/JexSXTInventoryI.h"
#include "tracker/trklib/TrkInventoryEntityC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// Copies by length, so a zero byte inside the text survives and IsSafeHref can find it. The
// borrowed UTF-8 pointer goes back only after the copy.
std::string bytesOf(const StringC& text) {
    const UTF8T* p = text.utf8();
    std::string out(reinterpret_cast<const char*>(p), text.utf8Bytes());
    text.utf8Release(p);
    return out;
}

// Puts exactly one slash between the parts if tail has none in front: "/a" and "/a/" with "b" both
// give "/a/b". An empty folder gives "/b", a path from the root, which is why Track tests for an
// empty live directory.
StringC join(const StringC& folder, const StringC& tail) {
    if (!folder.isEmpty() && folder[folder.length() - 1] == '/') return folder + tail;
    return folder + '/' + tail;
}

// Names are compared without case and the last match wins; an absent attribute gives an empty
// string.
StringC attribute(const char* name, StringC* names, StringC* values, int count) {
    StringC value;
    for (int i = 0; i < count; ++i) {
        if (names[i].equalCI(ascii(name))) value = values[i];
    }
    return value;
}

// The text a description gives for an item, or fallback.
StringC item(BooleanT (osd_DocumentI::*get)(const char*&) const, osd_DocumentI* doc,
             const StringC& fallback) {
    const char* text = nullptr;
    if ((doc->*get)(text) && text != nullptr) return StringC(text, StringC::CC_SYS8);
    return fallback;
}

// The modification time as local YYYYMMDDThhmmss; empty when not above 0.
StringC localModified(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || st.st_mtime <= 0) return StringC();
    IsoDateTimeC date;
    date.Set(st.st_mtime);
    date.SetTimezone(IsoTimeC::Local, 0);
    StringC text;
    return succeeded(date.toString(&text, false)) ? text : StringC();
}

}  // namespace

const StringC TrkJavaSxpTrackerC::c_sEvidence = ascii("Corvane");

// The directory is read once, here, so a later change of the preference does not reach this
// object. Without preferences from the caller, a temporary set supplies it.
TrkJavaSxpTrackerC::TrkJavaSxpTrackerC(EnvPreferencesC* preferences)
    : XmlParserC(StringC()), m_InventoryRoot(nullptr) {
    const StringC name = ascii("PkgLiveDirectory");
    if (preferences != nullptr) {
        m_LiveDirectory = preferences->GetValue(name, true);
    } else {
        EnvPreferencesC current;
        m_LiveDirectory = current.GetValue(name, true);
    }
}

TrkJavaSxpTrackerC::~TrkJavaSxpTrackerC() {}

// Looks at whole path components, with both slashes as separators. "a/../b" is split into "a" and
// "..", and is refused there; "a..b/c" passes, because neither component equals "..".
bool TrkJavaSxpTrackerC::IsSafeHref(const StringC& href) {
    const std::string text = bytesOf(href);
    if (text.empty() || text[0] == '/' || text.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

ErrorT TrkJavaSxpTrackerC::AddPackageProperty(JexSXTInventoryEntityI* parent, StringC name,
                                              StringC value) {
    (void)TrkTrackC::AddProperty(TrkInventoryEntityC::FromInterface(parent), name, value, StringC(),
                                 true);
    // The outcome of adding is dropped, so one property that is refused does not keep the package
    // out of the inventory.
    return 0;
}

JexResultT TrkJavaSxpTrackerC::Track(JexSXTInventoryI* inventory, JexSXTTrackerI*, JexSXContextI*) {
    const std::string index = bytesOf(join(m_LiveDirectory, ascii("index/machine/index.xml")));
    struct stat st;
    // No configured directory or no index means there are no packages to report, which is success
    // and not an error.
    if (m_LiveDirectory.isEmpty() || lstat(index.c_str(), &st) != 0) return 0;
    const JexResultT root = inventory->GetRootEntity(&m_InventoryRoot);
    if (failed(root)) return root;
    // A regular file, never through a link, never waited for: a writer's
    // lock makes the open fail.
    ErrorT result = 0;
    const int fd = open(index.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // The zeroed fields make the lock cover the whole file, and an open file description lock
    // requires l_pid to be 0.
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    // The type is checked again on the open descriptor, since the path may have changed after
    // lstat. The order matters: the later calls need a valid fd.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        result = c_errFailure;
    }
    bool first = true;
    while (result == 0) {
        char block[1024];
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0) {
            result = c_errFailure;
            break;
        }
        const char* start = block;
        ssize_t length = n;
        // A UTF-8 byte order mark is skipped at the start of the file only: a first read of 1024
        // bytes then passes on 1021.
        if (first && n > 2 && static_cast<unsigned char>(block[0]) == 0xEF &&
            static_cast<unsigned char>(block[1]) == 0xBB && static_cast<unsigned char>(block[2]) == 0xBF) {
            start += 3;
            length -= 3;
        }
        first = false;
        // Elements added before a failure stay in the inventory; only the result reports it.
        if (!Parse(start, static_cast<int>(length), 0)) result = c_errFailure;
        if (n == 0) break;
    }
    // A document cut short shows only at the end: that is a failure too.
    if (result == 0 && !Parse(nullptr, 0, 1)) result = c_errFailure;
    // Closing the descriptor also gives up the read lock.
    if (fd >= 0) close(fd);
    m_InventoryRoot->Release();
    m_InventoryRoot = nullptr;
    return toJexResult(result);
}

void TrkJavaSxpTrackerC::StartElement(StringC name, StringC* names, StringC* values, int count) {
    if (!name.equalCI(ascii("package")) || m_InventoryRoot == nullptr) return;
    const StringC href = attribute("href", names, values, count);
    StringC packageName = attribute("name", names, values, count);
    if (!attribute("installed", names, values, count).asBoolean() || !IsSafeHref(href)) return;
    const StringC objectId = attribute("objectID", names, values, count);
    const StringC policy = attribute("policyGUID", names, values, count);
    const std::string path = bytesOf(join(m_LiveDirectory, href));
    osd_DocumentI* doc = m_OsdDocFac.CreateDocumentFromFile(Sys8C(StringC(path.c_str(), StringC::CC_UTF8)), nullptr);
    lod_LogDescription(path.c_str(), &m_OsdDocFac, doc != nullptr);
    if (doc == nullptr) return;
    // The title must fall back to the index's name before the next line replaces it. With "foo" in
    // the index and a description that has only the name "bar", Name becomes "foo" and PackageName
    // "bar".
    const StringC display = item(&osd_DocumentI::GetTitle, doc, packageName);
    packageName = item(&osd_DocumentI::GetName, doc, packageName);
    const StringC version = item(&osd_DocumentI::GetVersion, doc, StringC());
    const StringC type = item(&osd_DocumentI::GetType, doc, StringC());
    TrkInventoryEntityC* root = TrkInventoryEntityC::FromInterface(m_InventoryRoot);
    TrkInventoryEntityC* element = nullptr;
    if (root->CreateEntity(c_PackageString, &element) == 0) {
        element->Add(c_NameString, display);
        element->Add(ascii("Version"), version);
        element->Add(c_EvidenceString, c_sEvidence);
        const StringC date = localModified(path);
        if (!date.isEmpty()) element->Add(ascii("InstallDate"), date);
        (void)AddPackageProperty(element, ascii("PackageName"), packageName);
        if (!type.isEmpty()) (void)AddPackageProperty(element, ascii("Type"), type);
        (void)AddPackageProperty(element, ascii("Access"), ascii("Public"));
        if (!objectId.isEmpty()) (void)AddPackageProperty(element, ascii("ObjectId"), objectId);
        if (!policy.isEmpty()) (void)AddPackageProperty(element, ascii("PolicyGuid"), policy);
        root->AddEntity(element, nullptr);
        // AddEntity took a reference of its own, so this gives up the one from CreateEntity; an
        // element that was refused is destroyed here.
        element->Release();
    }
    m_OsdDocFac.DestroyDocument(doc);
}
