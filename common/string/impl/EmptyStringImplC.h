// The single empty string body.
#pragma once

#include "common/string/impl/StaticStringImplC.h"

// Answers every query without looking at text. Made on first need and never
// freed: handles in static objects may still drop it while the process ends.
class EmptyStringImplC : public StaticStringImplC {
public:
    static EmptyStringImplC* instance();

    size_t length() const override;
    BooleanT isEmpty() const override;
    // 0 when the other body is empty, -1 otherwise.
    int compare(const StringImplI& other) const override;
    int compareNat(const StringImplI& other, BooleanT case_indep) const override;
    int collate(const StringImplI& other) const override;
    // Every find gives -1.
    ssize_t find(UCS4T c, ssize_t after) const override;
    ssize_t rfind(UCS4T c, ssize_t before) const override;
    ssize_t find(const StringImplI& s, ssize_t after) const override;
    ssize_t rfind(const StringImplI& s, ssize_t before) const override;
    ssize_t findAny(const StringImplI& set, ssize_t after) const override;
    ssize_t rfindAny(const StringImplI& set, ssize_t before) const override;
    ssize_t findNot(const StringImplI& set, ssize_t after) const override;
    ssize_t rfindNot(const StringImplI& set, ssize_t before) const override;
    // 0; index must be 0.
    UCS4T operator[](ssize_t index) const override;
    size_t encodedBytes(const char* encoding) const override;
    // Itself; only (0, -1) and (0, 0) are allowed.
    StringImplI* substr(size_t at, ssize_t len) const override;

private:
    EmptyStringImplC();
};
