/*
 * Reads an index text stream into two linked lists, header lines in headers_p and items in
 * items_p, and edits those lists. ReadLine joins physical lines into one logical text, NewLine
 * turns it into a line object of the matching class, and AddHeader or AddLine links it in.
 * ReadHeaders has to run before ReadLines, because it consumes the stream up to the end of the
 * header block. Listed lines belong to the WebAppC object, whose destructor deletes them. The
 * application directory is expanded during parsing, while ExpandVars handles the remaining lines
 * afterwards.
 */
#include "weblib/WebAppC.h"

#include <cstring>
#include <string>

#include "common/cmnlib/CmnFile.h"
#include "common/cmnlib/TextLines.h"
#include "common/string/api/Sys8C.h"
#include "sxklib/sxk_VariableListC.h"
#include "weblib/WebErrors.h"
#include "weblib/WebFileC.h"
#include "weblib/WebHdrC.h"
#include "weblib/WebIconC.h"
#include "weblib/WebKeywords.h"
#include "weblib/WebText.h"

namespace {

// Header-block lines that belong to the items.
bool IsItemHeader(const char* p_sName) {
    // ReadHeaders links lines with these names into items_p although they stand in the header
    // block, so FindHeader, which walks headers_p, does not see them.
    for (const char* name :
         {MRL_HDR_EXECUTE, MRL_HDR_APPDIR, MRL_HDR_INSTALLER, MRL_HDR_INST_EXECUTE, MRL_HDR_REBOOT}) {
        if (webtext::IEqual(p_sName, name)) return true;
    }
    return false;
}

bool IsTrue(const char* p_s) {
    return webtext::IEqual(p_s, MRL_VAL_TRUE) || webtext::IEqual(p_s, "Yes");
}

}  // namespace

WebAppC::WebAppC(uint32_t p_nFlags)
    : flags(p_nFlags), cache_dir_p(nullptr), app_dir_p(nullptr), headers_p(nullptr),
      items_p(nullptr), m_ploVariables(new sxk_VariableListC()), OS_p(nullptr), GUI_p(nullptr),
      tail_item_p(nullptr) {
    // The bottom entry stands for "no #if is open". HandleDirective compares the top with it to
    // reject an #endif that has no #if.
    stack.Push(HASH_NULL);
}

// Frees both lists, so a line still linked here must not be deleted elsewhere. The successor is
// fetched before each delete because the link lies inside the deleted line. tail_item_p needs no
// delete of its own, as it points into items_p.
WebAppC::~WebAppC() {
    delete[] cache_dir_p;
    delete[] app_dir_p;
    for (WebLineC* l = headers_p; l != nullptr;) {
        WebLineC* next = l->Next();
        delete l;
        l = next;
    }
    for (WebLineC* l = items_p; l != nullptr;) {
        WebLineC* next = l->Next();
        delete l;
        l = next;
    }
    delete m_ploVariables;
    delete OS_p;
    delete GUI_p;
}

FILE* WebAppC::OpenIndex(const char* p_sBaseDir, const char* p_sAppName,
                         const char* p_sFileName) {
    const std::string appDir = webtext::JoinPath(p_sBaseDir, p_sAppName);
    webtext::Assign(cache_dir_p, p_sBaseDir != nullptr ? p_sBaseDir : "");
    webtext::Assign(app_dir_p, appDir.c_str());
    // The name "-" is passed on as it stands instead of being joined to the application directory.
    const std::string path = p_sFileName != nullptr && strcmp(p_sFileName, "-") == 0
                                 ? std::string("-")
                                 : webtext::JoinPath(app_dir_p, p_sFileName);
    FILE* fp = Fopen(path.c_str(), "rb");
    // Both directories are already set at this point, so after a failed open the object can still
    // be filled and is marked as changed.
    if (fp == nullptr) flags |= c_nChanged;
    return fp;
}

WebStatusT WebAppC::Load(const char* p_sBaseDir, const char* p_sAppName,
                         const char* p_sFileName) {
    FILE* fp = OpenIndex(p_sBaseDir, p_sAppName, p_sFileName);
    if (fp == nullptr) return STATUS_BAD_ARG;
    // The two readers share one stream position: ReadLines goes on where the header block ended.
    // An index without a single header is refused before its items are read.
    const WebStatusT status = ReadHeaders(fp) ? ReadLines(fp) : STATUS_BAD_ARG;
    // Standard input belongs to the process, so it stays open.
    if (fp != stdin) fclose(fp);
    return status;
}

// Builds one logical line from as many reads as it takes. The two physical lines "ab\" and "cd"
// come back as "abcd", without the backslash or the newlines. The caller frees the result with
// delete[].
char* WebAppC::ReadLine(FILE* p_fp) {
    static const int c_nBuffer = 8192;
    char buf[c_nBuffer];
    std::string line;
    bool any = false;
    for (;;) {
        if (Fgets(buf, c_nBuffer, p_fp) == nullptr) break;
        size_t n = strlen(buf);
        // A piece that starts with a zero byte has length 0. Leaving here keeps buf[n - 1] from
        // reading before the buffer.
        if (n == 0) break;
        any = true;
        bool more;
        if (buf[n - 1] == '\n') {
            buf[--n] = '\0';
            more = false;
        } else {
            // Without a newline, a full buffer of 8191 characters means that the line goes on in
            // the next read. A shorter piece is the last line of a stream that does not end in a
            // newline.
            more = n >= static_cast<size_t>(c_nBuffer - 1);
        }
        if (n > 0 && buf[n - 1] == '\\') {
            buf[--n] = '\0';
            more = true;
        }
        line.append(buf, n);
        if (!more) break;
    }
    // An empty line gives "" and the end of the stream gives null. Callers rely on the difference,
    // since null ends their loops.
    return any ? webtext::Dup(line.c_str()) : nullptr;
}

// Chooses the class by the first character, then by the header name. The result is owned by the
// caller until it is added to a list. Null means that the text did not parse, which ReadLines
// skips but ReadHeader takes as the end of the block.
WebLineC* WebAppC::NewLine(const char* p_sText) {
    if (p_sText == nullptr || *p_sText == '\0') return new WebLineC(p_sText, LINE_BLANK);
    if (*p_sText == '#') {
        const Sys8C os(GetOS());
        const Sys8C gui(GetGUI());
        return new WebCondC(p_sText, os.value() != nullptr ? os.value() : "",
                            gui.value() != nullptr ? gui.value() : "");
    }
    if (*p_sText == ';') return new WebLineC(p_sText, LINE_COMMENT);
    const char* colon = strchr(p_sText, ':');
    const std::string probeName =
        colon != nullptr ? std::string(p_sText, static_cast<size_t>(colon - p_sText)) : "";
    // This early look at the name decides just whether the first parse is muted. The class itself
    // is chosen below from the parsed header name.
    const bool isEntry = webtext::IEqual(probeName.c_str(), MRL_HDR_FILE) ||
                         webtext::IEqual(probeName.c_str(), MRL_HDR_FONT) ||
                         webtext::IEqual(probeName.c_str(), MRL_HDR_SA_FILE) ||
                         webtext::IEqual(probeName.c_str(), MRL_HDR_INST_FILE) ||
                         webtext::IEqual(probeName.c_str(), MRL_HDR_ICON);
    WebHdrC* hdr;
    if (isEntry) {
        // Parsed again as its own class, which reports what is wrong once.
        const WebMuteReportsC mute;
        hdr = new WebHdrC(p_sText);
    } else {
        hdr = new WebHdrC(p_sText);
    }
    // An unusable header is freed here, so callers get either a complete line or null.
    if (hdr->Empty() || hdr->Error()) {
        delete hdr;
        return nullptr;
    }
    const char* name = hdr->Name();
    WebFileC* file = nullptr;
    if (webtext::IEqual(name, MRL_HDR_FILE) || webtext::IEqual(name, MRL_HDR_FONT)) {
        file = new WebFileC(p_sText, this, nullptr);
    } else if (webtext::IEqual(name, MRL_HDR_SA_FILE)) {
        file = new WebSalesAgentFileC(p_sText, this, nullptr);
    } else if (webtext::IEqual(name, MRL_HDR_INST_FILE)) {
        file = new WebInstallFileC(p_sText, this, nullptr);
    } else if (webtext::IEqual(name, MRL_HDR_ICON)) {
        // The generic header has served its purpose once the name is known, because the specific
        // class parses the text again. The name must not be used after this delete.
        delete hdr;
        return new WebIconC(p_sText, nullptr);
    } else if (webtext::IEqual(name, MRL_HDR_APPDIR)) {
        const char* dir = hdr->GetTag(MRL_TAG_DIRECTORY);
        // The directory takes effect during parsing, and just in an included branch, for a line
        // whose value is MRL_VAL_SET and that carries the directory tag. Other app-dir lines are
        // returned unchanged.
        if (stack.Including() && webtext::IEqual(hdr->Value(), MRL_VAL_SET) &&
            hdr->FindTag(MRL_TAG_DIRECTORY) != nullptr) {
            // The references are dropped before ExpandPath runs; in the opposite order their
            // values would already be part of the path.
            const std::string safe = webtext::DropSecretReferences(dir, true);
            char* expanded = m_ploVariables->ExpandPath(safe.c_str(), 1, nullptr, 1);
            SetAppDir(expanded, hdr);
            delete[] expanded;
        }
        return hdr;
    } else {
        return hdr;
    }
    delete hdr;
    // The file classes report a failed parse through Invalid, so the object has to be built before
    // it can be rejected.
    if (file->Invalid()) {
        delete file;
        return nullptr;
    }
    return file;
}

// Returns the next header of the block, owned by the caller. A blank line, a line that does not
// parse and the end of the stream all give null, so the caller cannot tell them apart and ends the
// block in each case.
WebHdrC* WebAppC::ReadHeader(FILE* p_fp) {
    for (;;) {
        char* text = ReadLine(p_fp);
        if (text == nullptr) return nullptr;
        WebLineC* line = NewLine(text);
        delete[] text;
        if (line == nullptr) return nullptr;
        const WebLineTypeT type = line->Type();
        if (type == LINE_BLANK) {
            delete line;
            return nullptr;
        }
        // Directives are dropped here without being evaluated, and the condition stack is left
        // untouched.
        if (type == LINE_COMMENT || type == LINE_CONDITIONAL) {
            delete line;
            continue;
        }
        // The cast holds because blank lines, comments and conditionals, which are not headers,
        // were sorted out above.
        WebHdrC* hdr = static_cast<WebHdrC*>(line);
        if (hdr->Empty() || hdr->Error()) {
            delete hdr;
            return nullptr;
        }
        return hdr;
    }
}

// Reads the whole block first and evaluates the self-update and self-patch headers afterwards, so
// their order within the block does not matter. Returns 0 when no header was found.
BooleanT WebAppC::ReadHeaders(FILE* p_fp) {
    bool any = false;
    while (WebHdrC* hdr = ReadHeader(p_fp)) {
        any = true;
        if (IsItemHeader(hdr->Name())) {
            AddLine(hdr);
        } else {
            AddHeader(hdr);
        }
    }
    const char* comment = FindHeader(MRL_HDR_COMMENT);
    const char* title = FindHeader(MRL_HDR_TITLE);
    const char* selfUpdate = FindHeader(MRL_SELF_UPDATE);
    const char* selfPatch = FindHeader(MRL_SELF_PATCH);
    if (selfPatch != nullptr && IsTrue(selfPatch)) SetSelfPatch(1);
    // Self-update is switched on in two ways: by its own header with a true value, or by a comment
    // that starts with the marker together with the matching title. The comment alone is not
    // enough.
    const bool self = (selfUpdate != nullptr && IsTrue(selfUpdate)) ||
                      (comment != nullptr && title != nullptr &&
                       webtext::IStarts(comment, MRL_VAL_SELF_UPDATE) &&
                       webtext::IEqual(title, MRL_VAL_SELF_TITLE));
    if (self) {
        SetSelfUpdate(1);
        // The first application header gets its stripped name, and the search stops there. The
        // flag set above is not touched by this loop.
        for (WebLineC* l = headers_p; l != nullptr; l = l->Next()) {
            WebHdrC* h = static_cast<WebHdrC*>(l);
            if (!webtext::IEqual(h->Name(), MRL_HDR_APPLICATION)) continue;
            char* stripped = WebFileC::StripAppName(h->Value());
            h->SetValue(stripped);
            delete[] stripped;
            break;
        }
    }
    return any ? 1 : 0;
}

// Appends the remaining lines as items. Blank lines, comments and directives are kept too, and no
// branch is left out; NextMatchingLine is the reader that filters by condition.
WebStatusT WebAppC::ReadLines(FILE* p_fp) {
    if (p_fp == nullptr) return STATUS_BAD_ARG;
    while (char* text = ReadLine(p_fp)) {
        WebLineC* line = NewLine(text);
        delete[] text;
        if (line != nullptr) AddLine(line);
    }
    // ReadLine gives null both at the end and on a read error, so the stream is asked which one it
    // was.
    return ferror(p_fp) ? STATUS_BAD_DATA : STATUS_OK;
}

bool WebAppC::SkipData(FILE* p_fp, int64_t p_nLength) {
    if (p_nLength <= 0) return true;
    // Streams that cannot seek, such as pipes, fail here and are read through instead. For 20000
    // bytes the loop below takes 8192, 8192 and 3616.
    if (fseeko(p_fp, static_cast<off_t>(p_nLength), SEEK_CUR) == 0) {
        // A seek past the end succeeds: the end is found by the next read.
        return true;
    }
    char buf[8192];
    while (p_nLength > 0) {
        const size_t want = p_nLength < static_cast<int64_t>(sizeof buf)
                                ? static_cast<size_t>(p_nLength)
                                : sizeof buf;
        const size_t got = fread(buf, 1, want, p_fp);
        if (got == 0) return false;
        p_nLength -= static_cast<int64_t>(got);
    }
    return true;
}

// Reads a packed stream in which the data of an entry directly follows its line. File lines are
// kept, other lines are freed, but the data is skipped for both.
WebStatusT WebAppC::ReadFiles(FILE* p_fp) {
    if (p_fp == nullptr) return STATUS_BAD_ARG;
    while (char* text = ReadLine(p_fp)) {
        WebLineC* line = NewLine(text);
        delete[] text;
        if (line == nullptr) continue;
        // The length is taken now because the line may be deleted before the skip.
        const int64_t length = line->EntryLength();
        if (line->Type() == LINE_FILE) {
            // This has to come before SkipData, while the stream still stands at the first byte
            // after the line.
            static_cast<WebFileC*>(line)->GetPosition(p_fp);
            AddLine(line);
        } else {
            delete line;
        }
        if (!SkipData(p_fp, length)) break;
    }
    return ferror(p_fp) ? STATUS_BAD_DATA : STATUS_OK;
}

WebFileC* WebAppC::FirstFile() const {
    for (WebLineC* l = items_p; l != nullptr; l = l->Next()) {
        if (l->Type() == LINE_FILE) return static_cast<WebFileC*>(l);
    }
    return nullptr;
}

// Takes ownership and appends at the end. The link is cleared first, so a line that was chained
// elsewhere does not bring its old followers along.
void WebAppC::AddHeader(WebHdrC* p_pHdr) {
    if (p_pHdr == nullptr) return;
    p_pHdr->next_p = nullptr;
    if (headers_p == nullptr) {
        headers_p = p_pHdr;
        return;
    }
    WebLineC* last = headers_p;
    while (last->next_p != nullptr) last = last->next_p;
    last->next_p = p_pHdr;
}

void WebAppC::AddLine(WebLineC* p_pLine) {
    if (p_pLine == nullptr) return;
    p_pLine->next_p = nullptr;
    // tail_item_p saves walking the list on every append. When it is null, the end is searched
    // once from items_p; it stays null for an empty list, and the new line then becomes the head.
    if (tail_item_p == nullptr) {
        WebLineC* last = items_p;
        while (last != nullptr && last->next_p != nullptr) last = last->next_p;
        tail_item_p = last;
    }
    if (tail_item_p == nullptr) {
        items_p = p_pLine;
    } else {
        tail_item_p->next_p = p_pLine;
    }
    tail_item_p = p_pLine;
    if (p_pLine->Type() == LINE_FILE) static_cast<WebFileC*>(p_pLine)->SetCache(this);
}

// Takes ownership in both outcomes: a file whose name is already listed is deleted and 0 is
// returned, so the caller must not touch the pointer afterwards. The file must not be on the list
// already, or FindFile would match the line itself.
BooleanT WebAppC::AddFile(WebFileC* p_pFile) {
    if (p_pFile == nullptr) return 0;
    if (FindFile(p_pFile) != nullptr) {
        delete p_pFile;
        return 0;
    }
    flags |= c_nChanged;
    AddLine(p_pFile);
    return 1;
}

namespace {

// Unlinks p_pLine from the list at p_pHead; true when it was there.
bool Unlink(WebLineC*& p_pHead, WebLineC* p_pLine, WebLineC** p_ppBefore) {
    // Trails one node behind the loop. It is still null at the first node, where the head has to
    // move instead of a predecessor's link.
    WebLineC* before = nullptr;
    for (WebLineC* l = p_pHead; l != nullptr; before = l, l = l->next_p) {
        if (l != p_pLine) continue;
        if (before == nullptr) {
            p_pHead = l->next_p;
        } else {
            before->next_p = l->next_p;
        }
        l->next_p = nullptr;
        if (p_ppBefore != nullptr) *p_ppBefore = before;
        return true;
    }
    return false;
}

}  // namespace

// Unlinks the line without deleting it, so ownership passes back to the caller. When the last item
// goes, the tail moves to its predecessor; otherwise AddLine would append to a line outside the
// list.
void WebAppC::Remove(WebLineC* p_pLine) {
    if (p_pLine == nullptr) return;
    WebLineC* before = nullptr;
    if (Unlink(items_p, p_pLine, &before) && tail_item_p == p_pLine) tail_item_p = before;
}

void WebAppC::RemoveHeader(WebHdrC* p_pHdr) {
    if (p_pHdr == nullptr) return;
    // Unlink needs a reference to a WebLineC pointer, which headers_p is not. The local copy
    // carries a changed head back.
    WebLineC* head = headers_p;
    Unlink(head, p_pHdr, nullptr);
    headers_p = static_cast<WebHdrC*>(head);
}

void WebAppC::ChangedFile(WebFileC* p_pFile) {
    if (p_pFile != nullptr) flags |= c_nChanged;
}

// The first header of that name wins. The returned text belongs to the header line, and null means
// that there is no such header.
const char* WebAppC::FindHeader(const char* p_sName) const {
    for (WebLineC* l = headers_p; l != nullptr; l = l->Next()) {
        const WebHdrC* h = static_cast<const WebHdrC*>(l);
        if (webtext::IEqual(h->Name(), p_sName)) return h->Value();
    }
    return nullptr;
}

void WebAppC::SetBaseCacheDir(const char* p_sDir) { webtext::Assign(cache_dir_p, p_sDir); }

void WebAppC::SetSelfUpdate(BooleanT p_bOn) {
    flags = p_bOn ? (flags | c_nSelfUpdate) : (flags & ~c_nSelfUpdate);
}

void WebAppC::SetSelfPatch(BooleanT p_bOn) {
    flags = p_bOn ? (flags | c_nSelfPatch) : (flags & ~c_nSelfPatch);
}

// Keeps the variable list and the app-dir line in step. NewLine passes the line it is just
// building; with a null line, the header list is searched and a new header is added if a directory
// is given.
void WebAppC::SetAppDir(const char* p_sDir, WebHdrC* p_pHdr) {
    WebHdrC* line = p_pHdr;
    if (line == nullptr) {
        for (WebLineC* l = headers_p; l != nullptr && line == nullptr; l = l->Next()) {
            WebHdrC* h = static_cast<WebHdrC*>(l);
            if (webtext::IEqual(h->Name(), MRL_HDR_APPDIR)) line = h;
        }
    }
    if (line != nullptr) {
        line->SetValue(MRL_VAL_SET);
    } else if (p_sDir != nullptr) {
        line = new WebHdrC(MRL_HDR_APPDIR, MRL_VAL_SET);
        AddHeader(line);
    }
    m_ploVariables->SetAppDir(p_sDir);
    if (line == nullptr) return;
    line->AddTag(MRL_TAG_DIRECTORY, p_sDir);
    line->Calculate();
    // Marks the line as done, so that ExpandVars does not expand an already expanded directory a
    // second time when the line stands among the items.
    line->Expanded() = WebLineC::c_nExpanded;
}

void WebAppC::ExpandVars() {
    for (WebLineC* l = headers_p; l != nullptr; l = l->Next()) {
        WebHdrC* h = static_cast<WebHdrC*>(l);
        // App-dir headers get their directory through SetAppDir and are left alone here.
        if (h->Name() != nullptr && strcmp(h->Name(), MRL_HDR_APPDIR) == 0) continue;
        h->ExpandTags(0);
    }
    for (WebLineC* l = items_p; l != nullptr; l = l->Next()) {
        const WebLineTypeT type = l->Type();
        // These types are not headers, so the cast to WebHdrC below would be invalid for them.
        if (type == LINE_BLANK || type == LINE_COMMENT || type == LINE_CONDITIONAL) continue;
        if ((l->Expanded() & WebLineC::c_nExpanded) != 0) continue;
        static_cast<WebHdrC*>(l)->ExpandTags(0);
        // The file takes over its tags after they were expanded; the other way round it would see
        // the unexpanded text.
        if (type == LINE_FILE) static_cast<WebFileC*>(l)->IncorporateTags();
    }
}
