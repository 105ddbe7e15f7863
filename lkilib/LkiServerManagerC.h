// LkiServerManagerC: the process's upload and download location lists.
// Each is made on first use, loads its locations from the configuration
// store once, and lives until the process ends. Used on one thread.
#pragma once

#include <string>

#include "common/string/api/StringSetC.h"
#include "lkilib/LkiServerArrayC.h"
#include "lkilib/LkiServerManagerI.h"
#include "lkilib/LkiServerRuleC.h"

class LkiServerManagerC : public LkiServerManagerI {
public:
    static const long s_HighPriority;
    static const long s_MediumPriority;
    static const long s_LowPriority;
    static const long s_DefaultPriority;

    LkiServerManagerC();
    ~LkiServerManagerC() override;
    LkiServerManagerC(const LkiServerManagerC&) = delete;
    LkiServerManagerC& operator=(const LkiServerManagerC&) = delete;

    ErrorT LoadDownloadServers() override;
    ErrorT LoadUploadServers() override;
    ErrorT LoadServersFromRegistry(StringC p_Key, StringC p_Type) override;
    ErrorT AddServer(JexLKIServerLocationI* p_Location) override;
    ErrorT AddServer(StringC p_Name, StringC p_Url, StringC p_Priority) override;
    ErrorT RemoveServer(JexLKIServerLocationI* p_Location) override;
    JexLKIServerLocationI* FindServer(StringC p_Name) override;
    ErrorT ClearServers() override;
    size_t GetNumberOfServers() override;
    LkiResolvedLocationC* ResolveUrlFromRule(StringC p_Rule,
                                             JexLKIServerLocationI* p_Location) override;
    LkiResolvedLocationC* ResolveUrlFromPath(StringC p_Path,
                                             JexLKIServerLocationI* p_Location) override;
    ErrorT FreeResolvedUrl(LkiResolvedLocationC* p_Resolved) override;
    JexLKIServerLocationI* GetServer(size_t p_Index) override;
    JexLKIServerLocationI* GetCurrentServer() override;
    // MarkAsBad(null) with an empty list records nothing: 0x80000001.
    ErrorT MarkAsBad(JexLKIServerLocationI* p_Location) override;
    ErrorT SortOnPriority() override;
    // The rule object reads nothing: 0.
    ErrorT LoadRules() override;
    ErrorT LoadRulesFromRegistry(StringC p_Key) override;
    ErrorT LoadServerFromRegistry(StringC p_Key, StringC p_Type) override;

    // The singletons, made and loaded on first use.
    static LkiServerManagerI* UploadInstance();
    static LkiServerManagerI* DownloadInstance();
    // The URLs of the download locations named "Bootstrap Server...",
    // joined by "; "; 0.
    static ErrorT ReadBootstrapServers(StringC& p_Out);

    // The validity check of a loaded location: a Protocol; a Host or a
    // Directory; a Host without '/', '@', '?', '#', white space or control
    // characters; a Port that is empty or decimal 1 to 65535; for "file"
    // (any case) no Host and no Directory longer than two characters that
    // begins with two slashes or backslashes.
    static BooleanT IsValidLocation(JexLKIServerLocationI* p_Location);
    // Why that check refuses the location (a sentence naming the setting
    // at fault), or empty.
    static std::string LocationProblem(JexLKIServerLocationI* p_Location);

    unsigned int m_CurrentServerIndex;
    LkiServerArrayC m_Servers;
    LkiServerArrayC m_BadServers;
    LkiServerRuleC m_Rules;
    StringSetC m_ServerNames;

    static LkiServerManagerC* s_UploadManager;
    static LkiServerManagerC* s_DownloadManager;

private:
    LkiResolvedLocationC* ResolveUrl(StringC p_Path, JexLKIServerLocationI* p_Location);
    // The location's URL up to its directory ("scheme://user@host:port/dir").
    static StringC LocationUrl(JexLKIServerLocationI* p_Location);
    // Index of that very object in m_Servers, or -1.
    long IndexOf(JexLKIServerLocationI* p_Location) const;
};
