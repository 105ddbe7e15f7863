#include "common/ptglib/StrCommand.h"

#include <cstring>

namespace {

bool isSeparator(const char* seps_p, char c) { return c != '\0' && strchr(seps_p, c) != nullptr; }

// One pass over the buffer. The write position never passes the read
// position, so the arguments are built in the buffer itself.
class SplitterT {
  public:
    SplitterT(int* argc_p, char** argv, const char* seps_p, char* buffer)
        : m_argc_p(argc_p),
          m_argv(argv),
          m_seps_p(seps_p),
          m_read_p(buffer),
          m_write_p(buffer),
          m_start_p(buffer) {}

    void run() {
        while (*m_read_p != '\0') step();
        if (m_write_p != m_start_p) endArgument();
        if (m_argv != nullptr) m_argv[*m_argc_p] = nullptr;
    }

  private:
    void step() {
        char c = *m_read_p++;
        if (c == '\'' && !m_double) {
            m_single = !m_single;
        } else if (c == '"' && !m_single) {
            m_double = !m_double;
        } else if (c == '\\') {
            copy(c);
            if (*m_read_p != '\0') copy(*m_read_p++);
        } else if (!m_single && !m_double && isSeparator(m_seps_p, c)) {
            endArgument();
            while (isSeparator(m_seps_p, *m_read_p)) ++m_read_p;
            m_write_p = m_start_p = m_read_p;
        } else {
            copy(c);
        }
    }

    void copy(char c) {
        if (m_argv != nullptr) *m_write_p = c;
        ++m_write_p;
    }

    void endArgument() {
        if (m_argv != nullptr) {
            *m_write_p = '\0';
            m_argv[*m_argc_p] = m_start_p;
        }
        ++*m_argc_p;
    }

    int* m_argc_p;
    char** m_argv;
    const char* m_seps_p;
    char* m_read_p;
    char* m_write_p;
    char* m_start_p;
    bool m_single = false;
    bool m_double = false;
};

}  // namespace

int StrCommand(int* argc_p, char** argv, const char* seps_p, char* buffer) {
    SplitterT(argc_p, argv, seps_p, buffer).run();
    return *argc_p;
}
