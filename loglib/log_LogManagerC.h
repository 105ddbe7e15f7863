// The process-wide log manager: formats each log call once into an entry
// and hands it to every logger instance whose level filter accepts it. A
// library started by the program adopts the program's manager with
// DllInstance, so that both write one log. Used from one thread at a time;
// only the reference count changes atomically.
#pragma once

#include "common/cmnlib/ListC.h"
#include "common/containr/AtomicM.h"
#include "common/string/api/StringC.h"
#include "loglib/log_LogManagerI.h"

class ErrCatalogI;
class log_LogInstanceC;

class log_LogManagerC : public log_LogManagerI {
  public:
    // The process-wide manager, made on first use (holding one reference).
    static log_LogManagerI& Instance();
    // Makes p_Host (with one more reference) the process-wide manager after
    // releasing this library's own; null makes a fresh one of this library.
    static log_LogManagerI& DllInstance(log_LogManagerI* p_Host);
    // Releases the process-wide manager once, or with p_All until its count
    // reaches 0, and forgets it.
    static void ReleaseInstance(BooleanT p_All);
    // The process-wide manager's catalogue; null after SuppressLogging or
    // when there is no manager.
    static ErrCatalogI* GetMsgCat();
    // LogMsgCatPath, else "sxlog.cat"; a relative path lies in the folder
    // "system" under ProgramPath (empty when ProgramPath is empty).
    static StringC GetMsgCatPath();

    JexResultT QueryInterface(const JEXGUID& p_Iid, void** p_Out) override;
    JexLongT AddRef() override;
    JexLongT Release() override;
    JexResultT Log(JexStringT p_Text) override;
    JexResultT GetTextForResult(JexResultT p_Code, JexStringT* p_Text) override;
    JexResultT Log(int p_Level, int p_SubLevel, SxlLogMsgCatSetNum p_Set, SxlLogMsgCatMsgNum p_Msg,
                   const char* p_Text, ...) override;
    JexResultT LogVA(int p_Level, int p_SubLevel, SxlLogMsgCatSetNum p_Set, SxlLogMsgCatMsgNum p_Msg,
                     const char* p_Text, va_list p_Args) override;
    JexResultT SuppressLogging() override;
    JexResultT Log(int p_Level, int p_SubLevel, ErrorT p_Code, const char* p_Text, ...) override;

    // This manager's catalogue (null after SuppressLogging).
    ErrCatalogI* GetCatalog() const { return m_MsgCatP; }
    // Appends p_Instance unless it is invalid or its name is taken (exact
    // comparison); false when refused (the caller still owns it).
    BooleanT AddLogInstance(log_LogInstanceC* p_Instance);
    // Takes p_Instance out of the list without destroying it.
    void RemoveLogInstance(log_LogInstanceC* p_Instance);

    static const char m_sCatalogNameP[];  // "sxlog.cat"

  private:
    log_LogManagerC();
    virtual ~log_LogManagerC();
    log_LogManagerC(const log_LogManagerC&) = delete;
    log_LogManagerC& operator=(const log_LogManagerC&) = delete;

    void Initialize();
    void Finalize();

    AtomicM<unsigned long> m_RefCount;
    ListC m_LogInstances;
    ErrCatalogI* m_MsgCatP;
    SxlLogFlagsT m_LogFlags;

    static log_LogManagerI* m_InstanceP;
};
