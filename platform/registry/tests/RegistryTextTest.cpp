/*
 * Tests the text form of the registry. FormatValueLine and FormatRegistryText turn values and
 * documents into lines. ParseRegistryText reads them back into a RegistryDocument of keys, each
 * with a root id, path parts and values. The transfer functions move a subtree between the
 * database and such a document. Cases cover the exact line for each value type, a round trip of
 * awkward names and data, lenient input, one error message per kind of malformed line, and an
 * export, delete and import through a live store.
 */
#include "registry/RegistryText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Registry.h"
#include "registry/RegistryStore.h"
#include "registry/RegistryTransfer.h"
#include "registry/RootKeys.h"
#include "registry/tests/RegistryTestSupport.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::FormatRegistryText;
using platform::FormatValueLine;
using platform::ParseRegistryText;
using platform::RegistryDocument;
using platform::TextKey;
using platform::TextValue;
using platform::testing::ScopedDeviceRoot;
using registry_test::Bytes;

TEST(RegistryText, ValuesAreWrittenInTheirReadableForm) {
  struct LineCase {
    TextValue value;
    std::string line;
  };
  // The default value is written @ and a DWORD as 0x plus eight uppercase hex digits. Strings are
  // quoted text with escapes, multi_sz is comma-separated quoted strings, and binary is spaced
  // lowercase pairs.
  const LineCase cases[] = {
      {{u"", REG_SZ, Bytes(u"Quillon")}, R"(@ = sz:"Quillon")"},
      {{u"Count", REG_DWORD, Bytes(DWORD{42})}, R"("Count" = dword:0x0000002A)"},
      {{u"Path", REG_EXPAND_SZ, Bytes(u"%windir%\\Voltina")}, R"("Path" = expand_sz:"%windir%\\Voltina")"},
      {{u"List", REG_MULTI_SZ, Bytes(std::u16string_view(u"a\0b\0", 4))}, R"("List" = multi_sz:"a", "b")"},
      {{u"Empty list", REG_MULTI_SZ, Bytes(u"")}, R"("Empty list" = multi_sz:)"},
      {{u"Logo", REG_BINARY, {0x89, 0x50, 0x4e, 0x00}}, R"("Logo" = binary:89 50 4e 00)"},
      {{u"Say \"hi\"", REG_SZ, Bytes(u"tab\there\nand \u00e9")},
       "\"Say \\\"hi\\\"\" = sz:\"tab\\there\\nand \xc3\xa9\""},
      {{u"Odd", REG_SZ, {0x41, 0x00, 0x42}}, R"("Odd" = hex(1):41 00 42)"},
      {{u"Short", REG_DWORD, {1, 2}}, R"("Short" = hex(4):01 02)"},
      {{u"None", REG_NONE, {}}, R"("None" = hex(0):)"},
      {{u"Lone", REG_SZ, Bytes(std::u16string(1, char16_t{0xD800}))}, R"("Lone" = sz:"\uD800")"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(FormatValueLine(c.value), c.line);
}

TEST(RegistryText, EveryDocumentReadsBackExactly) {
  std::vector<std::uint8_t> allBytes(256);
  // allBytes holds each value from 0 to 255 once, so binary formatting must carry every byte
  // value.
  for (int i = 0; i < 256; ++i) allBytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  // The name mixes a percent sign, brackets, a control character, a character outside the BMP and
  // a lone low surrogate; all must survive formatting and parsing.
  const std::u16string oddName = u"%percent] [bracket\u0001\U0001F50B" + std::u16string(1, char16_t{0xDC00});
  RegistryDocument document;
  // A key with no path parts sits directly at its root.
  document.keys.push_back(TextKey{platform::kCurrentUserId, {}, {{u"AtRoot", REG_DWORD, Bytes(DWORD{1})}}});
  // These values cover an empty default string, a string with no terminator, multi_sz strings with
  // empty entries, the type number 0xFFFFFFFF and a zero DWORD.
  document.keys.push_back(
      TextKey{platform::kLocalMachineId,
              {u"Software", oddName, u" spaced "},
              {
                  {u"", REG_SZ, Bytes(u"")},
                  {u"\\\"\u0000x", REG_SZ, Bytes(u"not terminated", false)},
                  {u"multi with empties", REG_MULTI_SZ, Bytes(std::u16string_view(u"\0a\0\0\0", 5))},
                  {u"multi one empty", REG_MULTI_SZ, Bytes(std::u16string_view(u"\0", 1))},
                  {u"all bytes", REG_BINARY, allBytes},
                  {u"expand", REG_EXPAND_SZ, Bytes(u"\r\n\t\\")},
                  {u"huge type", 0xFFFFFFFF, {1}},
                  {u"zero dword", REG_DWORD, Bytes(DWORD{0})},
              }});
  // A key with no values must still come back as a key.
  document.keys.push_back(TextKey{platform::kClassesRootId, {u".txt"}, {}});
  // Names with U+0000 cannot be read back; they cannot be made through the API either.
  document.keys[1].values[1].name = u"\\\"x";

  const std::string text = FormatRegistryText(document);
  auto parsed = ParseRegistryText(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message << "\n" << text;
  // Equality covers the whole document, so keys and values must also come back in the order
  // written.
  EXPECT_EQ(*parsed, document) << text;
}

TEST(RegistryText, AcceptsWhatPeopleWrite) {
  // The text uses a comment line starting with ;, CRLF and LF line ends, a blank line, spaces
  // around the header and a lowercase hkcu root. It also has no spaces around =, decimal and 0X
  // hex DWORDs in mixed case, binary pairs without spaces, and hex(3): with no data.
  const char* text =
      "; settings for the demo\r\n"
      "Voltora registry export 1\r\n"
      "\n"
      "  [hkcu\\Software\\Demo]  \n"
      "\"Decimal\"=dword:42\n"
      "\"Hex\" = dword:0XfF\n"
      "\"Packed\" = binary:0a0B ff\n"
      "\"Raw\" = hex(3):\n";
  auto parsed = ParseRegistryText(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  ASSERT_EQ(parsed->keys.size(), 1u);
  const TextKey& key = parsed->keys[0];
  EXPECT_EQ(key.root, platform::kCurrentUserId);
  EXPECT_EQ(key.parts, (std::vector<std::u16string>{u"Software", u"Demo"}));
  // 42 parses as decimal and 0XfF as 255. hex(3): gives REG_BINARY with no bytes, since 3 is the
  // REG_BINARY type number.
  const std::vector<TextValue> expected = {{u"Decimal", REG_DWORD, Bytes(DWORD{42})},
                                           {u"Hex", REG_DWORD, Bytes(DWORD{255})},
                                           {u"Packed", REG_BINARY, {0x0a, 0x0b, 0xff}},
                                           {u"Raw", REG_BINARY, {}}};
  EXPECT_EQ(key.values, expected);
}

TEST(RegistryText, MalformedTextNamesTheLineAndTheProblem) {
  const std::string head = "Voltora registry export 1\n[HKCU\\Software]\n";
  struct BadCase {
    std::string text;
    std::string message;  // the start of the error
  };
  // Line numbers count from 1, including the header line. A key path must not start with, end with
  // or repeat a backslash. A %005C escape may not produce a backslash in a name. Names of 256
  // units are refused for keys and values. The last case passes length 15 so that the NUL inside
  // the line stays part of the string.
  const BadCase cases[] = {
      {"", "line 1: a registry file starts with"},
      {"[HKCU\\Software]\n", "line 1: a registry file starts with"},
      {"Voltora registry export 2\n", "line 1: a registry file starts with"},
      {"Voltora registry export 1\n\"V\" = dword:1\n", "line 2: a value needs a [key] header"},
      {"Voltora registry export 1\n[HKEY_NOWHERE\\X]\n", "line 2: \"HKEY_NOWHERE\" is not a root key"},
      {"Voltora registry export 1\n[HKCU\\Software\n", "line 2: a key header must end with ]"},
      {"Voltora registry export 1\n[HKCU\\\\Software]\n",
       "line 2: the key path \"\\Software\" starts with a backslash"},
      {"Voltora registry export 1\n[HKCU\\a\\\\b]\n", "line 2: the key path has an empty part"},
      {"Voltora registry export 1\n[HKCU\\Software\\]\n", "line 2: a key header must not end with a backslash"},
      {"Voltora registry export 1\n[HKCU\\100%]\n", "line 2: '%' in a key name must be followed"},
      {"Voltora registry export 1\n[HKCU\\a%005Cb]\n", "line 2: a key name cannot contain a backslash"},
      {"Voltora registry export 1\n[HKCU\\" + std::string(256, 'k') + "]\n", "line 2: the key name"},
      {head + "\"V\" = dword:1\n\"W\" dword:1\n", "line 4: expected '=' after the value name"},
      {head + "V = dword:1\n", "line 3: expected a [key] header, a value"},
      {head + "\"V\" = qword:1\n", "line 3: unknown value type \"qword\""},
      {head + "\"V\" = dword 1\n", "line 3: expected ':' after the value type"},
      {head + "\"V\" = dword:4294967296\n", "line 3: the number does not fit in 32 bits"},
      {head + "\"V\" = dword:-1\n", "line 3: expected a number"},
      {head + "\"V\" = dword:1 2\n", "line 3: unexpected text after the value"},
      {head + "\"V\" = sz:\"open\n", "line 3: a quoted string is not closed"},
      {head + "\"V\" = sz:\"bad \\q\"\n", "line 3: unknown escape \\q"},
      {head + "\"V\" = sz:\"\\u12\"\n", "line 3: \\u must be followed by four hex digits"},
      {head + "\"V\" = sz:unquoted\n", "line 3: expected a quoted string"},
      {head + "\"V\" = multi_sz:\"a\" \"b\"\n", "line 3: strings of a multi_sz value are separated by commas"},
      {head + "\"V\" = binary:0a f\n", "line 3: binary data must be pairs of hex digits"},
      {head + "\"V\" = hex:00\n", "line 3: hex must give its type number"},
      {head + "\"\" = sz:\"\"\n", "line 3: the default value is written @"},
      {head + "\"" + std::string(256, 'v') + "\" = dword:1\n", "line 3: the value name"},
      {head + "\"V\" = sz:\"\xff\"\n", "line 3: the line is not valid UTF-8"},
      {head + std::string("\"V\" = sz:\"a\0b\"\n", 15), "line 3: the line contains a NUL byte"},
  };
  for (const BadCase& c : cases) {
    auto parsed = ParseRegistryText(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    // Every malformed text fails with ERROR_INVALID_DATA, whatever the problem.
    EXPECT_EQ(parsed.error().code, static_cast<DWORD>(ERROR_INVALID_DATA));
    // rfind with position 0 matches only at the start, so the message must begin with the expected
    // text; the rest of the wording is free.
    EXPECT_EQ(parsed.error().message.rfind(c.message, 0), 0u) << "got: " << parsed.error().message;
  }
}

TEST(RegistryText, ExportAndImportRoundTripThroughTheDatabase) {
  ScopedDeviceRoot root;
  registry_test::Key key;
  // Builds a subtree under Software. It holds a name with quotes, a default DWORD of 7 set through
  // a null name, a 3-byte REG_SZ, an empty child and a two-level child holding a binary value.
  ASSERT_EQ(registry_test::Create(HKEY_CURRENT_USER, u"Software\\Quillon\\Voltina", key), ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(key.get(), u"Name", REG_SZ, Bytes(u"Gauge \"bar\"")), ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(key.get(), nullptr, REG_DWORD, Bytes(DWORD{7})), ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(key.get(), u"Raw", REG_SZ, {1, 2, 3}), ERROR_SUCCESS);
  registry_test::Key child;
  ASSERT_EQ(registry_test::Create(key.get(), u"Empty Child", child), ERROR_SUCCESS);
  registry_test::Key second;
  ASSERT_EQ(registry_test::Create(key.get(), u"Second\\Deeper", second), ERROR_SUCCESS);
  ASSERT_EQ(registry_test::Set(second.get(), u"Blob", REG_BINARY, {0, 255}), ERROR_SUCCESS);

  const std::u16string_view path[] = {u"Software", u"Quillon"};
  std::string exported;
  {
    // The session is opened in its own block, so it ends before the key is deleted through the
    // API.
    auto session = platform::RegistryStore::Instance().Open();
    ASSERT_TRUE(session.ok());
    auto tree = platform::ReadRegistryTree(*session, platform::kCurrentUserId, path);
    ASSERT_TRUE(tree.ok()) << tree.error().message;
    // Five keys: the key at path, the key below it that holds the values, Empty Child, Second and
    // Second\Deeper.
    ASSERT_EQ(tree->keys.size(), 5u);
    exported = FormatRegistryText(*tree);
  }
  EXPECT_NE(exported.find("[HKEY_CURRENT_USER\\Software\\Quillon\\Voltina\\Second\\Deeper]\n\"Blob\" = binary:00 ff"),
            std::string::npos)
      << exported;

  // The delete succeeds on a key with subkeys and removes the whole subtree, so the import must
  // create every key again.
  ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Quillon"), ERROR_SUCCESS);
  auto session = platform::RegistryStore::Instance().Open();
  ASSERT_TRUE(session.ok());
  auto document = ParseRegistryText(exported);
  ASSERT_TRUE(document.ok()) << document.error().message;
  auto counts = platform::WriteRegistryDocument(*session, *document);
  ASSERT_TRUE(counts.ok()) << counts.error().message;
  // The import counts 5 keys and 4 values: Name, the default value, Raw and Blob.
  EXPECT_EQ(counts->keys, 5u);
  EXPECT_EQ(counts->values, 4u);
  auto again = platform::ReadRegistryTree(*session, platform::kCurrentUserId, path);
  ASSERT_TRUE(again.ok());
  // Exporting again must give the same text byte for byte, so no name, type, data or order changed
  // through the database.
  EXPECT_EQ(FormatRegistryText(*again), exported);
}

}  // namespace
