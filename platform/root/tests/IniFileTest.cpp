/*
 * Tests IniFile parsing, lookup and editing. Section and key names match regardless of case. Lines
 * starting with ';' or '#' are comments. A bad line fails the whole parse and is named by number.
 * Set and Remove edit in place, so Serialize writes untouched lines exactly as read.
 */
#include "root/IniFile.h"

#include <gtest/gtest.h>

namespace {

using platform::IniFile;

TEST(IniFile, ReadsSectionsKeysAndComments) {
  // CRLF endings and spaces around '=' are both accepted.
  auto ini = IniFile::Parse("; comment\n[Screen]\nwidth = 480\r\n\n[owner]\nlocale=de_DE\n# more\n");
  ASSERT_TRUE(ini.ok()) << ini.error().message;
  EXPECT_EQ(ini->GetInt("screen", "WIDTH", 0), 480);
  EXPECT_EQ(ini->GetOr("owner", "locale", "x"), "de_DE");
  EXPECT_EQ(ini->GetOr("owner", "timezone", "UTC"), "UTC");
  EXPECT_FALSE(ini->Get("screen", "locale").has_value());
}

TEST(IniFile, ListsSectionsAndTheirEntriesInOrder) {
  // "[A]" reopens section "a", so z joins x. "[Empty]", holding only a comment, is not listed, but
  // Entries on it still gives an empty list.
  auto ini = IniFile::Parse("[a]\nx=1\n[Empty]\n; note\n[b]\ny = 2\n[A]\nz=3\n");
  ASSERT_TRUE(ini.ok()) << ini.error().message;
  EXPECT_EQ(ini->Sections(), (std::vector<std::string>{"a", "b"}));
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ini->Entries("a"), (Entries{{"x", "1"}, {"z", "3"}}));
  EXPECT_EQ(ini->Entries("B"), (Entries{{"y", "2"}}));
  EXPECT_TRUE(ini->Entries("empty").empty());
}

TEST(IniFile, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // An empty key, as in "=5", is a bad key=value line.
  const Case cases[] = {
      {"[screen]\nwidth=1\nnonsense\n", "line 3: expected key=value"},
      {"width=1\n", "line 1: key=value before the first [section]"},
      {"[screen\n", "line 1: a section header"},
      {"[s]\n=5\n", "line 2: expected key=value"},
  };
  for (const Case& c : cases) {
    auto ini = IniFile::Parse(c.text);
    ASSERT_FALSE(ini.ok()) << c.text;
    EXPECT_NE(ini.error().message.find(c.expected), std::string::npos) << ini.error().message;
  }
}

TEST(IniFile, NonNumbersFallBack) {
  // Trailing junk ("96x") or an empty value gives the fallback, not a partial number.
  auto ini = IniFile::Parse("[screen]\ndpi=96x\nwidth=\n");
  ASSERT_TRUE(ini.ok());
  EXPECT_EQ(ini->GetInt("screen", "dpi", 7), 7);
  EXPECT_EQ(ini->GetInt("screen", "width", 7), 7);
}

TEST(IniFile, SetKeepsCommentsAndOrder) {
  auto ini = IniFile::Parse("; top\n[a]\nx=1\n; about y\n[b]\nz=3\n");
  ASSERT_TRUE(ini.ok());
  ini->Set("a", "x", "10");
  ini->Set("a", "y", "2");
  ini->Set("c", "w", "4");
  // A new key goes after its section's last line, even a comment, and a new section goes at the
  // end.
  EXPECT_EQ(ini->Serialize(), "; top\n[a]\nx=10\n; about y\ny=2\n[b]\nz=3\n[c]\nw=4\n");
}

TEST(IniFile, LinesThatWereNotChangedAreWrittenAsRead) {
  // Mixed CRLF and LF, indentation, a tab-only line, a padded section name and a repeated key must
  // all survive unchanged.
  const std::string text =
      "  ; indented comment\r\n[screen]\r\nwidth = 240\r\n\t\r\n[ storage ]\ncard1 =  /media/sd\ncard2=/old\n"
      "card2=/again\n  # end\n";
  auto ini = IniFile::Parse(text);
  ASSERT_TRUE(ini.ok());
  EXPECT_EQ(ini->Serialize(), text);
  // Remove drops both card2 lines. The changed width is rewritten as bare key=value with a "\n"
  // ending. card3 lands after "  # end", the section's last line.
  ini->Remove("STORAGE", "Card2");
  ini->Set("storage", "card3", "/media/usb");
  ini->Set("screen", "width", "480");
  EXPECT_EQ(ini->Serialize(),
            "  ; indented comment\r\n[screen]\r\nwidth=480\n\t\r\n[ storage ]\ncard1 =  /media/sd\n"
            "  # end\ncard3=/media/usb\n");
  EXPECT_EQ(ini->Get("storage", "card1"), "/media/sd");
  EXPECT_FALSE(ini->Get("storage", "card2"));
}

}  // namespace
