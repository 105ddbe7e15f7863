// A log manager for the tests that keeps each message's code and text; made
// the process-wide manager for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "common/error/api/Error.h"
#include "common/testsupport/StringText.h"
#include "loglib/log_LogManagerC.h"

namespace webtest {

class RecordingLogC : public log_LogManagerI {
  public:
    struct EntryT {
        int m_level;
        int m_subLevel;
        uint32_t m_code;
        std::string m_text;
    };

    RecordingLogC() { log_LogManagerC::DllInstance(this); }
    ~RecordingLogC() { log_LogManagerC::DllInstance(nullptr); }

    JexResultT QueryInterface(const JEXGUID&, void** p_Out) override {
        *p_Out = nullptr;
        return toJexResult(0x80000003u);
    }
    JexLongT AddRef() override { return ++m_refs; }
    JexLongT Release() override { return --m_refs; }
    JexResultT Log(JexStringT) override { return 0; }
    JexResultT GetTextForResult(JexResultT, JexStringT* p_Text) override {
        *p_Text = nullptr;
        return toJexResult(0x80000003u);
    }
    JexResultT Log(int, int, SxlLogMsgCatSetNum, SxlLogMsgCatMsgNum, const char*, ...) override {
        return 0;
    }
    JexResultT LogVA(int p_Level, int p_SubLevel, SxlLogMsgCatSetNum p_Set,
                     SxlLogMsgCatMsgNum p_Msg, const char* p_Text, va_list p_Args) override {
        const uint32_t code = 0xE0000000u | static_cast<uint32_t>(p_Set << 16) |
                              static_cast<uint32_t>(p_Msg & 0xFFFF);
        ErrSevT sev = ERR_SEV_INFO;
        const std::string text = testsupport::str(ErrorStringVA(sev, code, p_Text, p_Args));
        m_entries.push_back({p_Level, p_SubLevel, code, text});
        return 0;
    }
    JexResultT SuppressLogging() override { return 0; }
    JexResultT Log(int, int, ErrorT, const char*, ...) override { return 0; }

    std::vector<EntryT> m_entries;

  private:
    JexLongT m_refs = 0;
};

}  // namespace webtest
