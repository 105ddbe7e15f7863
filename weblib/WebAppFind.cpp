// Finding the item of an index that corresponds to a line of another index.
#include <cstring>

#include "weblib/WebAppC.h"
#include "weblib/WebFileC.h"
#include "weblib/WebHdrC.h"
#include "weblib/WebKeywords.h"
#include "weblib/WebText.h"

namespace {

using webtext::OrEmpty;

// An absent tag is compared as an empty one, so a line without the tag matches a line that carries
// it with an empty value.
bool SameTags(const WebHdrC* p_a, const WebHdrC* p_b, std::initializer_list<const char*> p_Tags) {
    for (const char* tag : p_Tags) {
        if (!webtext::IEqual(OrEmpty(p_a->GetTag(tag)), OrEmpty(p_b->GetTag(tag)))) return false;
    }
    return true;
}

bool SameValue(const WebHdrC* p_a, const WebHdrC* p_b) {
    return webtext::IEqual(OrEmpty(p_a->Value()), OrEmpty(p_b->Value()));
}

// Tells which types may be cast to WebHdrC; FindItem depends on this before it dispatches.
bool IsHeaderForm(WebLineTypeT p_eType) {
    return p_eType != LINE_BLANK && p_eType != LINE_COMMENT && p_eType != LINE_CONDITIONAL;
}

}  // namespace

// The type is tested before the cast, so the matcher sees just lines of the wanted type. The first
// match in index order is returned, and the list keeps ownership. As a template defined in a
// source file, it can be used from this file alone unless it is instantiated explicitly.
template <class MatchT>
WebLineC* WebAppC::FindTyped(WebLineTypeT p_eType, MatchT p_fMatch) const {
    for (WebLineC* l = items_p; l != nullptr; l = l->Next()) {
        if (l->Type() == p_eType && p_fMatch(static_cast<const WebHdrC*>(l))) return l;
    }
    return nullptr;
}

// Names are compared with strcmp, so "A.dll" and "a.dll" are two files. A file without a name
// matches nothing, and AddFile would therefore add it.
WebFileC* WebAppC::FindFile(const WebFileC* p_pFile) const {
    if (p_pFile == nullptr || p_pFile->Name() == nullptr) return nullptr;
    for (WebFileC* f = FirstFile(); f != nullptr; f = f->NextFile()) {
        if (f->Name() != nullptr && strcmp(f->Name(), p_pFile->Name()) == 0) return f;
    }
    return nullptr;
}

// Root, key and name identify the entry. Lines that differ in other tags still correspond, which
// lets a caller find the old entry for a changed one.
WebLineC* WebAppC::FindRegistry(const WebHdrC* p_pLine) const {
    return FindTyped(LINE_REGISTRY, [&](const WebHdrC* h) {
        return SameTags(h, p_pLine, {MRL_TAG_ROOT, MRL_TAG_KEY, MRL_TAG_NAME});
    });
}

// Here the header value is part of the identity, in addition to the four tags.
WebLineC* WebAppC::FindPreference(const WebHdrC* p_pLine) const {
    return FindTyped(LINE_PREFERENCE, [&](const WebHdrC* h) {
        return SameValue(h, p_pLine) &&
               SameTags(h, p_pLine, {MRL_TAG_FILE, MRL_TAG_SECTION, MRL_TAG_KEY, MRL_TAG_VAR});
    });
}

WebLineC* WebAppC::FindInstaller(const WebHdrC* p_pLine) const {
    return FindTyped(LINE_INSTALLER, [&](const WebHdrC* h) { return SameValue(h, p_pLine); });
}

WebLineC* WebAppC::FindGroup(const WebHdrC* p_pLine) const {
    return FindTyped(LINE_GROUP, [&](const WebHdrC* h) {
        return SameValue(h, p_pLine) && SameTags(h, p_pLine, {MRL_TAG_GI_LOCATION});
    });
}

WebLineC* WebAppC::FindIcon(const WebHdrC* p_pLine) const {
    return FindTyped(LINE_ICON, [&](const WebHdrC* h) {
        return SameValue(h, p_pLine) && SameTags(h, p_pLine, {MRL_TAG_GROUP, MRL_TAG_GI_LOCATION});
    });
}

WebLineC* WebAppC::FindFont(const WebHdrC* p_pLine) const {
    return FindTyped(LINE_FONT, [&](const WebHdrC* h) {
        return SameTags(h, p_pLine, {MRL_TAG_NAME, MRL_TAG_TYPE});
    });
}

// The argument is ignored: the first line of this type corresponds to whatever line is asked
// about.
WebLineC* WebAppC::FindInstExecute(const WebHdrC*) const {
    return FindTyped(LINE_INST_EXECUTE, [](const WebHdrC*) { return true; });
}

// Finds the counterpart in this index of a line that usually comes from another one. Types with
// their own finder are dispatched to it, two types go on to the text comparison below, and the
// rest have no counterpart.
WebLineC* WebAppC::FindItem(WebLineC* p_pLine) const {
    if (p_pLine == nullptr || p_pLine->Line() == nullptr) return nullptr;
    const WebLineTypeT type = p_pLine->Type();
    if (!IsHeaderForm(type)) return nullptr;
    const WebHdrC* hdr = static_cast<const WebHdrC*>(p_pLine);
    switch (type) {
        case LINE_FILE: return FindFile(static_cast<const WebFileC*>(p_pLine));
        case LINE_REGISTRY: return FindRegistry(hdr);
        case LINE_PREFERENCE: return FindPreference(hdr);
        case LINE_INSTALLER: return FindInstaller(hdr);
        case LINE_GROUP: return FindGroup(hdr);
        case LINE_ICON: return FindIcon(hdr);
        case LINE_FONT: return FindFont(hdr);
        case LINE_INST_EXECUTE: return FindInstExecute(hdr);
        case LINE_HEADER:
        case LINE_SERVICE: break;
        default: return nullptr;
    }
    const char* text = p_pLine->Line();
    // The comparison stops at the first semicolon, so tags do not count. For "Name: abc; k=1" the
    // first 9 characters, "Name: abc", are compared.
    const char* semi = strchr(text, ';');
    const size_t n = semi != nullptr ? static_cast<size_t>(semi - text) : strlen(text);
    // Items of every type are searched here, ignoring case, and an item shorter than the compared
    // part is passed over.
    for (WebLineC* l = items_p; l != nullptr; l = l->Next()) {
        const char* own = l->Line();
        if (own == nullptr || strlen(own) < n) continue;
        if (strncasecmp(own, text, n) == 0) return l;
    }
    return nullptr;
}
