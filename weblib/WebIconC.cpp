/*
 * Builds icon lines from index text or from a header record; the text constructor checks the name
 * and tags once the base class has parsed them.
 */
#include "weblib/WebIconC.h"

#include "weblib/WebErrors.h"
#include "weblib/WebKeywords.h"
#include "weblib/WebText.h"

WebIconC::WebIconC(const char* p_sBuf, const WebAppC* p_pCache)
    : WebHdrC(p_sBuf), cache_p(p_pCache) {
    rec.typ = LINE_ICON;
    if (Name() == nullptr || *Name() == '\0') {
        WebReport(c_errWebNoName);
        return;
    }
    const WebTagListT& tags = Tags();
    for (int32_t i = 0; i < tags.num_elem; ++i) {
        const WebTagT& tag = tags.value[i];
        if (!webtext::IEqual(tag.tag, MRL_TAG_GROUP) && !webtext::IEqual(tag.tag, MRL_TAG_COMMAND))
            continue;
        // The first empty tag ends the check, so one line gives at most one report.
        if (tag.val == nullptr || *tag.val == '\0') {
            WebReport(c_errWebCannotRead, tag.tag, Name());
            return;
        }
    }
}

WebIconC::WebIconC(const WebHeaderT* p_pHdr) : WebHdrC(p_pHdr), cache_p(nullptr) {
    rec.typ = LINE_ICON;
}
