#include "common/cmnlib/VersionC.h"

#include <cstdio>
#include <cstring>

#include "common/cmnlib/CmnFile.h"
#include "common/cmnlib/assert.h"

namespace {

const size_t c_infoBufSize = MAX_PROD_INFO_VALUE_LEN * 2 + 3;
const size_t BUF_SIZE = 8192;  // the branding window

bool isKind(int kind) { return kind >= 0 && kind < LAST_PRODUCT_INFO; }

// Copies a zero-terminated field of at most max_len characters. Volatile
// reads keep the compiler from folding the records' compiled-in contents.
size_t copyField(const volatile char* field_p, size_t max_len, char* out_p) {
    size_t len = 0;
    for (; len < max_len && field_p[len] != '\0'; ++len) out_p[len] = field_p[len];
    out_p[len] = '\0';
    return len;
}

// Rewrites every record that starts with pattern (marker_len bytes and a
// zero byte) in an open file.
class BrandScanT {
  public:
    BrandScanT(FILE* file_p, const char* pattern_p, size_t marker_len, const char* text_p)
        : m_file_p(file_p), m_pattern_p(pattern_p), m_markerLen(marker_len), m_text_p(text_p) {}

    ProductBrandResultT run();

  private:
    bool scanWindow(size_t len);
    bool rewriteAt(long offset);

    FILE* m_file_p;
    const char* m_pattern_p;
    size_t m_markerLen;
    const char* m_text_p;
    long m_fileSize = 0;
    long m_windowOffset = 0;  // file offset of m_window[0]
    bool m_rewritten = false;
    unsigned char m_window[BUF_SIZE];
};

ProductBrandResultT BrandScanT::run() {
    if (fseek(m_file_p, 0, SEEK_END) != 0 || (m_fileSize = ftell(m_file_p)) < 0 ||
        fseek(m_file_p, 0, SEEK_SET) != 0) {
        return PRODUCT_BRAND_FILE_ERROR;
    }
    size_t len = fread(m_window, 1, m_markerLen, m_file_p);
    for (;;) {
        len += fread(m_window + len, 1, BUF_SIZE - len, m_file_p);
        if (ferror(m_file_p)) return PRODUCT_BRAND_FILE_ERROR;
        if (len <= m_markerLen) break;
        if (!scanWindow(len)) return PRODUCT_BRAND_FILE_ERROR;
        // The carried bytes may hold the start of a marker cut by the window's end.
        memmove(m_window, m_window + len - m_markerLen, m_markerLen);
        m_windowOffset += static_cast<long>(len - m_markerLen);
        len = m_markerLen;
    }
    return m_rewritten ? PRODUCT_BRAND_SUCCESS : PRODUCT_BRAND_RESOURCE_MISSING;
}

bool BrandScanT::scanWindow(size_t len) {
    const size_t pattern_len = m_markerLen + 1;
    size_t p = 0;
    while (p < len - m_markerLen) {
        const void* hit_p = memchr(m_window + p, m_pattern_p[0], len - m_markerLen - p);
        if (hit_p == nullptr) break;
        p = static_cast<size_t>(static_cast<const unsigned char*>(hit_p) - m_window);
        if (memcmp(m_window + p, m_pattern_p, pattern_len) != 0) {
            ++p;
            continue;
        }
        long record = m_windowOffset + static_cast<long>(p);
        // A marker without room for its whole record is no record: writing
        // its value would change the file's size.
        if (record + static_cast<long>(sizeof(ProdInfoStruct)) <= m_fileSize &&
            !rewriteAt(record)) {
            return false;
        }
        p += pattern_len;
    }
    return true;
}

bool BrandScanT::rewriteAt(long record) {
    long resume = ftell(m_file_p);
    size_t text_size = strlen(m_text_p) + 1;
    if (resume < 0 ||
        fseek(m_file_p, record + static_cast<long>(offsetof(ProdInfoStruct, value)), SEEK_SET) !=
            0 ||
        fwrite(m_text_p, 1, text_size, m_file_p) != text_size ||
        fseek(m_file_p, resume, SEEK_SET) != 0) {
        return false;
    }
    m_rewritten = true;
    return true;
}

}  // namespace

VersionC::~VersionC() {}

char* VersionC::VersionInfo(ProductInfoT kind) {
    if (!isKind(kind)) return new char[1]{'\0'};
    char* info_buf = new char[c_infoBufSize];
    const volatile ProdInfoStruct* record_p = ExeProductInformation + kind;
    copyField(record_p->value, MAX_PROD_INFO_VALUE_LEN, info_buf);
    CMN_ASSERT_MSG(strlen(info_buf) < MAX_PROD_INFO_VALUE_LEN * 2 + 3,
                   "strlen(info_buf) < MAX_PROD_INFO_VALUE_LEN*2 + 3");
    return info_buf;
}

ProductBrandResultT VersionC::BrandVersionInfo(ProductInfoT kind, const char* file,
                                               const char* text) {
    if (file == nullptr || text == nullptr) {
        CMN_ASSERT_MSG(file != nullptr, "fname_p != 0");
        CMN_ASSERT_MSG(text != nullptr, "brand_p != 0");
        return PRODUCT_BRAND_INVALID_PARAMS;
    }
    if (!isKind(kind) || strlen(text) > MAX_PROD_INFO_VALUE_LEN) {
        return PRODUCT_BRAND_INVALID_PARAMS;
    }
    FILE* file_p = Fopen(file, "r+b");
    if (file_p == nullptr) return PRODUCT_BRAND_FOPEN;

    char pattern[MAX_MAGIC_LEN + 2];
    const volatile ProdInfoStruct* record_p = LibInfoArray + kind;
    size_t marker_len = copyField(record_p->magic, MAX_MAGIC_LEN, pattern);
    CMN_ASSERT_MSG(record_p->magic[marker_len] == '\0', "strlen(magic) <= MAX_MAGIC_LEN");
    CMN_ASSERT_MSG(BUF_SIZE > marker_len, "BUF_SIZE > magic_len");
    ProductBrandResultT result = PRODUCT_BRAND_RESOURCE_MISSING;
    if (marker_len > 0) result = BrandScanT(file_p, pattern, marker_len, text).run();
    if (fclose(file_p) != 0 && result == PRODUCT_BRAND_SUCCESS) result = PRODUCT_BRAND_FILE_ERROR;
    return result;
}
