#include "msgcheck/tests/MessageRows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/error/impl/ErrCatalogC.h"
#include "common/testsupport/StringText.h"
#include "common/testsupport/TestData.h"

namespace msgcheck {

namespace {

const char c_letters[] = "#miwef";

std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += static_cast<char>(std::strtoul(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

RowT recordRow(ErrorT code, const char* record) {
    std::vector<char> copy(record, record + std::strlen(record) + 1);
    ErrSevT sev = ERR_SEV_ERROR;
    const StringC text = ErrCatalogC::selectStyle(copy.data(), sev, nullptr);
    return {static_cast<unsigned long>(code), c_letters[sev], testsupport::str(text)};
}

RowT plainRow(ErrorT code, const char* text) {
    return {static_cast<unsigned long>(code), '-', text};
}

std::string escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::map<std::string, RowsT> loadFixture() {
    std::ifstream in(testsupport::testDataDir() + "/messages.txt");
    std::map<std::string, RowsT> fixture;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string lib, code, sev, text;
        std::getline(fields, lib, '\t');
        std::getline(fields, code, '\t');
        std::getline(fields, sev, '\t');
        std::getline(fields, text);
        fixture[lib].push_back(
            {std::strtoul(code.c_str(), nullptr, 16), sev.empty() ? '?' : sev[0], unescaped(text)});
    }
    return fixture;
}

}  // namespace msgcheck
