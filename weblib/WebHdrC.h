// A header-form line: a name, a value and a list of tags. The form of every
// header and of most body items of a contents index.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"
#include "weblib/WebLineC.h"

class WebHdrC : public WebLineC {
public:
    // Parses "name: value; tag = value; ...".
    explicit WebHdrC(const char* p_sBuf);
    // Copies of the name and value, no tags; type by name.
    WebHdrC(const char* p_sName, const char* p_sValue);
    // Copies of the name, value and every tag; type by name.
    explicit WebHdrC(const WebHeaderT* p_pHdr);
    ~WebHdrC() override;

    // Regenerates the line text from the name, value and tags.
    void Calculate() override;
    // Expands (when asked) and turns '\' of the value into '/'.
    virtual void RenameToNative(BooleanT p_bExpandVars);
    // Appends each tag of p_pOther whose name this line lacks.
    virtual void MergeTags(WebHdrC* p_pOther);

    const char* Name() const { return rec.header.name; }
    const char* Value() const { return rec.header.value; }
    const WebTagListT& Tags() const { return rec.header.tags; }
    void SetValue(const char* p_sValue);
    BooleanT Empty() const { return rec.header.name == nullptr; }
    BooleanT Error() const { return rec.header.name != nullptr && rec.header.value == nullptr; }
    BooleanT Redundant() const;

    // The first tag of that name ignoring case, or null; its value, or null.
    WebTagT* FindTag(const char* p_sTag) const;
    const char* GetTag(const char* p_sTag) const;
    // Replaces a tag of that name (ignoring case) in place, else appends.
    void AddTag(const char* p_sTag, const char* p_sValue);
    void DeleteTag(const char* p_sTag);

    // Reads the value and the tags from p_sText (tokenized in place).
    void ReadTags(char* p_sText);
    // The type from the name; an unknown name leaves it.
    void AssignType();

    // Expands the value and tags once (Expanded() gets 0x400).
    void ExpandTags(BooleanT p_bFlipSlashes);
    // The command split into arguments, each expanded and quoted as needed;
    // a new[] text. Null for null.
    static char* ExpandCommand(const char* p_sCommand, BooleanT p_bUseOldExpansion);

    size_t tags_allocated;

private:
    void CopyTags(const WebTagListT& p_Tags);
    void ReadLength();
    // The expansion of one tag's value by the tag and the line type.
    char* ExpandTag(const char* p_sTag, const char* p_sValue, bool p_bFlip) const;
};
