// Texts that come from configuration: the attribute container's text form,
// the combined text of a saved credential and the value classes' text
// forms. None may crash, and after one read-write round a second changes
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/atclib/AttributeContainerC.h"
#include "common/comlib/JexStringTC.h"
#include "common/reglib/BinaryRegValueC.h"
#include "common/reglib/DwordRegValueC.h"
#include "common/reglib/StringRegValueC.h"
#include "lsclib/lsc_PasswordC.h"

namespace {

// Runs one fuzz input in turn through the attribute container, the saved credential and the value
// classes, and ends the process with abort() when a property does not hold, which the fuzzer
// reports as a crash. Input may be normalised by the first read-write round, so the comparisons
// are between the results of rounds, not with the input itself.
void check(bool ok) {
    if (!ok) abort();
}

std::string bytesOf(const StringC& s) {
    const UTF8T* p = s.utf8();
    std::string out(reinterpret_cast<const char*>(p), s.utf8Bytes());
    s.utf8Release(p);
    return out;
}

std::string serialized(const StringC& text) {
    auto* box = new AttributeContainerC;
    // The container is reference counted: this reference keeps it alive until the Release below.
    // Deserialize may refuse the input, so its result is dropped, but Serialize must succeed in
    // either case.
    box->AddRef();
    (void)box->Deserialize(text);
    StringC out;
    check(box->Serialize(&out) == 0);
    box->Release();
    return bytesOf(out);
}

void attributes(const std::string& input) {
    const std::string once = serialized(StringC(input.data(), input.size(), StringC::CC_SYS8));
    // The second round reads as UTF-8 because bytesOf returned UTF-8 bytes, whatever encoding the
    // input was read in.
    const std::string twice = serialized(StringC(once.data(), once.size(), StringC::CC_UTF8));
    check(once == twice);
}

void credential(const std::string& input) {
    // c_str() ends the credential's text at the input's first zero byte.
    lsc_PasswordC first{JexStringC(input.c_str())};
    const JexStringC once = first.GetCombined();
    lsc_PasswordC second(once);
    check(second == first);
    check(second.GetCombined() == once);
}

std::string textOf(JexRegValueI& v) {
    JexStringT text = nullptr;
    check(v.GetData(&text) == 0);
    std::string out = text;
    JexStringTC::FreeJexStringT(text);
    return out;
}

template <class ValueT>
void textRound(ValueT& v, const std::string& input) {
    check(v.SetData(const_cast<char*>(input.c_str())) == 0);
    const std::string once = textOf(v);
    check(v.SetData(const_cast<char*>(once.c_str())) == 0);
    check(textOf(v) == once);
}

void values(const std::string& input) {
    DwordRegValueC number(0);
    textRound(number, input);
    BinaryRegValueC binary(0);
    textRound(binary, input);
    // A multi-string's store form quotes back to a text that gives it again.
    StringRegValueC multi(StringC(input.c_str(), StringC::CC_SYS8), StringRegValueC::TYPE_MULTI_SZ);
    const std::string raw(reinterpret_cast<char*>(multi.m_RawData), multi.m_Len);
    // Without two closing zero bytes the unsigned subtraction below would wrap to a huge length.
    check(multi.m_Len >= 2);
    const std::string quoted = RegMultiSzQuote(multi.m_RawData, multi.m_Len - 2);
    const std::string again = RegMultiSzUnquote(quoted.data(), quoted.size());
    check(again == raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    attributes(input);
    credential(input);
    values(input);
    return 0;
}
