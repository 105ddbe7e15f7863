// The message rows of every library as the tests compare them: code,
// severity letter and visible text of each default record, library by
// library, in the order each library lists them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/error/api/ErrorTypes.h"

namespace msgcheck {

struct RowT {
    unsigned long m_code;
    char m_sev;  // '#', 'm', 'i', 'w', 'e', 'f'; '-' for a text that is no record
    std::string m_text;
    bool operator==(const RowT& o) const {
        return m_code == o.m_code && m_sev == o.m_sev && m_text == o.m_text;
    }
};

typedef std::vector<RowT> RowsT;

// The row of a default record: severity and text by record selection.
RowT recordRow(ErrorT code, const char* record);
// The row of a text that is used as it stands (no record).
RowT plainRow(ErrorT code, const char* text);

// The fixture: the rows each library gave before its table moved, by
// library name.
std::map<std::string, RowsT> loadFixture();

// Escapes backslashes and bytes outside printable ASCII as \xHH.
std::string escaped(const std::string& text);

}  // namespace msgcheck
