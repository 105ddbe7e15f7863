#include "tracker/trklib/TrkTrackSoftwareC.h"

#include <string.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Packaging/pkglib/PackageRegistryC.h"
#include "common/cmnlib/assert.h"
#include "common/comlib/JexTypes.h"
#include "common/error/api/Error.h"
#include "common/file/FileInfoC.h"
#include "common/file/FileListerC.h"
#include "common/file/FileServiceI.h"
#include "common/file/InputStreamC.h"
#include "common/netlib/Base64.h"
#include "common/string/api/UTF8C.h"
#include "common/tracing/api/TraceClassC.h"
#include "sxklib/sxk_FilePathTruncatorC.h"
#include "tracker/trklib/IBMTAGC.h"
#include "tracker/trklib/JexSXTInventoryI.h"
#include "tracker/trklib/SwidTagValidatorC.h"
#include "tracker/trklib/TrkInventoryEntityC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkProgressI.h"
#include "tracker/trklib/TrkScanFileC.h"
#include "tracker/trklib/TrkSoftwareMessages.h"
#include "tracker/trklib/TrkTrace.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

typedef TrkPreferencesC P;

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// One trace line with one text, formatted only when the class is on.
void trace(const char* format, const StringC& text) {
    if (!TrcTrackerSoftware()) return;
    const char* bytes = text.sys8();
    TrcTrackerSoftware(format, ArgListC(bytes));
    text.sys8Release(bytes);
}

// The instant in local time through the strftime pattern into out (8-bit
// system text); the zone rules are read once per scan (tzset at its
// start), not once per file. False when nothing could be formatted.
bool localTimeBytes(time_t when, const char* pattern, std::string& out) {
    tm local;
    out.clear();
    if (localtime_r(&when, &local) == nullptr) return false;
    char text[80];
    size_t n = strftime(text, sizeof text, pattern, &local);
    if (n > 0) {
        out.assign(text, n);
        return true;
    }
    for (size_t room = 320; room <= 4096; room *= 4) {
        out.resize(room);
        n = strftime(&out[0], room, pattern, &local);
        if (n > 0) {
            out.resize(n);
            return true;
        }
    }
    out.clear();
    return false;
}

// The bytes of the extension FileNameC(text).getExtension('.') gives: the
// text after the last '.' of the last component (trailing separators do
// not count); empty when there is none.
std::string_view extensionBytes(const char* text, size_t n) {
    size_t end = n;
    while (end > 0 && text[end - 1] == '/') --end;
    for (size_t at = end; at > 0 && text[at - 1] != '/'; --at) {
        if (text[at - 1] == '.') return std::string_view(text + at, end - at);
    }
    return std::string_view();
}

std::string_view bytesOf(const UTF8C& text) {
    return std::string_view(reinterpret_cast<const char*>(text.value()), text.bytes());
}

// getBase("") of a name whose path has these bytes: what follows the last
// separator.
StringC baseOf(std::string_view path) {
    const void* sep = ::memrchr(path.data(), '/', path.size());
    const size_t from = sep != nullptr ? static_cast<size_t>(static_cast<const char*>(sep) - path.data()) + 1 : 0;
    return StringC(path.data() + from, path.size() - from, StringC::CC_VALID_UTF8);
}

// Whether text is the full text of a name ("/" + path for an absolute one).
bool isFullText(const StringC& text, bool absolute, std::string_view path) {
    const UTF8C full(text);
    const std::string_view bytes = bytesOf(full);
    const size_t lead = absolute ? 1 : 0;
    return bytes.size() == path.size() + lead && (lead == 0 || bytes[0] == '/') &&
           bytes.substr(lead) == path;
}

bool isAscii(const std::string& s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Sets an attribute from 8-bit system text: ASCII goes into the element's
// storage as it stands, anything else through a decoded text.
void setSys8(TrkInventoryEntityC* e, const StringC& name, const std::string& text) {
    if (isAscii(text)) {
        (void)e->m_Attributes.SetBytes(name, text.data(), text.size());
    } else {
        (void)e->m_Attributes.Set(name, StringC(text.data(), text.size(), StringC::CC_SYS8));
    }
}

// The element's child called tag, with a reference, or null.
TrkInventoryEntityC* child(TrkInventoryEntityC* parent, const StringC& tag) {
    TrkInventoryEntityC* found = nullptr;
    return parent->FindEntity(tag, nullptr, &found) == 0 ? found : nullptr;
}

// The file being handled is reachable by the rules while this lives.
class CurrentFileT {
public:
    CurrentFileT(TrkScanFileC*& slot, TrkScanFileC& file) : m_Slot(slot) { m_Slot = &file; }
    ~CurrentFileT() { m_Slot = nullptr; }
    CurrentFileT(const CurrentFileT&) = delete;
    CurrentFileT& operator=(const CurrentFileT&) = delete;

private:
    TrkScanFileC*& m_Slot;
};

}  // namespace

// The texts of the file being handled are offered to the rules while this
// lives.
class TrkTrackSoftwareC::CurrentTextsT {
public:
    // formed: full was made from the name's own bytes.
    CurrentTextsT(FileTextsT& slot, const FileNameC& name, std::string_view path,
                  const StringC& full, const StringC& base, const StringC& extension, bool formed)
        : m_Slot(slot) {
        // Offered only when full is the name's own text (it is for the
        // walk's names): then its extension is the one of the same text.
        if (!formed && !isFullText(full, name.is_absolute != 0, path)) return;
        m_Slot.m_Name = &name;
        m_Slot.m_NameText = name.path;
        m_Slot.m_Absolute = name.is_absolute != 0;
        m_Slot.m_Path = &full;
        m_Slot.m_Base = &base;
        m_Slot.m_Extension = &extension;
    }
    ~CurrentTextsT() {
        m_Slot.m_Name = nullptr;
        m_Slot.m_Path = m_Slot.m_Base = m_Slot.m_Extension = nullptr;
    }
    CurrentTextsT(const CurrentTextsT&) = delete;
    CurrentTextsT& operator=(const CurrentTextsT&) = delete;

private:
    FileTextsT& m_Slot;
};

const StringC TrkTrackSoftwareC::c_ContentString = ascii("Content");
const StringC TrkTrackSoftwareC::c_InstanceString = ascii("Instance");
const StringC TrkTrackSoftwareC::c_DateTimeString = ascii("DateTime");
const StringC TrkTrackSoftwareC::c_MD5String = ascii("MD5");
const StringC TrkTrackSoftwareC::c_SizeString = ascii("Size");
const StringC TrkTrackSoftwareC::c_NoMD5String = ascii("NO_MD5");

sxk_FilePathTruncatorC& TrkTrackSoftwareC::PathTruncator() {
    return *sxk_FilePathTruncatorC::getInstance();
}

TrkTrackSoftwareC::TrkTrackSoftwareC(TrkProgressI* progress)
    : m_Inventory(nullptr),
      m_CurrentTracker(nullptr),
      m_COMPreferences(nullptr),
      m_Progress(progress),
      m_RuleCacheOn(false),
      m_DatePatternKnown(false),
      m_File(nullptr) {}

TrkTrackSoftwareC::~TrkTrackSoftwareC() {}

TrkScanFileC& TrkTrackSoftwareC::ScanFile(const StringC& path,
                                          std::unique_ptr<TrkScanFileC>& holder) {
    if (m_File != nullptr && m_File->path() == path) return *m_File;
    holder.reset(new TrkScanFileC(path, nullptr));
    return *holder;
}

namespace {

// A folder the walk could not open (or open again) is named with the
// system's reason: what lies below it is missing from the inventory.
void LogUnreadable(const FileListerC& walker) {
    const FileNameC* folder = walker.failedFolder();
    if (folder == nullptr) return;
    const StringC path = folder->getPath();
    const std::string reason = ::strerror(static_cast<int>(walker.err_code & 0xFFFF));
    TrkLog(c_msgUnreadableDirectory, c_txtUnreadableDirectory, &path, reason.c_str());
}

}  // namespace

JexResultT TrkTrackSoftwareC::TrackDirectory(StringC directory) {
    trace("Directory included: %s\n", directory);
    if (Search(P::c_ExcludeDirectory, directory, SEARCH_DIRECTORY) &&
        Search(P::c_ExcludeEmbedFileContentDirectory, directory, SEARCH_DIRECTORY)) {
        trace("Directory pruned: %s\n", directory);
        return 0;
    }
    TrkLog(c_msgScanningDirectory, c_txtScanningDirectory, &directory);
    const FileNameC root(directory);
    if (!FileService()->isDirectory(&root)) return 0;

    const BooleanT generateMD5 = m_Preferences.GetBoolean(P::c_GenerateMD5, 0);
    const BooleanT recurse = m_Preferences.GetBoolean(P::c_Recurse, 1);
    FileListerI* lister = FileService()->getLister(&root, recurse ? c_listRecursive : 0);
    if (lister == nullptr) return 0;
    // The built-in walker tells each entry's own bytes, which the file's
    // reads go through.
    FileListerC* walker = dynamic_cast<FileListerC*>(lister);
    // The inventory's root receives the files of the whole walk.
    JexSXTInventoryEntityI* rootI = nullptr;
    if (m_Inventory == nullptr || m_Inventory->GetRootEntity(&rootI) != 0) rootI = nullptr;
    const std::unique_ptr<JexSXTInventoryEntityI, void (*)(JexSXTInventoryEntityI*)> rootHeld(
        rootI, [](JexSXTInventoryEntityI* held) { held->Release(); });
    // Only a root made here takes Content elements.
    TrkInventoryEntityC* inventoryRoot =
        rootI != nullptr ? TrkInventoryEntityC::FromInterface(rootI) : nullptr;
    OutputProgressText(directory);
    for (;;) {
        if (m_Progress != nullptr) {
            m_Progress->FlushMessageQueue();
            if (m_Progress->IsCancelled()) {
                const ErrorT cancelled = Error(c_msgCancelled, c_txtCancelled);
                (void)lister->cancel();
                return toJexResult(static_cast<U32BitT>(cancelled));
            }
        }
        FileNameC* file = nullptr;
        FileInfoC* status = nullptr;
        if (lister->getNext(file, status) != 0) break;
        std::unique_ptr<FileNameC> name(file);
        std::unique_ptr<FileInfoC> info(status);
        if (!name || !info) {
            if (!name && walker != nullptr) LogUnreadable(*walker);
            lister->clearError();
            continue;
        }
        if (info->isDirectory()) {
            if (!recurse) continue;
            const StringC path = name->getPath();
            if (MatchDirectory(path, info.get()) != JexSXTTrackerI::TRK_TRACK) {
                (void)lister->ascend();
                trace("Directory pruned: %s\n", path);
            } else {
                OutputProgressText(path);
                trace("Directory tracked: %s\n", path);
            }
            continue;
        }
        if (info->isFile()) {
            const EntryT entry = {walker != nullptr ? walker->entryFolder() : -1,
                                  walker != nullptr ? walker->entryName() : nullptr};
            TrackFile(*name, *info, entry, generateMD5, inventoryRoot);
        }
    }
    return 0;
}

StringC TrkTrackSoftwareC::ParentOf(const FileNameC& name, std::string_view path) {
    const void* sep = ::memrchr(path.data(), '/', path.size());
    // The bytes ahead of the last separator.
    const size_t before = sep != nullptr ? static_cast<size_t>(static_cast<const char*>(sep) - path.data()) : 0;
    const size_t lead = name.is_absolute ? 1 : 0;
    const std::string_view last(m_FolderBytes);
    if (last.size() == lead + before && (lead == 0 || last[0] == '/') &&
        last.substr(lead) == path.substr(0, before)) {
        return m_FolderText;
    }
    m_FolderBytes.assign(lead, '/');
    m_FolderBytes.append(path.data(), before);
    m_FolderText = StringC(m_FolderBytes.data(), m_FolderBytes.size(), StringC::CC_VALID_UTF8);
    return m_FolderText;
}

bool TrkTrackSoftwareC::UnixFullPath(const FileNameC& name, std::string_view path, StringC& full,
                                     StringC& extension) {
    if (!m_UnixPaths || !name.is_absolute || path.empty() || path.front() == '/' ||
        path.back() == '/') {
        return false;
    }
    // The folder "/" + the bytes ahead of the last separator ends in '/'
    // only when it is the root; then the join adds none either.
    const size_t sep = path.rfind('/');
    if (sep != std::string_view::npos && sep > 0 && path[sep - 1] == '/') return false;
    m_FullBytes.assign(1, '/');
    m_FullBytes.append(path.data(), path.size());
    full = StringC(m_FullBytes.data(), m_FullBytes.size(), StringC::CC_VALID_UTF8);
    const std::string_view dotted = extensionBytes(m_FullBytes.data(), m_FullBytes.size());
    const bool hasDot = dotted.data() != nullptr;
    // Files of one kind follow each other: the same extension is the same
    // text, found again by its body further on.
    if (!m_ExtensionKnown || hasDot != m_ExtensionDotted || dotted != m_ExtensionBytes) {
        m_Extension = hasDot ? StringC(dotted.data(), dotted.size(), StringC::CC_VALID_UTF8) : StringC();
        m_ExtensionBytes.assign(dotted.data(), dotted.size());
        m_ExtensionDotted = hasDot;
        m_ExtensionKnown = true;
    }
    extension = m_Extension;
    return true;
}

IBMTAGC* TrkTrackSoftwareC::TagKindOf(const StringC& path) {
    // The current file's extension is this one with Unix paths.
    const StringC* current = m_UnixPaths && m_Texts.m_Name != nullptr &&
                                     path.str.obj() == m_Texts.m_Path->str.obj()
                                 ? m_Texts.m_Extension
                                 : nullptr;
    if (current != nullptr && m_NoTagTextKnown && current->str.obj() == m_NoTagText.str.obj()) {
        return nullptr;
    }
    const UTF8C bytes(path);
    const std::string_view extension =
        extensionBytes(reinterpret_cast<const char*>(bytes.value()), bytes.bytes());
    if (m_NoTagKnown && extension == m_NoTagExtension) return nullptr;
    IBMTAGC* tag =
        IBMTAGC::ForExtension(StringC(extension.data(), extension.size(), StringC::CC_VALID_UTF8));
    if (tag == nullptr) {
        m_NoTagExtension.assign(extension.data(), extension.size());
        m_NoTagKnown = true;
        m_NoTagTextKnown = current != nullptr;
        if (current != nullptr) m_NoTagText = *current;
    }
    return tag;
}

void TrkTrackSoftwareC::TrackFile(FileNameC& name, FileInfoC& info, const EntryT& entry,
                                  BooleanT generateMD5, TrkInventoryEntityC* root) {
    const UTF8C pathBytes(name.path);
    StringC parent = ParentOf(name, bytesOf(pathBytes));
    const StringC base = baseOf(bytesOf(pathBytes));
    StringC full;
    StringC extension;
    const bool formed = UnixFullPath(name, bytesOf(pathBytes), full, extension);
    if (!formed) {
        full = GetPlatformPath(parent, base);
        extension = GetPlatformExtension(full);
    }
    StringC digest = c_NoMD5String;

    if (PackageRegistryC::Current().registerFilePath(name, 0)) {
        TrkLog(c_msgPossibleRegistry, c_txtPossibleRegistry, &full);
    }
    if (root == nullptr) return;
    TrkInventoryEntityC* content = nullptr;
    TrkInventoryEntityC* instance = nullptr;
    if (root->CreateEntity(c_ContentString, &content) != 0 ||
        root->CreateEntity(c_InstanceString, &instance) != 0) {
        if (content != nullptr) content->Release();
        return;
    }
    // A path formed here is the bytes it was made from.
    if (formed) {
        (void)instance->m_Attributes.SetBytes(c_PathString, m_FullBytes.data(), m_FullBytes.size());
    } else {
        (void)instance->m_Attributes.Set(c_PathString, full);
    }
    (void)content->AddEntity(instance, nullptr);
    // The content holds the instance; only a tracker that saw the content
    // may have changed its children, then it is looked for again.
    instance->Release();

    TrkScanFileC file(full, &info, entry.m_Folder, entry.m_Name);
    const CurrentFileT current(m_File, file);
    const CurrentTextsT texts(m_Texts, name, bytesOf(pathBytes), full, base, extension, formed);
    TrkResultE track = JexSXTTrackerI::TRK_NO_RESULT;
    if (m_CurrentTracker != nullptr) {
        (void)m_CurrentTracker->TrackContent(content, m_COMPreferences, &track);
    }
    if (track == JexSXTTrackerI::TRK_NO_RESULT) track = MatchFileAll(name, &info, generateMD5, digest);
    if (track == JexSXTTrackerI::TRK_TRACK && !IsInIncludeDirs(parent, info)) {
        track = JexSXTTrackerI::TRK_IGNORE;
    }
    TrkResultE embed = MatchEmbedFileAll(name);
    if (embed == JexSXTTrackerI::TRK_TRACK && !IsInEmbedDirs(parent, info)) {
        embed = JexSXTTrackerI::TRK_IGNORE;
    }
    if (track == JexSXTTrackerI::TRK_TRACK || embed == JexSXTTrackerI::TRK_TRACK) {
        const BooleanT swid = IsSwidTagFile(extension);
        const bool embedding = embed == JexSXTTrackerI::TRK_TRACK;
        FillContent(content, m_CurrentTracker == nullptr ? instance : nullptr, file, digest,
                    generateMD5, swid, embedding);
        if (RuleFlag(P::c_VersionInfo, 1) &&
            !AddVersionInformationFromIBMTags(content, full)) {
            AddVersionInformation(content, full);
        }
        if (embedding) {
            std::string header;
            SwidTagValidatorC validator;
            if (!swid || (file.head(SwidTagValidatorC::c_HeaderBytes, header) &&
                          validator.ParseHeader(header.data(), header.size()))) {
                EmbedContent(full, content);
            } else {
                TrkLog(c_msgInvalidSwidTag, c_txtInvalidSwidTag, &full);
            }
        }
        (void)root->AddEntity(content, nullptr);
    }
    content->Release();
}

const std::string& TrkTrackSoftwareC::DateTimeText(time_t when) {
    if (!m_RuleCacheOn) {
        (void)localTimeBytes(when, DatePattern().c_str(), m_DateScratch);
        return m_DateScratch;
    }
    // Files written together share their times: a time's text is made once
    // (the set is bounded; a full one starts again).
    auto found = m_Dates.find(when);
    if (found != m_Dates.end()) return found->second;
    if (m_Dates.size() >= c_KeptDates) m_Dates.clear();
    std::string& text = m_Dates[when];
    (void)localTimeBytes(when, DatePattern().c_str(), text);
    return text;
}

void TrkTrackSoftwareC::FillContent(TrkInventoryEntityC* content, TrkInventoryEntityC* instance,
                                    TrkScanFileC& file, StringC& digest, BooleanT generateMD5,
                                    BooleanT swid, BooleanT embed) {
    if (digest == c_NoMD5String && (generateMD5 || swid)) {
        // A file that is also embedded is read once for both.
        digest = file.digest(embed ? EmbedLimit() : -1);
    }
    // Formatted straight into the elements' storage.
    const std::string& dateTime = DateTimeText(file.modified());
    char size[24];
    const std::to_chars_result sized =
        std::to_chars(size, size + sizeof size, static_cast<long long>(file.size()));

    if (instance != nullptr) {
        setSys8(instance, c_DateTimeString, dateTime);
    } else if ((instance = child(content, c_InstanceString)) != nullptr) {
        setSys8(instance, c_DateTimeString, dateTime);
        instance->Release();
    }
    if (digest.str.obj() == c_NoMD5String.str.obj()) {
        static const std::string s_NoMD5(reinterpret_cast<const char*>(c_NoMD5String.utf8()),
                                         c_NoMD5String.utf8Bytes());
        (void)content->m_Attributes.SetBytes(c_MD5String, s_NoMD5.data(), s_NoMD5.size());
    } else {
        (void)content->m_Attributes.Set(c_MD5String, digest);
    }
    (void)content->m_Attributes.SetBytes(c_SizeString, size, static_cast<size_t>(sized.ptr - size));

    if (!TrcTrackerSoftware()) return;
    trace("File tracked: %s\n", file.path());
    if (generateMD5) trace("File MD5 tracked: %s\n", digest);
    trace("File date and time tracked: %s\n", StringC(dateTime.data(), dateTime.size(), StringC::CC_SYS8));
    trace("File size tracked: %s bytes\n", StringC(size, static_cast<size_t>(sized.ptr - size), StringC::CC_ASCII));
}

BooleanT TrkTrackSoftwareC::AddVersionInformationFromIBMTags(TrkInventoryEntityC* content,
                                                             StringC path) {
    std::unique_ptr<IBMTAGC> tag(TagKindOf(path));
    if (!tag) return 0;
    std::unique_ptr<TrkScanFileC> holder;
    std::unique_ptr<InputStreamC> stream = ScanFile(path, holder).stream();
    if (!stream || tag->ParseTAGStream(*stream) != 0) return 0;
    if (tag->GetProductName().isEmpty() || tag->GetProductVersion().isEmpty()) return 0;
    (void)AddProperty(content, ascii("FileDescription"), tag->GetProductName(), StringC(), 0);
    (void)AddProperty(content, ascii("FileVersion"), tag->GetProductVersion(), StringC(), 0);
    return 1;
}

void TrkTrackSoftwareC::EmbedContent(StringC path, TrkInventoryEntityC* content) {
    if (content == nullptr) {
        CMN_ASSERT_MSG(false, "p_Content");
        return;
    }
    std::unique_ptr<TrkScanFileC> holder;
    TrkScanFileC& file = ScanFile(path, holder);
    const long long limit = EmbedLimit();
    const std::string* bytes = nullptr;
    const TrkScanFileC::BytesE state = file.bytes(limit, bytes);
    if (state == TrkScanFileC::BYTES_TOO_LARGE) {
        // The file grew past the limit after the decision.
        const StringC lengthText = ascii(std::to_string(static_cast<long long>(file.size())).c_str());
        const StringC limitText = ascii(std::to_string(limit).c_str());
        TrkLog(c_msgEmbedTooLarge, c_txtEmbedTooLarge, &path, &lengthText, &limitText);
        return;
    }
    if (state != TrkScanFileC::BYTES_OK) {
        TrkLog(c_msgEmbedFailed, c_txtEmbedFailed, &path);
        return;
    }
    char* encoded = Base64::Encode(bytes->data(), static_cast<int>(bytes->size()));
    TrkInventoryEntityC* value = nullptr;
    if (content->CreateEntity(c_ValueString, &value) == 0) {
        (void)value->addText(ascii(encoded));
        (void)content->AddEntity(value, nullptr);
        value->Release();
    }
    delete[] encoded;
}
