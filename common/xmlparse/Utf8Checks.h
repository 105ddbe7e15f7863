#pragma once
// Multi-byte checks of the UTF-8 records. Trail bytes must be 10xxxxxx and
// overlong forms, surrogates, U+FFFE, U+FFFF and values above U+10FFFF are
// refused (RFC 3629). The name checks answer no for an invalid sequence, and
// characters above U+FFFF are never name characters.

#include "common/xmlparse/XmlTok.h"

int utf8_isInvalid2(const ENCODING* enc, const char* p);
int utf8_isInvalid3(const ENCODING* enc, const char* p);
int utf8_isInvalid4(const ENCODING* enc, const char* p);
int utf8_isName2(const ENCODING* enc, const char* p);
int utf8_isName3(const ENCODING* enc, const char* p);
int utf8_isNmstrt2(const ENCODING* enc, const char* p);
int utf8_isNmstrt3(const ENCODING* enc, const char* p);
// The check that always answers no.
int isNever(const ENCODING* enc, const char* p);
