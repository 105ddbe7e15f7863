// The trace lines of the thread and condition classes.
#include <gtest/gtest.h>

#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "common/ipc/ConditionC.h"
#include "common/ipc/ThreadC.h"
#include "common/ipc/tests/ThreadTestUtil.h"
#include "common/string/api/UTF8C.h"
#include "common/tracing/api/TraceConsumerI.h"
#include "common/tracing/api/TraceControllerI.h"

namespace {

// Records each line as "class|text"; lines may come from any thread.
class LockedRecorderC : public TraceConsumerI {
  public:
    ErrorT message(const char* trace_class, int, const char* fmt, ArgListC arglist) override {
        UTF8C bytes(StringC::format(StringC(fmt, "utf8"), arglist));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(std::string(trace_class) + "|" +
                          std::string(reinterpret_cast<const char*>(bytes.value()), bytes.bytes()));
        return 0;
    }
    ErrorT valueChange(const char*, int) override { return 0; }
    ErrorT newClass(const char*) override { return 0; }
    virtual ~LockedRecorderC() = default;

    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

  private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class ThreadTraceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, m_controller->registerConsumer(&m_rec, 0, 9));
        ASSERT_EQ(0, m_controller->enable(&m_rec, "Communication"));
    }
    void TearDown() override {
        m_controller->disable(&m_rec, "Communication");
        m_controller->unregisterConsumer(&m_rec);
    }
    // Whether some recorded line is pattern, each "#" in it standing for a
    // thread id ("0x" and hexadecimal digits).
    bool traced(const std::string& pattern) {
        for (const std::string& line : m_rec.lines()) {
            if (matches(line, pattern)) return true;
        }
        return false;
    }
    static bool matches(const std::string& line, const std::string& pattern) {
        size_t at = 0;
        for (char p : pattern) {
            if (p != '#') {
                if (at >= line.size() || line[at++] != p) return false;
                continue;
            }
            if (line.compare(at, 2, "0x") != 0) return false;
            at += 2;
            const size_t digits = at;
            while (at < line.size() && isxdigit(static_cast<unsigned char>(line[at]))) ++at;
            if (at == digits) return false;
        }
        return at == line.size();
    }

    TraceControllerI* m_controller = getTraceController(2);
    LockedRecorderC m_rec;
};

TEST_F(ThreadTraceTest, ThreadLifecycle) {
    ThreadC::main();
    ThreadC* t = new thrtest::FnThreadC([] {
        ThreadC::exit(4);
        return 7;
    });
    t->resume();
    t->join();
    delete t;
    EXPECT_TRUE(traced("Communication/Thread|Created new thread #"));
    EXPECT_TRUE(traced("Communication/Thread|Thread # starting"));
    EXPECT_TRUE(traced("Communication/Thread|Thread # exiting with code 4"));
    EXPECT_TRUE(traced("Communication/Thread|Thread # returned with status 7"));
    EXPECT_TRUE(traced("Communication/Thread|Thread # continuing after completion of thread #"));
    EXPECT_TRUE(traced("Communication/Thread|Destroying thread #"));
}

TEST_F(ThreadTraceTest, Conditions) {
    ConditionC named(StringC("Gate", StringC::CC_ASCII));
    ConditionC unnamed{StringC()};
    named.signal();
    named.broadcast();
    EXPECT_TRUE(traced("Communication/Condition|Condition 'Gate': created"));
    EXPECT_TRUE(traced("Communication/Condition|Condition: created"));
    EXPECT_TRUE(traced("Communication/Condition|Condition 'Gate': signal"));
    EXPECT_FALSE(traced("Communication/Condition|Condition 'Gate': waiting"));
}

}  // namespace
