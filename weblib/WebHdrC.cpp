/*
 * Converts between the text "name: value; tag = value" and a name, a value and a tag list. Parsing
 * cuts the name at the first colon, derives the line type from it and lets WebFileTags split the
 * rest, whose fields are copied into the list through AddTag. The object owns these copies and
 * frees them in its destructor. Changing the value or tags leaves the line text as it was until
 * Calculate rebuilds it.
 */
#include "weblib/WebHdrC.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "common/cmnlib/assert.h"
#include "weblib/WebErrors.h"
#include "weblib/WebFileTags.h"
#include "weblib/WebKeywords.h"
#include "weblib/WebText.h"

namespace {

struct TypeByNameT {
    const char* m_name;
    WebLineTypeT m_type;
};

// Names are matched ignoring case; one that is not listed here keeps the LINE_HEADER type the
// constructors start with.
const TypeByNameT c_types[] = {
    {MRL_HDR_EXECUTE, LINE_EXECUTE},       {MRL_HDR_PREFERENCE, LINE_PREFERENCE},
    {MRL_HDR_GROUP, LINE_GROUP},           {MRL_HDR_ENVIRONMENT, LINE_ENVIRONMENT},
    {MRL_HDR_REGISTRY, LINE_REGISTRY},     {MRL_HDR_FONT, LINE_FONT},
    {MRL_HDR_APPDIR, LINE_APPDIR},         {MRL_HDR_INSTALLER, LINE_INSTALLER},
    {MRL_HDR_INST_EXECUTE, LINE_INST_EXECUTE}, {MRL_HDR_USER_DOMAIN, LINE_USER_DOMAIN},
    {MRL_HDR_DIRECTORY, LINE_DIRECTORY},   {MRL_HDR_SERVICE, LINE_SERVICE},
};

}  // namespace

WebHdrC::WebHdrC(const char* p_sBuf) : WebLineC(p_sBuf, LINE_HEADER), tags_allocated(0) {
    const char* line = rec.line;
    const char* colon = line != nullptr ? strchr(line, ':') : nullptr;
    if (colon == nullptr) return;
    rec.header.name = new char[colon - line + 1];
    memcpy(rec.header.name, line, colon - line);
    rec.header.name[colon - line] = '\0';
    AssignType();
    const char* rest = colon + 1;
    while (*rest != '\0' && webtext::IsBlank(*rest)) ++rest;
    // The tokenizer writes NULs into its text, so it works on a copy and the stored line stays
    // whole. The copy may go away afterwards because ReadTags duplicates what it keeps.
    std::string text(rest);
    ReadTags(&text[0]);
}

WebHdrC::WebHdrC(const char* p_sName, const char* p_sValue)
    : WebLineC(LINE_HEADER, nullptr), tags_allocated(0) {
    rec.header.name = webtext::Dup(p_sName);
    rec.header.value = webtext::Dup(p_sValue);
    AssignType();
}

WebHdrC::WebHdrC(const WebHeaderT* p_pHdr) : WebLineC(LINE_HEADER, nullptr), tags_allocated(0) {
    if (p_pHdr == nullptr) return;
    rec.header.name = webtext::Dup(p_pHdr->name);
    rec.header.value = webtext::Dup(p_pHdr->value);
    AssignType();
    CopyTags(p_pHdr->tags);
}

WebHdrC::~WebHdrC() {
    for (int32_t i = 0; i < rec.header.tags.num_elem; ++i) {
        delete[] rec.header.tags.value[i].tag;
        delete[] rec.header.tags.value[i].val;
    }
    delete[] rec.header.tags.value;
    delete[] rec.header.name;
    delete[] rec.header.value;
}

void WebHdrC::CopyTags(const WebTagListT& p_Tags) {
    // Going through AddTag merges names that differ only in case, the last value winning.
    for (int32_t i = 0; i < p_Tags.num_elem; ++i) AddTag(p_Tags.value[i].tag, p_Tags.value[i].val);
}

void WebHdrC::AssignType() {
    for (const TypeByNameT& t : c_types) {
        if (webtext::IEqual(rec.header.name, t.m_name)) {
            rec.typ = t.m_type;
            return;
        }
    }
}

void WebHdrC::SetValue(const char* p_sValue) { webtext::Assign(rec.header.value, p_sValue); }

BooleanT WebHdrC::Redundant() const { return FindTag(MRL_TAG_REDUNDANT) != nullptr; }

// The result points into the tag array, so it is valid only until AddTag grows the array or
// DeleteTag shifts it.
WebTagT* WebHdrC::FindTag(const char* p_sTag) const {
    for (int32_t i = 0; i < rec.header.tags.num_elem; ++i) {
        if (webtext::IEqual(rec.header.tags.value[i].tag, p_sTag)) return &rec.header.tags.value[i];
    }
    return nullptr;
}

const char* WebHdrC::GetTag(const char* p_sTag) const {
    const WebTagT* tag = FindTag(p_sTag);
    return tag != nullptr ? tag->val : nullptr;
}

void WebHdrC::AddTag(const char* p_sTag, const char* p_sValue) {
    if (p_sTag == nullptr) return;
    WebTagT* found = FindTag(p_sTag);
    if (found != nullptr) {
        // The name is replaced too, so the tag takes the spelling of the latest call.
        webtext::Assign(found->tag, p_sTag);
        webtext::Assign(found->val, p_sValue);
        return;
    }
    WebTagListT& tags = rec.header.tags;
    const size_t needed = static_cast<size_t>(tags.num_elem) + 1;
    if (needed > tags_allocated) {
        // Room grows by a fifth but by at least four spare places: the first tag allocates 5, the
        // sixth 10, and the 26th 31.
        const size_t grown = needed + needed / 5;
        const size_t capacity = grown > needed + 4 ? grown : needed + 4;
        WebTagT* array = new WebTagT[capacity];
        // Only the pointers move to the new array, so the old array is freed without its texts.
        for (int32_t i = 0; i < tags.num_elem; ++i) array[i] = tags.value[i];
        delete[] tags.value;
        tags.value = array;
        tags_allocated = capacity;
    }
    tags.value[tags.num_elem].tag = webtext::Dup(p_sTag);
    tags.value[tags.num_elem].val = webtext::Dup(p_sValue);
    ++tags.num_elem;
}

void WebHdrC::DeleteTag(const char* p_sTag) {
    WebTagListT& tags = rec.header.tags;
    for (int32_t i = 0; i < tags.num_elem; ++i) {
        if (!webtext::IEqual(tags.value[i].tag, p_sTag)) continue;
        delete[] tags.value[i].tag;
        delete[] tags.value[i].val;
        // Closing the gap keeps the order of the remaining tags, which is the order Calculate
        // writes them in.
        for (int32_t j = i + 1; j < tags.num_elem; ++j) tags.value[j - 1] = tags.value[j];
        --tags.num_elem;
        return;
    }
}

void WebHdrC::MergeTags(WebHdrC* p_pOther) {
    if (p_pOther == nullptr) return;
    const WebTagListT& other = p_pOther->rec.header.tags;
    for (int32_t i = 0; i < other.num_elem; ++i) {
        if (FindTag(other.value[i].tag) == nullptr) AddTag(other.value[i].tag, other.value[i].val);
    }
}

void WebHdrC::ReadTags(char* p_sText) {
    WebFileTags tokens(p_sText);
    const char* value = tokens.ReadValue();
    SetValue(value);
    // A null value puts the line in error, as Error() tells, and its tags are not read.
    if (value == nullptr) return;
    char* tagValue = nullptr;
    while (const char* tag = tokens.ReadTag(tagValue)) {
        // A field without a name ("; ;" or "; = x") carries no tag.
        if (*tag != '\0') AddTag(tag, tagValue);
    }
    ReadLength();
}

void WebHdrC::ReadLength() {
    const WebTagT* tag = FindTag(MRL_TAG_LENGTH);
    if (tag == nullptr) return;
    unsigned long long length = 0;
    // The INT64_MAX limit makes the cast to int64_t below lossless.
    if (tag->val == nullptr || *tag->val == '\0' ||
        !webtext::ReadUnsigned(tag->val, static_cast<unsigned long long>(INT64_MAX), length)) {
        // An absent, unreadable or oversized length leaves no data to skip.
        WebReport(c_errWebCannotRead, MRL_TAG_LENGTH, Name());
        entry_length = 0;
        return;
    }
    entry_length = static_cast<int64_t>(length);
}

void WebHdrC::Calculate() {
    const WebHeaderT& h = rec.header;
    if (h.name == nullptr) return;
    // An empty value is written as "" so that the line reads back with its
    // value instead of as a header in error.
    const bool emptyValue = h.value != nullptr && *h.value == '\0';
    // The length must count exactly what is appended below, or the assertion fails: 2 for ": ", 2
    // for each "; " and 3 for each " = ". When no field needs quoting, "File: a; x = 1" comes to
    // 4+2+1+2+1+3+1 = 14.
    size_t len = strlen(h.name) + 2 + (emptyValue ? 2 : webtext::FormLength(h.value));
    if (h.value != nullptr) {
        for (int32_t i = 0; i < h.tags.num_elem; ++i) {
            const WebTagT& t = h.tags.value[i];
            len += 2 + webtext::FormLength(t.tag);
            if (t.val != nullptr && *t.val != '\0') len += 3 + webtext::FormLength(t.val);
        }
    }
    std::string out;
    out.reserve(len);
    out += h.name;
    out += ": ";
    // With a null value only the name and ": " are written, and the tags are left out.
    if (h.value != nullptr) {
        if (emptyValue) {
            out += "\"\"";
        } else {
            webtext::AppendForm(out, h.value);
        }
        for (int32_t i = 0; i < h.tags.num_elem; ++i) {
            const WebTagT& t = h.tags.value[i];
            out += "; ";
            webtext::AppendForm(out, t.tag);
            // A tag with a null or empty value is written as its bare name, without " = ".
            if (t.val != nullptr && *t.val != '\0') {
                out += " = ";
                webtext::AppendForm(out, t.val);
            }
        }
    }
    const size_t cur = out.size();
    CMN_ASSERT_MSG(cur == len, "cur == len");
    SetLine(out.c_str());
}

void WebHdrC::RenameToNative(BooleanT p_bExpandVars) {
    if (rec.header.value == nullptr || *rec.header.value == '\0') return;
    // Passing 0 leaves backslashes in most tags alone; the value's own are turned below. An empty
    // value has already returned, so its tags stay unexpanded.
    if (p_bExpandVars) ExpandTags(0);
    std::string native(rec.header.value);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    if (!native.empty()) SetValue(native.c_str());
}
