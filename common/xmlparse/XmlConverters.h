#pragma once
// Converters of the built-in records. The input is text a scanner has
// accepted (whole characters); each converts the characters that fit whole
// and never splits one.

#include "common/xmlparse/XmlTok.h"

void utf8_toUtf8(const ENCODING* enc, const char** fromP, const char* fromLim, char** toP,
                 const char* toLim);
void utf8_toUtf16(const ENCODING* enc, const char** fromP, const char* fromLim,
                  unsigned short** toP, const unsigned short* toLim);
void latin1_toUtf8(const ENCODING* enc, const char** fromP, const char* fromLim, char** toP,
                   const char* toLim);
void latin1_toUtf16(const ENCODING* enc, const char** fromP, const char* fromLim,
                    unsigned short** toP, const unsigned short* toLim);
void ascii_toUtf8(const ENCODING* enc, const char** fromP, const char* fromLim, char** toP,
                  const char* toLim);
void little2_toUtf8(const ENCODING* enc, const char** fromP, const char* fromLim, char** toP,
                    const char* toLim);
void little2_toUtf16(const ENCODING* enc, const char** fromP, const char* fromLim,
                     unsigned short** toP, const unsigned short* toLim);
void big2_toUtf8(const ENCODING* enc, const char** fromP, const char* fromLim, char** toP,
                 const char* toLim);
void big2_toUtf16(const ENCODING* enc, const char** fromP, const char* fromLim,
                  unsigned short** toP, const unsigned short* toLim);
