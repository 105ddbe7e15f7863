#include "common/file/PrefsMergeC.h"

#include "common/cmnlib/assert.h"
#include "common/file/PrefsC.h"
#include "common/file/PrefsLineReaderC.h"
#include "common/file/PrefsText.h"
#include "common/file/ReplacingWriterC.h"

PrefsMergeC::PrefsMergeC(PrefsC& prefs, ReplacingWriterC& out)
    : m_prefs(prefs),
      m_out(out),
      m_current(nullptr),
      m_state(SEC_NEW),
      m_noPreviousEmptyLine(true),
      m_raw(nullptr),
      m_openLine(false) {}

bool PrefsMergeC::run(PrefsLineReaderC* in) {
    m_prefs.Unvisit();
    std::string text;
    while (in != nullptr && in->next(text)) {
        m_raw = &in->raw();
        line(text);
    }
    m_raw = nullptr;
    const bool readOk = in == nullptr || !in->failed();
    if (readOk) {
        complete(m_current);
        appendRest();
    }
    m_prefs.Unvisit();
    return readOk && m_out.good();
}

void PrefsMergeC::endOpenLine() {
    if (m_openLine) {
        m_out.write("\n");
        m_openLine = false;
    }
}

void PrefsMergeC::copyLine() {
    endOpenLine();
    m_out.write(*m_raw);
    const char last = m_raw->empty() ? '\n' : m_raw->back();
    m_openLine = last != '\n' && last != '\r';
}

void PrefsMergeC::writeLine(std::string_view text) {
    endOpenLine();
    m_out.write(text);
    m_out.write("\n");
}

void PrefsMergeC::writeEntry(const PrefsKeyElem* elem) {
    endOpenLine();
    if (elem->ke_name_p[0] != '\0') {
        m_out.write(elem->ke_name_p);
        m_out.write("=");
    }
    writeLine(elem->ke_value_p != nullptr ? elem->ke_value_p : "");
}

void PrefsMergeC::writeHeader(const char* name) {
    endOpenLine();
    m_out.write("\n[");
    m_out.write(name);
    m_out.write("]\n\n");
}

void PrefsMergeC::line(const std::string& read) {
    const std::string_view text = prefs::trimmed(read);
    if (text.empty()) {
        emptyLine();
        return;
    }
    if (text[0] == ';') {
        copyLine();
        m_noPreviousEmptyLine = true;
        return;
    }
    if (text[0] == '[') {
        const size_t close = text.find(']');
        if (close != text.npos) {
            const std::string_view name = prefs::trimmed(text.substr(1, close - 1));
            if (!name.empty()) {
                header(name);
                return;
            }
        }
    }
    other(text);
}

void PrefsMergeC::emptyLine() {
    if (m_noPreviousEmptyLine) {
        copyLine();
        m_noPreviousEmptyLine = false;
    }
}

void PrefsMergeC::header(std::string_view name) {
    if (m_current != nullptr && !m_current->ps_visited) {
        complete(m_current);
    }
    const std::string key(name);
    m_current = m_prefs.findElem(key.c_str());
    m_state = m_current != nullptr ? m_current->ps_dirty : SEC_NEW;
    // A dropped header leaves the run of empty lines around it as one run.
    if (m_state != SEC_REMOVE) {
        copyLine();
        m_noPreviousEmptyLine = true;
    }
}

void PrefsMergeC::other(std::string_view text) {
    switch (m_state) {
        case SEC_NEW:
            copyLine();
            m_noPreviousEmptyLine = true;
            return;
        case SEC_REMOVE:
            return;
        case SEC_CLEAN:
            cleanLine(text);
            return;
    }
    CMN_ASSERT_MSG(false, "Invalid section state encounted when merging pref file.");
    copyLine();
}

void PrefsMergeC::cleanLine(std::string_view text) {
    const size_t eq = text.find('=');
    if (eq == text.npos || eq == 0) {
        copyLine();
        m_noPreviousEmptyLine = true;
        return;
    }
    const std::string key(prefs::trimmed(text.substr(0, eq)));
    PrefsKeyElem* elem = m_current->ps_sec_p->FindKey(key.c_str(), true);
    if (elem == nullptr) {
        copyLine();
        m_noPreviousEmptyLine = true;
        return;
    }
    switch (elem->ke_dirty) {
        case KEY_CHANGE:
            // The new value goes in place of the first line; repeats would
            // bring the old one back.
            if (!elem->ke_visited) {
                writeEntry(elem);
                m_noPreviousEmptyLine = true;
            }
            elem->ke_visited = true;
            return;
        case KEY_CLEAN:
            copyLine();
            m_noPreviousEmptyLine = true;
            elem->ke_visited = true;
            return;
        case KEY_REMOVE:
            elem->ke_visited = true;
            return;
    }
    CMN_ASSERT_MSG(false, "Invalid key state encounted when merging pref file.");
    copyLine();
}

void PrefsMergeC::complete(PrefsSectionElem* elem) {
    if (elem == nullptr || elem->ps_visited) {
        return;
    }
    for (PrefsKeyElem* key = elem->ps_sec_p->keylist_p; key != nullptr; key = key->ke_next_p) {
        if (!key->ke_visited && key->ke_dirty == KEY_CHANGE) {
            writeEntry(key);
            key->ke_visited = true;
        }
    }
    elem->ps_visited = true;
}

void PrefsMergeC::appendRest() {
    for (PrefsSectionElem* elem = m_prefs.sectlist_p; elem != nullptr; elem = elem->ps_next_p) {
        if (elem->ps_visited) {
            continue;
        }
        elem->ps_visited = true;
        bool headed = false;
        for (PrefsKeyElem* key = elem->ps_sec_p->keylist_p; key != nullptr; key = key->ke_next_p) {
            key->ke_visited = true;
            const bool wanted = elem->ps_dirty == SEC_NEW ? key->ke_dirty != KEY_REMOVE
                                : elem->ps_dirty == SEC_CLEAN ? key->ke_dirty == KEY_CHANGE
                                                              : false;
            if (!wanted) {
                continue;
            }
            if (!headed) {
                writeHeader(elem->ps_name_p);
                headed = true;
            }
            writeEntry(key);
        }
        if (elem->ps_dirty == SEC_NEW && !headed) {
            writeHeader(elem->ps_name_p);
        }
    }
}
