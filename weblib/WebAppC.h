// A contents index file ("contents.sxc"): the header block and the items of
// one application of the application cache, read into two lists, evaluated
// by conditional sections, expanded and written back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "weblib/WebCondC.h"
#include "weblib/WebTypes.h"

class WebLineC;
class WebHdrC;
class WebFileC;
class sxk_VariableListC;

class WebAppC {
public:
    enum VersionCheckT { VER_OK = 0, VER_NEW_INCOMPAT = 1, VER_NEW_COMPAT = 2, VER_INVALID = 3 };

    static constexpr uint32_t c_nChanged = 0x8;
    static constexpr uint32_t c_nSelfUpdate = 0x20;
    static constexpr uint32_t c_nSelfPatch = 0x40;

    explicit WebAppC(uint32_t p_nFlags);
    virtual ~WebAppC();
    WebAppC(const WebAppC&) = delete;
    WebAppC& operator=(const WebAppC&) = delete;

    // A new line object for a logical line, or null when it is none.
    virtual WebLineC* NewLine(const char* p_sText);

    FILE* OpenIndex(const char* p_sBaseDir, const char* p_sAppName, const char* p_sFileName);
    WebStatusT Load(const char* p_sBaseDir, const char* p_sAppName, const char* p_sFileName);
    BooleanT ReadHeaders(FILE* p_fp);
    WebHdrC* ReadHeader(FILE* p_fp);
    WebStatusT ReadLines(FILE* p_fp);
    WebStatusT ReadFiles(FILE* p_fp);
    // The next logical line (continuations joined) as a new[] text, or null
    // at the end of the stream.
    char* ReadLine(FILE* p_fp);
    // The next line of an included branch, owned by the caller, or null at
    // the end or after a directive error.
    WebLineC* NextMatchingLine(FILE* p_fp, const char* p_sPlatform, const char* p_sGUIType);

    // Writes through a temporary file beside p_sPath that replaces it only
    // when every write succeeded; the old file stays whole otherwise.
    WebStatusT Save(const char* p_sPath);
    WebStatusT Save();
    WebStatusT WriteHeaders(FILE* p_fp, BooleanT p_bNativeNewline);

    WebHdrC* FirstHeader() const { return headers_p; }
    WebLineC* FirstItem() const { return items_p; }
    WebFileC* FirstFile() const;
    void AddHeader(WebHdrC* p_pHdr);
    void AddLine(WebLineC* p_pLine);
    BooleanT AddFile(WebFileC* p_pFile);
    void Remove(WebLineC* p_pLine);
    void RemoveHeader(WebHdrC* p_pHdr);
    void ChangedFile(WebFileC* p_pFile);

    const char* FindHeader(const char* p_sName) const;
    WebLineC* FindItem(WebLineC* p_pLine) const;
    WebFileC* FindFile(const WebFileC* p_pFile) const;
    WebLineC* FindRegistry(const WebHdrC* p_pLine) const;
    WebLineC* FindPreference(const WebHdrC* p_pLine) const;
    WebLineC* FindInstaller(const WebHdrC* p_pLine) const;
    WebLineC* FindGroup(const WebHdrC* p_pLine) const;
    WebLineC* FindIcon(const WebHdrC* p_pLine) const;
    WebLineC* FindFont(const WebHdrC* p_pLine) const;
    WebLineC* FindInstExecute(const WebHdrC* p_pLine) const;

    const char* BaseCacheDir() const { return cache_dir_p; }
    void SetBaseCacheDir(const char* p_sDir);
    const char* CacheDir() const { return app_dir_p; }
    void SetAppDir(const char* p_sDir, WebHdrC* p_pHdr);
    void ExpandVars();
    void SetSelfUpdate(BooleanT p_bOn);
    void SetSelfPatch(BooleanT p_bOn);

    VersionCheckT CheckVersion(const char* p_sVersion) const;
    static const char* GetLatestVersion() { return "5.1"; }
    static const char* GetLowestCommonVersion() { return "5.1"; }
    static const char* GetBackwardCompatibleVersion() { return "2.02"; }

    StringC GetOS();
    StringC GetGUI();
    void SetOSGUI();

    uint32_t flags;
    char* cache_dir_p;
    char* app_dir_p;
    WebHdrC* headers_p;
    WebLineC* items_p;
    WebCondStackC stack;
    sxk_VariableListC* m_ploVariables;
    StringC* OS_p;
    StringC* GUI_p;
    WebLineC* tail_item_p;

private:
    // Skips the data of a packed entry; false when the stream ends first.
    static bool SkipData(FILE* p_fp, int64_t p_nLength);
    // Handles one directive for NextMatchingLine; false stops the reader.
    bool HandleDirective(const char* p_sLine, const char* p_sPlatform, const char* p_sGUIType);
    WebStatusT WriteAll(FILE* p_fp);
    // The first item of type p_eType that p_fMatch accepts.
    template <class MatchT>
    WebLineC* FindTyped(WebLineTypeT p_eType, MatchT p_fMatch) const;
};
