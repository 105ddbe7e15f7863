#include "common/xmlparse/tests/TokTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace xmltest {

const char* formName(Form f) {
    switch (f) {
        case Form::Utf8:
            return "UTF-8";
        case Form::Utf16LE:
            return "UTF-16LE";
        default:
            return "UTF-16BE";
    }
}

namespace {

size_t utf8Length(unsigned char b) {
    if (b < 0x80) return 1;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    return 4;
}

void putUnit(std::string& out, unsigned u, Form form) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (form == Form::Utf16LE) {
        out += lo;
        out += hi;
    } else {
        out += hi;
        out += lo;
    }
}

}  // namespace

Encoded encode(const std::string& utf8, Form form) {
    Encoded e;
    e.offsets.assign(utf8.size() + 1, 0);
    if (form == Form::Utf8) {
        e.bytes = utf8;
        for (size_t i = 0; i <= utf8.size(); ++i) e.offsets[i] = i;
        return e;
    }
    size_t i = 0;
    while (i < utf8.size()) {
        e.offsets[i] = e.bytes.size();
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        size_t n = utf8Length(b);
        EXPECT_LE(i + n, utf8.size()) << "cut UTF-8 in a transcoded case";
        static const unsigned c_Mask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        unsigned c = b & c_Mask[n];
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            putUnit(e.bytes, 0xD800 + (c >> 10), form);
            putUnit(e.bytes, 0xDC00 + (c & 0x3FF), form);
        } else {
            putUnit(e.bytes, c, form);
        }
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k) e.offsets[i + k] = SIZE_MAX;
        i += n;
    }
    e.offsets[utf8.size()] = e.bytes.size();
    return e;
}

const ENCODING* recordOf(Form form, bool ns) {
    switch (form) {
        case Form::Utf8:
            return ns ? &utf8_encoding_ns.enc : &utf8_encoding.enc;
        case Form::Utf16LE:
            return ns ? &little2_encoding_ns.enc : &little2_encoding.enc;
        default:
            return ns ? &big2_encoding_ns.enc : &big2_encoding.enc;
    }
}

void runCases(const std::vector<TokCase>& cases, int state, bool literal, bool ns,
              const std::vector<Form>& forms) {
    for (Form form : forms) {
        const ENCODING* enc = recordOf(form, ns);
        SCANNER scan = literal ? enc->literalScanners[state] : enc->scanners[state];
        for (const TokCase& c : cases) {
            Encoded e = encode(c.input, form);
            std::unique_ptr<char[]> buf(new char[e.bytes.size() + 1]);
            std::copy(e.bytes.begin(), e.bytes.end(), buf.get());
            const char* next = nullptr;
            int tok = scan(enc, buf.get(), buf.get() + e.bytes.size(), &next);
            SCOPED_TRACE(::testing::Message() << formName(form) << " case \"" << c.input << "\"");
            EXPECT_EQ(tok, c.tok);
            if (tok == c.tok && tok >= 0) {
                ASSERT_NE(next, nullptr);
                EXPECT_EQ(static_cast<size_t>(next - buf.get()), e.map(c.next));
            }
        }
    }
}

std::vector<Token> scanAll(const std::string& utf8, Form form, int state, bool ns) {
    const ENCODING* enc = recordOf(form, ns);
    Encoded e = encode(utf8, form);
    std::vector<Token> out;
    const char* ptr = e.begin();
    for (;;) {
        const char* next = nullptr;
        int tok = enc->scanners[state](enc, ptr, e.end(), &next);
        if (tok < 1) {
            out.push_back({tok, 0});
            return out;
        }
        size_t at = static_cast<size_t>(next - e.begin());
        size_t utf8At = static_cast<size_t>(std::find(e.offsets.begin(), e.offsets.end(), at) -
                                            e.offsets.begin());
        out.push_back({tok, utf8At});
        if (next == ptr) return out;  // the empty XML_TOKEN_INSTANCE_START
        ptr = next;
    }
}

}  // namespace xmltest
