#include "common/trclib/ProductText.h"

#include <memory>
#include <string>

#include "common/cmnlib/Sprintf.h"
#include "common/cmnlib/VersionC.h"

namespace {

// The whole value of a record kind.
std::string recordValue(ProductInfoT kind) {
    std::unique_ptr<char[]> value(VersionInfo(kind));
    return value != nullptr ? std::string(value.get()) : std::string();
}

std::string firstLine(const std::string& value) { return value.substr(0, value.find('\n')); }

// The first line of the record, or fallback when the record is empty.
std::string lineOr(ProductInfoT kind, const char* fallback) {
    const std::string value = recordValue(kind);
    return value.empty() ? fallback : firstLine(value);
}

std::string shortIdent() {
    std::string text = lineOr(PRODUCT_VERSION, "12.2");
    const std::string build = recordValue(PRODUCT_BUILD_NUMBER);
    if (build.empty()) return text;
    const std::string first = firstLine(build);
    text += " (" + first;
    const size_t newline = build.find('\n');
    if (newline != std::string::npos) {
        const std::string rest = build.substr(newline + 1);
        if (!rest.empty() && rest != first) text += "," + rest;
    }
    return text + ")";
}

std::string infoText(InfoType type) {
    switch (type) {
        case IT_ShortIdent:
            return shortIdent();
        case IT_LongIdent:
            return lineOr(PRODUCT_NAME, "Meridane") + " " + shortIdent();
        case IT_Name:
            return lineOr(PRODUCT_NAME, "Meridane");
        case IT_PatchLevel: {
            char level[8];
            Sprintf(level, sizeof(level), "%03d", 0);
            return level;
        }
        case IT_Copyright:
        case IT_ShortCopyright:
            return firstLine(recordValue(PRODUCT_COPYRIGHT));
        case IT_Platform:
            return lineOr(PRODUCT_PLATFORM, "Linux");
    }
    return std::string();
}

}  // namespace

StringC ProductInfo(InfoType type) { return StringC(infoText(type).c_str(), StringC::CC_SYS8); }
