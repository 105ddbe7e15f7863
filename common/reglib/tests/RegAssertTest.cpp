// Null arguments of the value operations are broken invariants: the
// process ends, or with ASSERT_CONTINUE the call fails and changes nothing.
#include <gtest/gtest.h>

#include "common/reglib/DwordRegValueC.h"
#include "common/reglib/GetRegValue.h"
#include "common/reglib/RegKeyC.h"
#include "common/reglib/StringRegValueC.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/StringText.h"

using testsupport::s;

namespace {

// Each body returns 0 when the call, continuing, failed as it should.
struct NullCaseT {
    // Text the log must hold in both runs; it tells which assertion fired.
    const char* text;
    // The result becomes the child's exit code. A failed body returns 2, so it cannot be mistaken
    // for the 1 expected when the assertion ends the process.
    int (*body)();
};

RegKeyC* machineKey() { return new RegKeyC(HKEY_LOCAL_MACHINE, "Software\\Nowhere"); }

const NullCaseT c_cases[] = {
    {"val_name",
     [] {
         RegKeyC* key = machineKey();
         StringRegValueC v(StringRegValueC::TYPE_SZ);
         // A bare nullptr would not say which GetValue overload is meant, so the casts in these
         // cases pick one by its parameter type.
         const bool ok = key->GetValue(static_cast<const char*>(nullptr), &v).IsError();
         delete key;
         return ok ? 0 : 2;
     }},
    {"value",
     [] {
         RegKeyC* key = machineKey();
         const bool ok = key->GetValue("v", static_cast<JexRegValueI*>(nullptr)).IsError();
         delete key;
         return ok ? 0 : 2;
     }},
    {"value",
     [] {
         RegKeyC* key = machineKey();
         const bool ok = key->GetValue(s("v"), static_cast<JexRegValueI**>(nullptr)).IsError();
         delete key;
         return ok ? 0 : 2;
     }},
    {"val_name",
     [] {
         RegKeyC* key = machineKey();
         StringRegValueC v(StringRegValueC::TYPE_SZ);
         const bool ok = key->SetValue(nullptr, &v).IsError();
         delete key;
         return ok ? 0 : 2;
     }},
    {"value",
     [] {
         RegKeyC* key = machineKey();
         const bool ok = key->SetValue("v", nullptr).IsError();
         delete key;
         return ok ? 0 : 2;
     }},
    {"val_name",
     [] {
         RegKeyC* key = machineKey();
         JexBooleanT r = true;
         // r starts true and must still be true afterwards, which shows that the failing call did
         // not write its result.
         const bool ok = key->ExistsValue(nullptr, &r).IsError() && r;
         delete key;
         return ok ? 0 : 2;
     }},
    {"p_Result",
     [] {
         RegKeyC* key = machineKey();
         const bool ok = key->ExistsValue("v", nullptr).IsError();
         delete key;
         return ok ? 0 : 2;
     }},
    {"p_Data",
     [] {
         StringRegValueC v(s("x"), StringRegValueC::TYPE_SZ);
         // GetData must return 0 here even with a null argument, unlike the key operations, which
         // report an error. The log line is what shows that the assertion was reached.
         return v.GetData(static_cast<JexStringT*>(nullptr)) == 0 ? 0 : 2;
     }},
    {"p_Data",
     [] {
         DwordRegValueC v(1);
         return v.GetData(static_cast<JexStringT*>(nullptr)) == 0 && v.GetData() == 1 ? 0 : 2;
     }},
    {"p_sValue", [] { return GetRegValue(s("Software"), s("v"), nullptr) ? 2 : 0; }},
};

}  // namespace

TEST(RegBrokenInvariants, EndTheProcessOrFailWithAssertContinue) {
    for (const NullCaseT& c : c_cases) {
        // Without the setting the assertion ends the child with code 1. The second run continues
        // past it, so there the code is the body's own verdict.
        testsupport::AssertRunT run = testsupport::runAsserting("", c.body);
        EXPECT_TRUE(run.exited) << c.text;
        EXPECT_EQ(run.code, 1) << c.text;
        EXPECT_TRUE(testsupport::logged(run, c.text)) << c.text << ": " << run.log;
        run = testsupport::runAsserting("ASSERT_CONTINUE", c.body);
        EXPECT_TRUE(run.exited) << c.text;
        EXPECT_EQ(run.code, 0) << c.text;
        EXPECT_TRUE(testsupport::logged(run, c.text)) << c.text << ": " << run.log;
    }
}
