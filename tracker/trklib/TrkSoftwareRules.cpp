// The include and exclude rules of the file scan: which directories are
// tracked and entered, whether a file is tracked and whether its bytes are
// embedded.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/file/FileInfoC.h"
#include "common/string/api/StringArrayC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkScanFileC.h"
#include "tracker/trklib/TrkSoftwareMessages.h"
#include "tracker/trklib/TrkTrackSoftwareC.h"

namespace {

// Decides by the configured lists what happens to a directory or a file. A question goes down to
// Search, which compares the candidate with the entries RuleList has read; for files the exclusion
// list is asked before the inclusion list. Between BeginRuleCache and EndRuleCache the preferences
// read are kept along with the last answers, outside that span they are read anew. With
// m_PlainRules set the work goes straight to the local helpers, otherwise through the separate
// Match, Find and Compare methods. Many shortcuts compare the address of a string's body instead
// of its characters.
typedef TrkPreferencesC P;

constexpr TrkResultE c_Track = JexSXTTrackerI::TRK_TRACK;
constexpr TrkResultE c_Ignore = JexSXTTrackerI::TRK_IGNORE;
// The rule has nothing to say, so the next one in line is asked.
constexpr TrkResultE c_NoResult = JexSXTTrackerI::TRK_NO_RESULT;

// Lengths above this are never embedded, whatever the limit says.
constexpr long long c_EmbedCeiling = 2147483647LL;

// The option's name read in place, without a copy: what Name() answers
// (the rules get plain options, their slots take them by value).
struct OptionNameT : env_EnvOptsC {
    // Naming the member through the derived struct is allowed even where m_Name is protected. The
    // reference lives only as long as the option itself.
    static const StringC& of(const env_EnvOptsC& option) { return option.*(&OptionNameT::m_Name); }
};

const StringC& keyOf(const env_EnvOptsC& option) { return OptionNameT::of(option); }

// An extension rule's entry as it is compared: without its leading dots.
StringC withoutLeadingDots(const StringC& entry) {
    size_t dots = 0;
    while (entry[static_cast<ssize_t>(dots)] == '.') ++dots;
    // Dots further in stay: "..tar.gz" has two leading dots and becomes "tar.gz".
    return dots == 0 ? entry : entry.substr(dots);
}

StringC number(long long value) {
    return StringC(std::to_string(value).c_str(), StringC::CC_ASCII);
}

}  // namespace

// Starts from an empty cache, so preferences changed since the last scan are read again. A change
// made while the cache is on goes unseen for any option already read.
void TrkTrackSoftwareC::BeginRuleCache() {
    tzset();  // the zone rules for the scan's local times
    EndRuleCache();
    // Set after EndRuleCache, which turns it off.
    m_RuleCacheOn = true;
}

void TrkTrackSoftwareC::EndRuleCache() {
    m_RuleCacheOn = false;
    // The body indexes hold pointers to values inside the maps cleared below, so neither may be
    // emptied without the other.
    m_ListBodies.clear();
    m_TextBodies.clear();
    m_FlagBodies.clear();
    m_RuleLists.clear();
    m_RuleTexts.clear();
    m_RuleFlags.clear();
    m_DatePatternKnown = false;
    m_DatePattern.clear();
    m_Dates.clear();
    m_FileLists = FILE_LISTS_UNKNOWN;
    for (ExtensionAnswerT& kept : m_ExtensionAnswers) kept = ExtensionAnswerT();
}

// Finds a kept value by the address of the name's body, without hashing or comparing text. Each
// slot remembers one position in m_All plus one, with 0 for none; when two bodies share a slot,
// the loop finds the right one and the slot then points at it. Null means only that this body is
// new, as the same text may be known under another body.
template <class T>
T* TrkTrackSoftwareC::FindByBody(BodiesT<T>& keys, const StringC& name) {
    const StringImplI* body = name.str.obj();
    const uintptr_t address = reinterpret_cast<uintptr_t>(body);
    // The low four bits are dropped, as they hardly differ between heap blocks. Address 0x12340
    // gives 0x1234 ^ 0x48 = 0x127C, taken modulo the number of slots.
    uint32_t& slot = keys.m_Slot[((address >> 4) ^ (address >> 10)) % BodiesT<T>::c_Slots];
    if (slot != 0 && keys.m_All[slot - 1].m_Name.str.obj() == body) return keys.m_All[slot - 1].m_Value;
    for (size_t i = 0; i < keys.m_All.size(); ++i) {
        if (keys.m_All[i].m_Name.str.obj() != body) continue;
        slot = static_cast<uint32_t>(i + 1);
        return keys.m_All[i].m_Value;
    }
    return nullptr;
}

// Gives the place where an option's value is kept and sets fill when the caller must read the
// preference into it. With the cache off, fill is set each time and the same place is overwritten,
// so a reference from an earlier call then shows the newer value.
template <class T>
T& TrkTrackSoftwareC::RuleSlot(std::unordered_map<StringC, T, NameHashT>& kept,
                               BodiesT<T>& bodies, const StringC& key, bool& fill) {
    fill = false;
    if (m_RuleCacheOn) {
        if (T* known = FindByBody(bodies, key)) return *known;
    }
    // A new body with a known text ends here: the value is reused without another read, and the
    // body is added to the index.
    auto found = kept.find(key);
    fill = found == kept.end() || !m_RuleCacheOn;
    T& slot = found != kept.end() ? found->second : kept[key];
    // The pointer stays good while the map grows, because an unordered_map never moves its
    // elements on a rehash. The stored key keeps the name's body alive, so its address cannot pass
    // to another string.
    if (m_RuleCacheOn) bodies.m_All.push_back({key, &slot});
    return slot;
}

const TrkTrackSoftwareC::RuleListT& TrkTrackSoftwareC::RuleList(const env_EnvOptsC& option) {
    bool fill = false;
    RuleListT& list = RuleSlot(m_RuleLists, m_ListBodies, keyOf(option), fill);
    if (!fill) return list;
    // Also forgets the search and parent answers remembered in the list, which belonged to the old
    // entries.
    list = RuleListT();
    list.m_Exists = m_Preferences.Exists(option) != 0;
    std::unique_ptr<StringArrayC> values(m_Preferences.GetMultiValue(option, 1));
    for (size_t i = 0; values && i < values->size(); ++i) {
        const StringC& value = (*values)[i];
        list.m_Entries.push_back(value);
        list.m_Lower.push_back(value.asLower());
        list.m_Names.emplace_back(value);
        // The four forms of an entry share one index, which the searches rely on: ".TXT" has the
        // lower form ".txt" and the bare form "txt".
        list.m_Bare.push_back(withoutLeadingDots(list.m_Lower.back()));
    }
    return list;
}

StringC TrkTrackSoftwareC::RuleText(const env_EnvOptsC& option) {
    bool fill = false;
    StringC& value = RuleSlot(m_RuleTexts, m_TextBodies, keyOf(option), fill);
    if (fill) value = m_Preferences.GetValue(option, 1);
    return value;
}

// With the cache on, byDefault counts only at the first read of an option; a later call with
// another default still gets the first answer.
BooleanT TrkTrackSoftwareC::RuleFlag(const env_EnvOptsC& option, BooleanT byDefault) {
    bool fill = false;
    bool& kept = RuleSlot(m_RuleFlags, m_FlagBodies, keyOf(option), fill);
    if (!fill) return kept;
    const BooleanT value = m_Preferences.GetBoolean(option, byDefault);
    kept = value != 0;
    return value;
}

const std::string& TrkTrackSoftwareC::DatePattern() {
    if (m_DatePatternKnown && m_RuleCacheOn) return m_DatePattern;
    const StringC format = RuleText(P::c_DateTimeFormat);
    const char* pattern = format.sys8();
    m_DatePattern = pattern;
    // Released only after the assignment above has copied the characters.
    format.sys8Release(pattern);
    // Stays false with the cache off, so the next call reads the format again.
    m_DatePatternKnown = m_RuleCacheOn;
    return m_DatePattern;
}

// ---- The texts of the file being handled ---------------------------------

bool TrkTrackSoftwareC::IsCurrentName(const FileNameC& name) const {
    // The address alone is not enough, since the same object may have been given another path
    // meanwhile; the body and the absolute flag catch that.
    return m_Texts.m_Name == &name && name.path.str.obj() == m_Texts.m_NameText.str.obj() &&
           (name.is_absolute != 0) == m_Texts.m_Absolute;
}

// Returns the text kept for the current file, or else builds it in made. The caller must keep made
// alive as long as it uses the reference.
const StringC& TrkTrackSoftwareC::PathOf(const FileNameC& name, StringC& made) const {
    if (IsCurrentName(name)) return *m_Texts.m_Path;
    made = name.getPath();
    return made;
}

const StringC& TrkTrackSoftwareC::BaseOf(const FileNameC& name, StringC& made) const {
    if (IsCurrentName(name)) return *m_Texts.m_Base;
    made = name.getBase(StringC());
    return made;
}

const StringC& TrkTrackSoftwareC::ExtensionOf(const StringC& path, StringC& made) {
    // Compares bodies, not characters: an equal path with a body of its own just has its extension
    // worked out again.
    if (m_Texts.m_Name != nullptr && path.str.obj() == m_Texts.m_Path->str.obj()) {
        return *m_Texts.m_Extension;
    }
    made = GetPlatformExtension(path);
    return made;
}

// Holds one text only, so the reference shows another text after a call with a different
// candidate. An equal text leaves m_Lower alone, body included, which is what lets PlainSearch
// recognise a repeated candidate by address.
const StringC& TrkTrackSoftwareC::Lowered(const StringC& candidate) {
    // Names of one kind repeat: an equal text gives the same form.
    if (candidate.str.obj() != m_LowerSource.str.obj() && !(candidate == m_LowerSource)) {
        m_Lower = candidate.asLower();
        m_LowerSource = candidate;
    }
    return m_Lower;
}

// ---- Comparisons and searches ------------------------------------------

BooleanT TrkTrackSoftwareC::CompareFile(StringC candidate, StringC entry) {
    return FileNameC::wildcardMatch(candidate, entry, 0);
}

BooleanT TrkTrackSoftwareC::CompareExtension(StringC candidate, StringC entry) {
    return FileNameC::wildcardMatch(candidate, withoutLeadingDots(entry), 0);
}

BooleanT TrkTrackSoftwareC::CompareDirectory(StringC candidate, StringC entry) {
    static const StringC backslash("\\", StringC::CC_ASCII);
    static const StringC slash("/", StringC::CC_ASCII);
    // Both sides get the same treatment, so an entry written with backslashes matches a path
    // written with slashes.
    const StringC left = GetPlatformPath(candidate, StringC()).transform(backslash, slash, 1);
    const StringC right = GetPlatformPath(entry, StringC()).transform(backslash, slash, 1);
    return FileNameC::wildcardMatch(left, right, 0);
}

BooleanT TrkTrackSoftwareC::CompareMD5(StringC candidate, StringC entry) {
    return candidate.equalCI(entry);
}

// The searches hand the comparisons lower-cased texts: each comparison
// ignores case, so the answer is the same and each entry is lowered once.
BooleanT TrkTrackSoftwareC::FindLowered(const env_EnvOptsC& list, const StringC& candidate,
                                        CompareT compare) {
    const RuleListT& rules = RuleList(list);
    if (rules.m_Lower.empty()) return 0;
    // A copy, unlike in PlainSearch: the comparison is called through a pointer and might lower
    // another text, which would replace m_Lower.
    const StringC lower = Lowered(candidate);
    for (const StringC& entry : rules.m_Lower) {
        if ((this->*compare)(lower, entry)) return 1;
    }
    return 0;
}

// Does the work of the four Find methods in one loop, without a call through a member pointer. The
// first matching entry ends it, and an empty list answers no before the candidate is even lowered.
BooleanT TrkTrackSoftwareC::PlainSearch(const env_EnvOptsC& list, const StringC& candidate,
                                        SearchE kind) {
    const RuleListT& rules = RuleList(list);
    if (rules.m_Lower.empty()) return 0;
    // A file or extension comparison depends on the two texts alone, and
    // an equal candidate keeps its lower-cased body.
    const bool remembered = m_RuleCacheOn && (kind == SEARCH_FILE || kind == SEARCH_EXTENSION);
    const StringC& lower = Lowered(candidate);  // nothing below lowers another text
    // m_SearchedFor holds on to the body, so an equal address means the same text. Two files in a
    // row with the same name are thus searched once per list.
    if (remembered && rules.m_Searched && rules.m_SearchedFor.str.obj() == lower.str.obj()) {
        return rules.m_Found;
    }
    bool found = false;
    for (size_t i = 0; i < rules.m_Lower.size() && !found; ++i) {
        const StringC& entry = rules.m_Lower[i];
        switch (kind) {
            case SEARCH_FILE:
                found = FileNameC::wildcardMatch(lower, entry, 0) != 0;
                break;
            case SEARCH_EXTENSION:
                found = FileNameC::wildcardMatch(lower, rules.m_Bare[i], 0) != 0;
                break;
            case SEARCH_DIRECTORY:
                found = TrkTrackSoftwareC::CompareDirectory(lower, entry) != 0;
                break;
            case SEARCH_MD5:
                found = lower.equalCI(entry) != 0;
                break;
        }
    }
    if (remembered) {
        rules.m_Searched = true;
        rules.m_SearchedFor = lower;
        rules.m_Found = found;
    }
    return found;
}

// Both ways must give the same answers, so a change to a Find or Compare method needs the matching
// change in PlainSearch.
BooleanT TrkTrackSoftwareC::Search(const env_EnvOptsC& list, const StringC& candidate, SearchE kind) {
    if (m_PlainRules) return PlainSearch(list, candidate, kind);
    switch (kind) {
        case SEARCH_FILE:
            return FindFile(list, candidate);
        case SEARCH_EXTENSION:
            return FindExtension(list, candidate);
        case SEARCH_DIRECTORY:
            return FindDirectory(list, candidate);
        case SEARCH_MD5:
            break;
    }
    return FindMD5(list, candidate);
}

BooleanT TrkTrackSoftwareC::FindDirectory(env_EnvOptsC list, StringC candidate) {
    return FindLowered(list, candidate, &TrkTrackSoftwareC::CompareDirectory);
}

BooleanT TrkTrackSoftwareC::FindMD5(env_EnvOptsC list, StringC candidate) {
    return FindLowered(list, candidate, &TrkTrackSoftwareC::CompareMD5);
}

BooleanT TrkTrackSoftwareC::FindFile(env_EnvOptsC list, StringC candidate) {
    return FindLowered(list, candidate, &TrkTrackSoftwareC::CompareFile);
}

BooleanT TrkTrackSoftwareC::FindExtension(env_EnvOptsC list, StringC candidate) {
    return FindLowered(list, candidate, &TrkTrackSoftwareC::CompareExtension);
}

// ---- Rules --------------------------------------------------------------

TrkResultE TrkTrackSoftwareC::FileRule(const StringC& name) {
    // With the lists kept, two empty ones answer nothing for every name.
    const bool kept = m_PlainRules && m_RuleCacheOn;
    // Worked out once per cache; EndRuleCache sets it back to unknown.
    if (kept && m_FileLists == FILE_LISTS_UNKNOWN) {
        const bool none = RuleList(P::c_ExcludeFile).m_Lower.empty() &&
                          RuleList(P::c_IncludeFile).m_Lower.empty();
        m_FileLists = none ? FILE_LISTS_EMPTY : FILE_LISTS_SOME;
    }
    if (kept && m_FileLists == FILE_LISTS_EMPTY) return c_NoResult;
    // Exclusion wins: a name that matches both lists is ignored.
    if (Search(P::c_ExcludeFile, name, SEARCH_FILE)) return c_Ignore;
    if (Search(P::c_IncludeFile, name, SEARCH_FILE)) return c_Track;
    return c_NoResult;
}

TrkResultE TrkTrackSoftwareC::ExtensionRule(const StringC& path, const env_EnvOptsC& include) {
    StringC made;
    const StringC& extension = ExtensionOf(path, made);
    // With the lists kept the answer depends on the extension's text alone:
    // the last one for each inclusion list is kept with the text's body.
    ExtensionAnswerT* kept = nullptr;
    const StringImplI* list = nullptr;
    if (m_PlainRules && m_RuleCacheOn) {
        list = keyOf(include).str.obj();
        const StringImplI* first = m_ExtensionAnswers[0].m_List;
        // The first inclusion list to come takes entry 0, any other takes entry 1. The test of
        // m_List below keeps an answer for one list from being given for another.
        kept = &m_ExtensionAnswers[first == list || first == nullptr ? 0 : 1];
        if (kept->m_List == list && kept->m_Extension.str.obj() == extension.str.obj()) {
            return kept->m_Answer;
        }
    }
    TrkResultE answer = c_NoResult;
    if (Search(P::c_ExcludeExtension, extension, SEARCH_EXTENSION)) {
        answer = c_Ignore;
    } else if (Search(include, extension, SEARCH_EXTENSION)) {
        answer = c_Track;
    }
    if (kept != nullptr) {
        kept->m_List = list;
        // Keeps the extension's body alive, so that the comparison by address above cannot meet a
        // reused address.
        kept->m_Extension = extension;
        kept->m_Answer = answer;
    }
    return answer;
}

TrkResultE TrkTrackSoftwareC::ExecutableRule(const StringC& name, FileInfoC* info) {
    // The flag is asked first, so nothing is examined when executables are not wanted. Without a
    // setting they are.
    if (RuleFlag(P::c_IncludeExecutables, 1) && IsExecutable(name, info)) return c_Track;
    return c_NoResult;
}

TrkResultE TrkTrackSoftwareC::MatchFile(StringC name) { return FileRule(name); }

TrkResultE TrkTrackSoftwareC::MatchFileExtension(StringC path) {
    return ExtensionRule(path, P::c_IncludeExtension);
}

TrkResultE TrkTrackSoftwareC::MatchEmbedFileExtension(StringC path) {
    return ExtensionRule(path, P::c_EmbedFileContentExtension);
}

// Digests the file only when one of the two lists exists, as that means reading its content.
// Otherwise digest is left as the caller passed it.
TrkResultE TrkTrackSoftwareC::MatchMD5(StringC path, StringC& digest) {
    if (!RuleList(P::c_IncludeMD5).m_Exists && !RuleList(P::c_ExcludeMD5).m_Exists) {
        return c_NoResult;
    }
    // Declared outside the call so that a scan object placed in it lives until the digest has been
    // taken.
    std::unique_ptr<TrkScanFileC> holder;
    digest = ScanFile(path, holder).digest();
    if (Search(P::c_ExcludeMD5, digest, SEARCH_MD5)) return c_Ignore;
    if (Search(P::c_IncludeMD5, digest, SEARCH_MD5)) return c_Track;
    return c_NoResult;
}

TrkResultE TrkTrackSoftwareC::MatchPermissionsMask(StringC, FileInfoC*) { return c_NoResult; }

TrkResultE TrkTrackSoftwareC::MatchIsExecutable(StringC name, FileInfoC* info) {
    return ExecutableRule(name, info);
}

// Asks the rules in a fixed order, and the first one with an answer decides: digest, permissions
// mask, name, extension, executable. A name in the inclusion list is therefore tracked even if its
// extension is excluded. When no rule answers, the caller gets TRK_NO_RESULT and must decide
// itself. Without generateMD5 the digest lists play no part.
TrkResultE TrkTrackSoftwareC::MatchFileAll(FileNameC& name, FileInfoC* info, BooleanT generateMD5,
                                           StringC& digest) {
    StringC madePath;
    StringC madeBase;
    const StringC& full = PathOf(name, madePath);
    const StringC& base = BaseOf(name, madeBase);
    TrkResultE result = c_NoResult;
    if (generateMD5) result = MatchMD5(full, digest);
    if (result == c_NoResult) result = MatchPermissionsMask(base, info);
    // Both branches must keep the same order, or the outcome would depend on m_PlainRules.
    if (m_PlainRules) {
        if (result == c_NoResult) result = FileRule(base);
        if (result == c_NoResult) result = ExtensionRule(full, P::c_IncludeExtension);
        if (result == c_NoResult) result = ExecutableRule(base, info);
        return result;
    }
    if (result == c_NoResult) result = MatchFile(base);
    if (result == c_NoResult) result = MatchFileExtension(full);
    if (result == c_NoResult) result = MatchIsExecutable(base, info);
    return result;
}

TrkResultE TrkTrackSoftwareC::MatchEmbedFileAll(FileNameC& name) {
    StringC made;
    const StringC& path = PathOf(name, made);
    const TrkResultE result = m_PlainRules ? ExtensionRule(path, P::c_EmbedFileContentExtension)
                                           : MatchEmbedFileExtension(path);
    // The size is asked only for a file that would be embedded, so others are neither opened for
    // it nor logged as too large.
    return result == c_Track ? MatchEmbedFileMaxSize(name) : result;
}

TrkResultE TrkTrackSoftwareC::MatchEmbedFileMaxSize(FileNameC& name) {
    StringC made;
    const StringC& path = PathOf(name, made);
    std::unique_ptr<TrkScanFileC> holder;
    const long long length = ScanFile(path, holder).size();
    const long long limit = RuleText(P::c_EmbedFileContentMaxSize).asLongLong(nullptr, 0);
    // The limit itself still passes: with a limit of 1000, a length of 1000 is embedded and 1001
    // is not. With a limit of 3000000000, a length of 2500000000 passes the second test but fails
    // at the ceiling. A negative length is refused and logged like one too large.
    if (length >= 0 && length <= limit && length <= c_EmbedCeiling) return c_Track;
    const StringC lengthText = number(length);
    const StringC limitText = number(limit);
    TrkLog(c_msgEmbedTooLarge, c_txtEmbedTooLarge, &path, &lengthText, &limitText);
    return c_Ignore;
}

// ---- Directories --------------------------------------------------------

TrkResultE TrkTrackSoftwareC::MatchDirectory(StringC path, FileInfoC*) {
    if (Search(P::c_IncludeDirectory, path, SEARCH_DIRECTORY) ||
        Search(P::c_EmbedFileContentDirectory, path, SEARCH_DIRECTORY)) {
        return c_Ignore;
    }
    if (Search(P::c_ExcludeDirectory, path, SEARCH_DIRECTORY) &&
        Search(P::c_ExcludeEmbedFileContentDirectory, path, SEARCH_DIRECTORY)) {
        return c_Ignore;
    }
    return c_Track;
}

BooleanT TrkTrackSoftwareC::IsChildOfDirectories(env_EnvOptsC list, StringC path) {
    return ChildOfDirectories(list, path);
}

// Tells whether path lies under a directory of the list, where the entry "\" covers every path.
// Two things are remembered: the parsed path, shared by all lists, and each list's own last
// answer. Files of one folder thus cost one parse and one walk per list.
BooleanT TrkTrackSoftwareC::ChildOfDirectories(const env_EnvOptsC& list, const StringC& path) {
    static const StringC everything("\\", StringC::CC_ASCII);
    const RuleListT& rules = RuleList(list);
    if (rules.m_Entries.empty()) return 0;
    // The files of one folder ask about the same parent in turn.
    const bool sameBody = path.str.obj() == m_LastParentText.str.obj();
    // An equal text under another body keeps the old m_LastParentText, so the answers stored with
    // that body still apply.
    if (!sameBody && !(m_LastParentText == path)) {
        m_LastParentText = path;
        m_LastParent = FileNameC(path);
    }
    // While the lists are kept, so is the list's last answer.
    if (m_RuleCacheOn && rules.m_Answered && rules.m_AnsweredFor.str.obj() == m_LastParentText.str.obj()) {
        return rules.m_Answer;
    }
    bool answer = false;
    for (size_t i = 0; i < rules.m_Entries.size() && !answer; ++i) {
        answer = rules.m_Entries[i] == everything || m_LastParent.isBaseDir(&rules.m_Names[i]);
    }
    rules.m_Answered = true;
    // Stores the kept text, not path, because the test above compares with the body of
    // m_LastParentText.
    rules.m_AnsweredFor = m_LastParentText;
    rules.m_Answer = answer;
    return answer;
}

BooleanT TrkTrackSoftwareC::IsInIncludeDirs(StringC& directory, FileInfoC&) {
    // Exclusion wins at any depth: with "/opt" excluded and "/opt/app" included, the directory
    // "/opt/app/bin" is still out.
    if (ChildOfDirectories(P::c_ExcludeDirectory, directory)) return 0;
    return ChildOfDirectories(P::c_IncludeDirectory, directory);
}

BooleanT TrkTrackSoftwareC::IsInEmbedDirs(StringC& directory, FileInfoC&) {
    // The embed lists stand apart from the tracking lists, but here too exclusion comes first.
    if (ChildOfDirectories(P::c_ExcludeEmbedFileContentDirectory, directory)) return 0;
    return ChildOfDirectories(P::c_EmbedFileContentDirectory, directory);
}

long long TrkTrackSoftwareC::EmbedLimit() {
    const long long limit = RuleText(P::c_EmbedFileContentMaxSize).asLongLong(nullptr, 0);
    // A configured 3000000000 comes back as 2147483647. A negative setting is passed on as it is,
    // and no length fits it.
    return limit < c_EmbedCeiling ? limit : c_EmbedCeiling;
}

BooleanT TrkTrackSoftwareC::IsSwidTagFile(StringC& extension) {
    return Search(P::c_SwidTagExtension, extension, SEARCH_EXTENSION);
}

// Adds the directories to track, then those named only for embedding. Embed entries are compared
// with the inclusion list alone, so a directory that stands twice in one list is added twice.
void TrkTrackSoftwareC::GetTrackedDirectories(StringArrayC& out) {
    // Copies, so that the loops do not depend on the kept lists, which a later RuleList call may
    // refill.
    const std::vector<StringC> include = RuleList(P::c_IncludeDirectory).m_Entries;
    const std::vector<StringC> embed = RuleList(P::c_EmbedFileContentDirectory).m_Entries;
    for (const StringC& entry : include) out.add(entry);
    for (const StringC& entry : embed) {
        bool listed = false;
        for (size_t i = 0; i < include.size() && !listed; ++i) {
            // The inclusion entry stands in the place of the rule, so its wildcards can cover an
            // embed directory.
            listed = CompareDirectory(entry, include[i]) != 0;
        }
        if (!listed) out.add(entry);
    }
}
