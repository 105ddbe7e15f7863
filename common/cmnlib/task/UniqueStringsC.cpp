#include "common/cmnlib/task/UniqueStringsC.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/ReSize.h"

namespace {

const size_t c_minStep = 4;
const int c_growthPercent = 20;

bool startsWithDigit(const char* s) { return isdigit(static_cast<unsigned char>(*s)) != 0; }

}  // namespace

int CompareUniqueStrings(const char* a, const char* b) {
    if (startsWithDigit(a) && startsWithDigit(b)) {
        const int na = atoi(a);
        const int nb = atoi(b);
        if (na != nb) return na < nb ? -1 : 1;
    }
    return strcmp(a, b);
}

UniqueStringsC::UniqueStringsC(BooleanT sort_values)
    : max_vals(0), num_vals(0), value(nullptr), mll(nullptr), sort(sort_values) {}

UniqueStringsC::~UniqueStringsC() {
    CleanValues();
    FreeReSized(value);
    delete[] mll;
}

UniqueStringsC& UniqueStringsC::operator+=(const char* s) {
    if (s == nullptr) return *this;
    size_t at = num_vals;
    for (size_t i = 0; i < num_vals; ++i) {
        const int order = CompareUniqueStrings(value[i], s);
        if (order == 0) return *this;
        if (sort && order > 0 && at == num_vals) at = i;
    }
    char* copy = StrDup(s);
    value = static_cast<char**>(Replace(value, num_vals, max_vals, static_cast<int>(at), 0, &copy,
                                        1, sizeof(char*), c_minStep, c_growthPercent));
    return *this;
}

UniqueStringsC& UniqueStringsC::operator=(const char* s) {
    CleanValues();
    return *this += s;
}

const char* UniqueStringsC::operator[](int i) const {
    if (i < 0 || static_cast<size_t>(i) >= num_vals) return nullptr;
    return value[i];
}

void UniqueStringsC::CleanValues() {
    for (size_t i = 0; i < num_vals; ++i) delete[] value[i];
    num_vals = 0;
}

const char* UniqueStringsC::GetMLL() {
    std::string joined;
    for (size_t i = 0; i < num_vals; ++i) {
        if (i > 0) joined += '\n';
        joined += value[i];
    }
    delete[] mll;
    mll = StrDup(joined.c_str());
    return mll;
}
