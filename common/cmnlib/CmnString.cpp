#include "common/cmnlib/CmnString.h"

#include <cctype>
#include <cstring>

char* StrDup(const char* str) {
  if (str == nullptr) return nullptr;
  size_t size = strlen(str) + 1;
  char* copy_p = new char[size];
  memcpy(copy_p, str, size);
  return copy_p;
}

int StrICmp(const char* str1, const char* str2) {
  const unsigned char* a_p = reinterpret_cast<const unsigned char*>(str1);
  const unsigned char* b_p = reinterpret_cast<const unsigned char*>(str2);
  for (;; ++a_p, ++b_p) {
    int a = *a_p;
    int b = *b_p;
    if (a != b) {
      if (isupper(a)) a = tolower(a);
      if (isupper(b)) b = tolower(b);
      if (a != b) return a - b;
    }
    if (a == 0) return 0;
  }
}

char* StripTrWSpace(char* str) {
  if (str == nullptr) return str;
  size_t len = strlen(str);
  while (len > 0 && strchr(" \t\n\r", str[len - 1]) != nullptr) str[--len] = '\0';
  return str;
}

char* Strrpbrk(char* buffer_p, char* looking_p) {
  if (buffer_p == nullptr || looking_p == nullptr) return nullptr;
  for (size_t i = strlen(buffer_p); i > 0; --i) {
    if (strchr(looking_p, buffer_p[i - 1]) != nullptr) return buffer_p + i - 1;
  }
  return nullptr;
}

int CmnHexValue(int p_Char) {
  if (p_Char >= '0' && p_Char <= '9') return p_Char - '0';
  if (p_Char >= 'a' && p_Char <= 'f') return p_Char - 'a' + 10;
  if (p_Char >= 'A' && p_Char <= 'F') return p_Char - 'A' + 10;
  return -1;
}
