// Locale objects and their facets.
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/LocaleI.h"
#include "common/error/tests/ErrTestSupport.h"

using errtest::str;

namespace {

LocaleI* current(LocaleIdT& lcid) { return getLocale(lcid); }

TEST(LocaleTest, OneObjectPerLocaleName) {
    LocaleIdT first("ignored", "ascii");
    LocaleIdT second;
    LocaleI* a = current(first);
    LocaleI* b = current(second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(str(first), setlocale(LC_ALL, nullptr));
    EXPECT_EQ(str(second), str(first));
    EXPECT_EQ(a->region(1), a->region(2));
    EXPECT_EQ(a->language(1), a->language(2));
}

TEST(LocaleTest, ChangedLocaleNameGivesAnotherObject) {
    LocaleIdT before;
    LocaleI* a = current(before);
    std::string saved = setlocale(LC_TIME, nullptr);
    if (setlocale(LC_TIME, "C.UTF-8") == nullptr) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    LocaleIdT after;
    LocaleI* b = current(after);
    setlocale(LC_TIME, saved.c_str());
    EXPECT_NE(a, b);
    EXPECT_NE(str(before), str(after));
    LocaleIdT again;
    EXPECT_EQ(current(again), a);
}

TEST(LocaleTest, FacetsAreEmpty) {
    LocaleIdT lcid;
    LocaleI* locale = current(lcid);
    LocaleRegionI* region = locale->region(2);
    EXPECT_EQ(str(region->lang3()), "");
    EXPECT_EQ(str(region->lang2()), "");
    EXPECT_EQ(str(region->country()), "");
    EXPECT_EQ(str(region->countryName()), "");
    EXPECT_EQ(str(region->platformLocaleID()), str(lcid));
    region->overrideUILocale();

    LocaleNumbersI* numbers = locale->numbers(1);
    EXPECT_EQ(str(numbers->decimal()), "");
    EXPECT_EQ(str(numbers->thousandsSep()), "");
    EXPECT_EQ(numbers->grouping(), 0);
    EXPECT_EQ(numbers->positive(), LocaleNumbersParen);

    LocaleCalendarI* calendar = locale->calendar(2);
    EXPECT_EQ(static_cast<int>(calendar->type()), 0);
    EXPECT_FALSE(calendar->fourDigitCentury());
    EXPECT_EQ(str(calendar->dayName(1)), "");
    EXPECT_EQ(str(calendar->dayName(7)), "");
    EXPECT_EQ(str(calendar->monthNameGen(13)), "");
    EXPECT_EQ(str(calendar->am()), "");

    LocaleCurrencyI* currency = locale->currency(1);
    EXPECT_EQ(currency->placement(), LocaleCurrencyPrefix);
    EXPECT_EQ(currency->digits(), 0);
    EXPECT_EQ(str(currency->iso4217()), "");

    LocaleLanguageI* language = locale->language(1);
    EXPECT_EQ(language->region(), nullptr);
    ASSERT_NE(language->catalog(), nullptr);
    EXPECT_EQ(language->catalog(), language->catalog());
}

struct BrokenCaseT {
    const char* m_name;
    int (*m_call)(LocaleI*);
    const char* m_assertion;
};

int languageVersion3(LocaleI* l) { return l->language(3) == nullptr ? 0 : 2; }
int regionVersion0(LocaleI* l) { return l->region(0) == nullptr ? 0 : 2; }
int dayName0(LocaleI* l) { return str(l->calendar(1)->dayName(0)).empty() ? 0 : 2; }
int dayName8(LocaleI* l) { return str(l->calendar(1)->dayAbbrev(8)).empty() ? 0 : 2; }
int monthName14(LocaleI* l) { return str(l->calendar(1)->monthName(14)).empty() ? 0 : 2; }

TEST(LocaleTest, BrokenInvariants) {
    const BrokenCaseT cases[] = {
        {"language(3)", languageVersion3, "(version >= 1) && (version <= 2)"},
        {"region(0)", regionVersion0, "(version >= 1) && (version <= 2)"},
        {"dayName(0)", dayName0, "(i >= 1) && (i <= c_days)"},
        {"dayAbbrev(8)", dayName8, "(i >= 1) && (i <= c_days)"},
        {"monthName(14)", monthName14, "(i >= 1) && (i <= c_months)"},
    };
    for (const BrokenCaseT& c : cases) {
        for (const char* env : {"", "ASSERT_CONTINUE"}) {
            cmntest::TempDirT dir;
            cmntest::ChildResultT result = cmntest::runChild(dir.path(), env, [&c] {
                LocaleIdT lcid;
                return c.m_call(getLocale(lcid));
            });
            EXPECT_TRUE(result.m_exited) << c.m_name;
            // Without ASSERT_CONTINUE the process ends with 1; with it the
            // call gives null or the empty text.
            EXPECT_EQ(result.m_code, *env == '\0' ? 1 : 0) << c.m_name << " " << env;
            EXPECT_NE(cmntest::readFile(dir.file("assert.log")).find(c.m_assertion), std::string::npos)
                << c.m_name;
        }
    }
}

}  // namespace
