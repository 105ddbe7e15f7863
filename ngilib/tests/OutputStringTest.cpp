// Output strings: owned copies, truncators, self-assignment.
#include <gtest/gtest.h>

#include <string>

#include "ngilib/ngi_OutputStringC.h"
#include "sxklib/sxk_StringTruncatorI.h"

namespace {

// Cuts whatever it is given to an empty string, so a test that still reads "first" or "keep" also
// shows that storing a truncator does not apply it to the text.
class NoTruncatorT : public sxk_StringTruncatorI {
public:
    void Truncate(const char*, char* p_sOut, int) override { p_sOut[0] = '\0'; }
};

TEST(OutputString, NullTextIsEmptyAndNullSourceIsNull) {
    ngi_OutputStringC fromNull(static_cast<const char*>(nullptr));
    ASSERT_NE(fromNull.GetText(), nullptr);
    EXPECT_STREQ(fromNull.GetText(), "");
    EXPECT_FALSE(fromNull);

    // The cast picks the constructor: a null const char* becomes an empty text, while a null
    // interface pointer leaves the text itself null. Both convert to false, so only GetText()
    // tells them apart.
    ngi_OutputStringC fromNullSource(static_cast<const ngi_OutputStringI*>(nullptr));
    EXPECT_EQ(fromNullSource.GetText(), nullptr);
    EXPECT_FALSE(fromNullSource);
    // Copying sets the source's text, and a null text is set as an empty one.
    ngi_OutputStringC copyOfNull(fromNullSource);
    EXPECT_STREQ(copyOfNull.GetText(), "");
    // Setting null on a null text gives an empty one.
    fromNullSource.SetText(nullptr);
    EXPECT_STREQ(fromNullSource.GetText(), "");
}

TEST(OutputString, CopiesOwnTheirTextAndShareTheTruncator) {
    NoTruncatorT truncator;
    // On the heap so that it can be deleted before the copies are read; a copy that shared its
    // buffer would then point at freed memory. The truncator is only pointed to, so it has to
    // outlive all four strings.
    ngi_OutputStringC* source = new ngi_OutputStringC("first", &truncator);
    EXPECT_TRUE(*source);
    ngi_OutputStringC copy(*source);
    ngi_OutputStringC assigned;
    assigned = *source;
    ngi_OutputStringC viaInterface(static_cast<const ngi_OutputStringI*>(source));
    EXPECT_NE(copy.GetText(), source->GetText());
    delete source;
    for (const ngi_OutputStringC* s : {&copy, &assigned, &viaInterface}) {
        EXPECT_STREQ(s->GetText(), "first");
        EXPECT_EQ(s->GetTruncator(), &truncator);
    }
}

TEST(OutputString, OwnBufferAndSelfAssignmentKeepTheText) {
    NoTruncatorT truncator;
    ngi_OutputStringC s("keep", &truncator);
    // Kept to compare addresses: setting a string to its own buffer must neither reallocate nor
    // free it.
    const char* buffer = s.GetText();
    s.SetText(s.GetText());
    EXPECT_EQ(s.GetText(), buffer);
    EXPECT_EQ(s.GetTruncator(), &truncator);

    ngi_OutputStringC& alias = s;
    s = alias;
    s.Copy(&s);
    EXPECT_STREQ(s.GetText(), "keep");
    EXPECT_EQ(s.GetTruncator(), &truncator);

    // Assigning its own buffer keeps the text and clears the truncator.
    s = s.GetText();
    EXPECT_EQ(s.GetText(), buffer);
    EXPECT_EQ(s.GetTruncator(), nullptr);
}

TEST(OutputString, TextFromInsideTheOldBufferIsCopiedBeforeTheFree) {
    ngi_OutputStringC s("prefix-suffix");
    // Skips the 7 characters of "prefix-", so the new text lies inside the buffer that is about to
    // be replaced.
    s.SetText(s.GetText() + 7);
    EXPECT_STREQ(s.GetText(), "suffix");
    s = "plain";
    EXPECT_STREQ(s.GetText(), "plain");
    // A null source is ignored here, unlike in the constructor, where it gives a null text.
    s.Copy(nullptr);
    EXPECT_STREQ(s.GetText(), "plain");
}

}  // namespace
