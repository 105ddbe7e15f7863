// Control characters of outside texts made visible for the log and the
// terminal.
#include "common/cmnlib/CmnControls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CmnControlsTest, ControlCharactersBecomeEscapes) {
  const struct {
    std::string m_text;
    std::string m_shown;
  } cases[] = {
      {"plain text, caf\xc3\xa9", "plain text, caf\xc3\xa9"},
      {"a\n[Thu Dec 17 05:00:00 2026 (G, 0)] {1} FAKE LINE", "a\\n[Thu Dec 17 05:00:00 2026 (G, 0)] {1} FAKE LINE"},
      {"tab\there\rand", "tab\\there\\rand"},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      // C1 controls (CSI) as UTF-8; a lone 0xC2 at the end is no character.
      {"csi\xc2\x9b" "31m", "csi\\u009b31m"},
      {"end\xc2", "end\xc2"},
      // Backslashes stay: an escaped text escapes to itself.
      {"a\\nb", "a\\nb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.m_shown, CmnEscapeControls(c.m_text)) << c.m_text;
    EXPECT_EQ(c.m_shown != c.m_text, CmnHasControls(c.m_text)) << c.m_text;
    EXPECT_EQ(c.m_shown, CmnEscapeControls(c.m_shown));
  }
}

}  // namespace
