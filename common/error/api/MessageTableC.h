// A library's message table: each message's code and default record, in the
// order the library lists them, and the one look-up from a code to its
// record. The record is the default text that Error() and the catalogue
// chain take: a catalogue text for the code replaces it.
#pragma once

#include <cstddef>

#include "common/error/api/ErrorTypes.h"

// One message: its code and its default record (MESSAGE_RECORD).
struct MessageT {
    ErrorT m_code;
    const char* m_record;
};

// The default record of a message with severity letter sev ("e", "w", "i")
// and problem text text: 0x01, an empty style, 0x01, the severity, 0x01, the
// text.
#define MESSAGE_RECORD(sev, text) "\001\001" sev "\001" text

class MessageTableC {
public:
    template <size_t N>
    constexpr MessageTableC(const MessageT (&p_Rows)[N]) : m_rows(p_Rows), m_count(N) {}

    // The message of p_Code; null when the table has none.
    constexpr const MessageT* Find(ErrorT p_Code) const {
        for (size_t i = 0; i < m_count; ++i) {
            if (m_rows[i].m_code == p_Code) return &m_rows[i];
        }
        return nullptr;
    }
    // The default record of p_Code; null when the table has none.
    constexpr const char* Record(ErrorT p_Code) const {
        const MessageT* message = Find(p_Code);
        return message != nullptr ? message->m_record : nullptr;
    }

    constexpr const MessageT* begin() const { return m_rows; }
    constexpr const MessageT* end() const { return m_rows + m_count; }
    constexpr size_t size() const { return m_count; }

private:
    const MessageT* m_rows;
    size_t m_count;
};

// The problem text of a default record: what follows the severity field of
// the record form, what follows "}" and one blank in the brace form, the
// whole of a plain text. Null stays null.
const char* MessageText(const char* p_Record);

// For a table whose callers name each message, listed as a macro of rows
// M(name, code, sev, text): list(MESSAGE_NAMES) gives the constants
// c_msg<name> (the code) and c_txt<name> (the record) of every row, and
// MESSAGE_TABLE(table, list) the table of the rows in their order.
#define MESSAGE_ROW(name, code, sev, text) {code, MESSAGE_RECORD(sev, text)},
#define MESSAGE_NAMES(name, code, sev, text) \
    constexpr ErrorT c_msg##name = code;     \
    constexpr const char c_txt##name[] = MESSAGE_RECORD(sev, text);
#define MESSAGE_TABLE(table, list)                                 \
    inline constexpr MessageT table##Rows[] = {list(MESSAGE_ROW)}; \
    inline constexpr MessageTableC table(table##Rows);
