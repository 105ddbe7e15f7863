// Records the lines of the COM trace with their indentation, for the tests
// of the component runtime.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/comlib/ComTrace.h"
#include "common/string/api/StringC.h"
#include "common/tracing/api/TraceControllerI.h"

namespace comtest {

struct TraceLineT {
    int indent;
    std::string text;
};

// Registered and enabled for "Communication/COM" while it lives.
class ComTraceCaptureC : public TraceConsumerI {
public:
    ComTraceCaptureC() {
        EXPECT_EQ(controller()->registerConsumer(this, 0, 9), 0);
        EXPECT_EQ(controller()->enable(this, "Communication/COM"), 0);
    }
    ~ComTraceCaptureC() {
        controller()->disable(this, "Communication/COM");
        controller()->unregisterConsumer(this);
    }

    ErrorT message(const char*, int indent, const char* fmt, ArgListC args) override {
        const StringC line = StringC::format(StringC(fmt, StringC::CC_SYS8), args);
        const char* bytes = line.sys8();
        m_Lines.push_back(TraceLineT{indent, bytes});
        line.sys8Release(bytes);
        return 0;
    }
    ErrorT valueChange(const char*, int) override { return 0; }
    ErrorT newClass(const char*) override { return 0; }

    // The texts alone.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const TraceLineT& l : m_Lines) {
            out.push_back(l.text);
        }
        return out;
    }
    // The indentation of the next line to be traced, as a probe line sees it.
    int currentIndent() {
        TrcCOM("probe", ArgListC());
        const int indent = m_Lines.back().indent;
        m_Lines.pop_back();
        return indent;
    }

    std::vector<TraceLineT> m_Lines;

private:
    static TraceControllerI* controller() { return getTraceController(2); }
};

}  // namespace comtest
