#include "loglib/log_LogManagerC.h"

#include "common/cmnlib/assert.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/impl/ErrCatalogC.h"
#include "loglib/log_LogEntryC.h"
#include "loglib/log_LogInstanceC.h"

log_LogManagerI* log_LogManagerC::m_InstanceP = nullptr;
const char log_LogManagerC::m_sCatalogNameP[] = "sxlog.cat";

namespace {

const char c_className[] = "log_LogManagerC";
const ErrorT c_codeText = 0xE0010001;
const char c_recText[] = "\001\001i\001%1$s";
const JexResultT c_resultFailure = toJexResult(0x80000001u);

}  // namespace

log_LogManagerC::log_LogManagerC() : m_RefCount(0), m_MsgCatP(nullptr), m_LogFlags(0) {
    m_MsgCatP = new ErrCatalogC(GetMsgCatPath());
    Initialize();
}

log_LogManagerC::~log_LogManagerC() { Finalize(); }

log_LogManagerI& log_LogManagerC::Instance() {
    if (m_InstanceP == nullptr) {
        log_LogManagerC* made = new log_LogManagerC();
        m_InstanceP = made;
        made->AddRef();
    }
    CMN_ASSERT(m_InstanceP != nullptr);
    return *m_InstanceP;
}

log_LogManagerI& log_LogManagerC::DllInstance(log_LogManagerI* p_Host) {
    if (p_Host != nullptr) {
        p_Host->AddRef();
    }
    if (m_InstanceP != nullptr) {
        m_InstanceP->Release();
    }
    m_InstanceP = p_Host;
    return Instance();
}

void log_LogManagerC::ReleaseInstance(BooleanT p_All) {
    if (m_InstanceP == nullptr) {
        return;
    }
    log_LogManagerI* manager = m_InstanceP;
    m_InstanceP = nullptr;
    if (p_All) {
        while (manager->Release() != 0) {
        }
    } else {
        manager->Release();
    }
}

ErrCatalogI* log_LogManagerC::GetMsgCat() {
    // An adopted host manager is made from this same code, so it has this
    // class's layout.
    return m_InstanceP != nullptr ? static_cast<log_LogManagerC*>(m_InstanceP)->m_MsgCatP : nullptr;
}

JexResultT log_LogManagerC::QueryInterface(const JEXGUID& p_Iid, void** p_Out) {
    const ComInterfaceT table[] = {
        {&IID_IUnknown, this}, {&IID_LogManager, this}, {&IID_JexSXLoggerI, this}};
    return ComQueryInterface(c_className, p_Iid, p_Out, table, sizeof table / sizeof table[0]);
}

JexLongT log_LogManagerC::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT); }

JexLongT log_LogManagerC::Release() {
    bool last = false;
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    if (last) {
        delete this;
        return 0;
    }
    return count;
}

JexResultT log_LogManagerC::Log(JexStringT p_Text) {
    return Log('G', 0, c_codeText, c_recText, static_cast<const char*>(p_Text));
}

JexResultT log_LogManagerC::GetTextForResult(JexResultT p_Code, JexStringT* p_Text) {
    if (p_Text == nullptr || m_MsgCatP == nullptr) {
        return c_resultFailure;
    }
    ErrSevT sev = ERR_SEV_NONE;
    const StringC text =
        m_MsgCatP->getMessage(sev, static_cast<ErrorT>(static_cast<U32BitT>(p_Code)), "", nullptr);
    JexStringTC out(text, JexStringTC::OUT_PARAM);
    *p_Text = out.value();
    return 0;
}

JexResultT log_LogManagerC::Log(int p_Level, int p_SubLevel, SxlLogMsgCatSetNum p_Set,
                                SxlLogMsgCatMsgNum p_Msg, const char* p_Text, ...) {
    va_list args;
    va_start(args, p_Text);
    (void)LogVA(p_Level, p_SubLevel, p_Set, p_Msg, p_Text, args);
    va_end(args);
    return 0;
}

JexResultT log_LogManagerC::Log(int p_Level, int p_SubLevel, ErrorT p_Code, const char* p_Text, ...) {
    va_list args;
    va_start(args, p_Text);
    (void)LogVA(p_Level, p_SubLevel, (p_Code >> 16) & 0xFFF, p_Code & 0xFFFF, p_Text, args);
    va_end(args);
    return 0;
}

JexResultT log_LogManagerC::LogVA(int p_Level, int p_SubLevel, SxlLogMsgCatSetNum p_Set,
                                  SxlLogMsgCatMsgNum p_Msg, const char* p_Text, va_list p_Args) {
    if (m_MsgCatP == nullptr) {
        return c_resultFailure;
    }
    log_LogEntryC entry(this, p_Level, p_SubLevel, m_LogFlags, p_Set, p_Msg, p_Text, p_Args);
    // The filters read only the levels: the text is formed once, for the
    // first instance that takes the entry, so refused calls cost no lookup.
    bool formatted = false;
    m_LogInstances.ResetIterator();
    while (void* item = m_LogInstances()) {
        log_LogInstanceC* instance = static_cast<log_LogInstanceC*>(item);
        if (!instance->Accept(&entry)) {
            continue;
        }
        if (!formatted) {
            entry.Format();
            formatted = true;
        }
        instance->Log(&entry);
    }
    return 0;
}

JexResultT log_LogManagerC::SuppressLogging() {
    delete m_MsgCatP;
    m_MsgCatP = nullptr;
    return 0;
}

BooleanT log_LogManagerC::AddLogInstance(log_LogInstanceC* p_Instance) {
    if (p_Instance == nullptr || !p_Instance->IsValid()) {
        return false;
    }
    m_LogInstances.ResetIterator();
    while (void* item = m_LogInstances()) {
        if (static_cast<log_LogInstanceC*>(item)->GetName() == p_Instance->GetName()) {
            return false;
        }
    }
    m_LogInstances.Add(p_Instance, nullptr, ITEM_NON_DELETABLE);
    return true;
}

void log_LogManagerC::RemoveLogInstance(log_LogInstanceC* p_Instance) {
    m_LogInstances.Remove(p_Instance);
}

void log_LogManagerC::Finalize() {
    while (!m_LogInstances.IsEmpty()) {
        delete static_cast<log_LogInstanceC*>(m_LogInstances.Pop());
    }
    delete m_MsgCatP;
    m_MsgCatP = nullptr;
}
