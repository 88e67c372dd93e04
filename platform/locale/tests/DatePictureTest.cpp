/*
 * Tests TokenizePicture, which splits a picture into field tokens (a letter and its repeat count)
 * and literal tokens, and checks that WritePicture's output tokenizes back to the same tokens. In
 * these cases a literal token has letter 0, count 0 and its text.
 */
#include "locale/DatePicture.h"

#include <gtest/gtest.h>

#include "platform/WideText.h"

namespace {

using platform::PictureKind;
using platform::PictureToken;
using platform::TokenizePicture;

TEST(DatePicture, TokensOfPictures) {
  struct Case {
    const char16_t* picture;
    PictureKind kind;
    std::vector<PictureToken> tokens;
  };
  // Adjacent literal text merges into one token, so "It''s" plus the blank becomes "It's ". A
  // quote left open runs to the end, and a lone quote gives no tokens. The letters h, m and t are
  // literal in a Date picture, and d is literal in a Time picture.
  const Case cases[] = {
      {u"dd.MM.yyyy", PictureKind::Date, {{u'd', 2, {}}, {0, 0, u"."}, {u'M', 2, {}}, {0, 0, u"."}, {u'y', 4, {}}}},
      {u"d' de 'MMMM", PictureKind::Date, {{u'd', 1, {}}, {0, 0, u" de "}, {u'M', 4, {}}}},
      {u"'It''s' gg", PictureKind::Date, {{0, 0, u"It's "}, {u'g', 2, {}}}},
      {u"''''", PictureKind::Date, {{0, 0, u"''"}}},
      {u"'d", PictureKind::Date, {{0, 0, u"d"}}},
      {u"'", PictureKind::Date, {}},
      {u"hh:mm", PictureKind::Date, {{0, 0, u"hh:mm"}}},
      {u"hh:mm tt", PictureKind::Time, {{u'h', 2, {}}, {0, 0, u":"}, {u'm', 2, {}}, {0, 0, u" "}, {u't', 2, {}}}},
      {u"Hd", PictureKind::Time, {{u'H', 1, {}}, {0, 0, u"d"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TokenizePicture(c.picture, c.kind), c.tokens) << platform::Utf16ToUtf8(c.picture);
  }
}

TEST(DatePicture, WrittenPicturesReadBackTheSame) {
  const std::vector<PictureToken> tokens[] = {
      {{u'd', 1, {}}, {0, 0, u" de "}, {u'M', 4, {}}},
      {{0, 0, u"'"}, {u'y', 2, {}}, {0, 0, u"'s"}},
      {{u'y', 4, {}}, {0, 0, u"年"}, {u'M', 1, {}}, {0, 0, u"月"}},
      {{0, 0, u"-/. :"}, {u'g', 1, {}}},
  };
  // Each token list holds quotes, CJK characters or punctuation that WritePicture must escape or
  // leave alone so that they read back unchanged.
  for (const auto& original : tokens) {
    const std::u16string picture = platform::WritePicture(original);
    EXPECT_EQ(TokenizePicture(picture, PictureKind::Date), original) << platform::Utf16ToUtf8(picture);
  }
}

}  // namespace
