/*
 * Turns the slot settings into the bar's cells (Build), measures them and hands the sizes to
 * LayOutBar (LayOut), then paints and routes pen and key input from the layout that LayOut leaves.
 * The selected cell, its selected half, the first visible cell and the cell under the pen are
 * shared by painting, taps and keys. Each scroll lays the bar out again. Build and LayOut must run
 * before Paint or any input, because those index the layout by cell.
 */
#include "BankStrip.h"

#include <platform/Gdi.h>
#include <platform/Today.h>

#include "GaugeletContext.h"
#include "foundation/BlendRect.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

constexpr int kArrowRoom = 7;
constexpr int kArrowBand = 15;
constexpr int kEmptyBarHeight = 50;
constexpr int kSelectionWeight = 100;

// The two focus brushes: the highlight colour, and each channel's average
// of highlight and highlighted text.
COLORREF Average(COLORREF a, COLORREF b) {
  // Averages each channel: a highlight of (0, 0, 128) and a text colour of (255, 255, 255) give
  // (127, 127, 191).
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
  // The brush is made and deleted for each fill, so no GDI object is kept between paints.
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace

BankStrip::BankStrip(GaugeletContext& context) : context_(context), launcher_(context), shortcuts_(context) {}

BankSize BankStrip::Size() const { return context_.Settings().Size(); }

void BankStrip::Build(HWND owner) {
  launcher_.Init(context_.Instance(), owner);
  shortcuts_.Init(context_.Instance(), owner);
  // The old cell count decides whether the selection and the scroll position survive the rebuild.
  const std::size_t before = cells_.size();
  cells_.clear();
  cells_.push_back(Cell{&launcher_, -1});
  const GaugeletValues& values = context_.Settings().values;
  // Every kind is marked hidden first, so a kind that has been dropped from all slots is no longer
  // reported as shown.
  for (int kind = 0; kind < kBankKinds; ++kind) context_.SetShown(static_cast<BankKind>(kind), false);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const DWORD kind = values.slots[slot].kind;
    // Slots set to kind 0, or to a kind beyond the known ones, get no cell.
    if (kind == 0 || kind >= static_cast<DWORD>(kBankKinds)) continue;
    context_.SetShown(static_cast<BankKind>(kind), true);
    cells_.push_back(Cell{context_.BankOf(static_cast<BankKind>(kind), owner), slot});
  }
  cells_.push_back(Cell{&shortcuts_, -1});
  if (cells_.size() != before) {
    selected_ = 0;
    textHalf_ = false;
    firstVisible_ = 0;
  }
}

void BankStrip::LayOut(int screenWidth) {
  screenWidth_ = screenWidth;
  sizes_.clear();
  const BankSize size = Size();
  for (const Cell& cell : cells_) {
    // A cell without a bank takes the base sizes, so it still holds its width in the bar.
    if (cell.bank == nullptr)
      sizes_.push_back(
          CellSize{DpiScale(kBaseWidth), DpiScale(kBaseTopHeight[size]), DpiScale(kBaseBottomHeight[size])});
    else
      sizes_.push_back(CellSize{cell.bank->Width(), cell.bank->TopHeight(size), cell.bank->BottomHeight(size)});
  }
  // The cell count may have shrunk since the last layout, so the first visible cell is kept within
  // range.
  firstVisible_ = std::clamp(firstVisible_, 0, std::max(CellCount() - 1, 0));
  layout_ = LayOutBar(sizes_, firstVisible_, screenWidth, DpiScale(kArrowRoom));
}

int BankStrip::Height() const { return BarHeight(sizes_, DpiScale(kEmptyBarHeight)); }

void BankStrip::SetFont(HFONT font, COLORREF text) {
  font_ = font;
  text_ = text;
}

void BankStrip::LoadArrows(HDC reference) {
  LoadPicture(overlay_, reference, context_.Pictures(), kPicArrowOverlay);
  LoadPicture(band_, reference, context_.Pictures(), kPicArrowBand);
}

bool BankStrip::SingleArea(int cell) const {
  Bank* bank = cells_[cell].bank;
  return bank == nullptr || bank->IsSingleArea() != 0;
}

RECT BankStrip::LeftArrowRect() const {
  const int top = Size() == kTiny ? 0 : DpiScale(8);
  return ArrowRect(false, screenWidth_, top, DpiScale(kArrowRoom), DpiScale(kArrowBand));
}

RECT BankStrip::RightArrowRect() const {
  const int top = Size() == kTiny ? 0 : DpiScale(8);
  return ArrowRect(true, screenWidth_, top, DpiScale(kArrowRoom), DpiScale(kArrowBand));
}

void BankStrip::DrawArrow(HDC dc, bool right) const {
  const bool tiny = Size() == kTiny;
  const RECT band = right ? RightArrowRect() : LeftArrowRect();
  const int bandHalf = band_.width / 2;
  const int rows = std::min(DpiScale(kArrowBand), band_.height - (tiny ? DpiScale(5) : 0));
  DrawKeyed(dc, right ? screenWidth_ - bandHalf : 0, band.top, band_, right ? bandHalf : 0, tiny ? DpiScale(5) : 0,
            bandHalf, rows);
  const int overlayHalf = overlay_.width / 2;
  DrawKeyed(dc, right ? screenWidth_ - overlayHalf : 0, tiny ? DpiScale(4) : DpiScale(12), overlay_,
            right ? overlayHalf : 0, 0, overlayHalf, overlay_.height);
}

void BankStrip::DrawFocus(HDC dc) const {
  if (selected_ < firstVisible_ || selected_ > layout_.lastFitting) return;
  const CellRects& rects = layout_.cells[selected_];
  // A two-part cell marks only its selected half; a single-area cell, or a cell without a bank, is
  // marked whole.
  const RECT outer = SingleArea(selected_) ? rects.whole : textHalf_ ? rects.text : rects.gauge;
  const COLORREF highlight = GetSysColor(TODAYCOLOR_HIGHLIGHT);
  FillColour(dc, outer, Average(highlight, GetSysColor(TODAYCOLOR_HIGHLIGHTEDTEXT)));
  // The inner fill leaves a one-pixel frame of the averaged colour around the highlight.
  const RECT inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
  FillColour(dc, inner, highlight);
}

void BankStrip::Paint(HDC dc, HDC background, int screenWidth, bool selected) {
  screenWidth_ = screenWidth;
  const int height = Height();
  // The background piece is copied first, so the highlight, the cells and the arrows all paint
  // over it.
  if (background != nullptr) BitBlt(dc, 0, 0, screenWidth, height, background, 0, 0, SRCCOPY);
  const bool focus = selected && context_.KeyboardFocus();
  if (focus) {
    const RECT bar{0, 0, screenWidth, height};
    BlendRect(dc, &bar, GetSysColor(TODAYCOLOR_HIGHLIGHT), kSelectionWeight);
    DrawFocus(dc);
  }
  const BankSize size = Size();
  // Only the cells from the first visible one through the last one that fits are drawn; the others
  // have no place on screen.
  for (int i = firstVisible_; i <= layout_.lastFitting && i < CellCount(); ++i) {
    Bank* bank = cells_[i].bank;
    if (bank == nullptr) continue;
    const bool focused = focus && i == selected_;
    bank->Draw(DrawArgs{dc, layout_.cells[i].whole, font_, focused ? GetSysColor(TODAYCOLOR_HIGHLIGHTEDTEXT) : text_,
                        size, i - 1, focused});
  }
  if (layout_.leftArrow) DrawArrow(dc, false);
  if (layout_.rightArrow) DrawArrow(dc, true);
}

void BankStrip::PenDown(POINT at) {
  // The cell is remembered so that the moves and the lifting tap go to the same bank. Positions
  // are passed relative to the cell.
  penCell_ = CellAt(layout_, firstVisible_, at.x, at.y);
  if (penCell_ < 0 || cells_[penCell_].bank == nullptr) return;
  const RECT& whole = layout_.cells[penCell_].whole;
  cells_[penCell_].bank->PenDown(at.x - whole.left, at.y - whole.top, penCell_ - 1, Size());
}

bool BankStrip::PenMove(POINT at) {
  // penCell_ is -1 outside a drag. It is checked against the count in case the cells were rebuilt
  // after the pen went down.
  if (penCell_ < 0 || penCell_ >= CellCount() || cells_[penCell_].bank == nullptr) return false;
  const RECT& whole = layout_.cells[penCell_].whole;
  return cells_[penCell_].bank->PenMove(at.x - whole.left, at.y - whole.top, penCell_ - 1, Size()) != 0;
}

bool BankStrip::Tap(POINT at) {
  const RECT left = LeftArrowRect();
  const RECT right = RightArrowRect();
  // A tap on an arrow scrolls the bar and never reaches a bank.
  if (layout_.leftArrow && Contains(left, at)) {
    Scroll(-1);
    return true;
  }
  if (layout_.rightArrow && Contains(right, at)) {
    Scroll(1);
    return true;
  }
  // A drag ends where the pen went down, even when the pen is lifted
  // beside the cell.
  int cell = CellAt(layout_, firstVisible_, at.x, at.y);
  if (penCell_ >= 0 && penCell_ < CellCount() && cell != penCell_) cell = penCell_;
  // Clearing the pen cell here ends the drag, so later moves are ignored until the next PenDown.
  penCell_ = -1;
  if (cell < 0 || cells_[cell].bank == nullptr) return false;
  Bank* bank = cells_[cell].bank;
  const CellRects& rects = layout_.cells[cell];
  const int slot = cell - 1;
  int handled = 0;
  // A single-area bank takes every tap as a gauge tap. A tap that no area handled, including one
  // on neither area, goes to TapAt with cell-relative coordinates.
  if (bank->IsSingleArea() != 0)
    handled = bank->TapTop(slot);
  else if (Contains(rects.gauge, at))
    handled = bank->TapTop(slot);
  else if (Contains(rects.text, at))
    handled = bank->TapBottom(slot);
  if (handled == 0) handled = bank->TapAt(at.x - rects.whole.left, at.y - rects.whole.top, slot, Size());
  return handled != 0;
}

void BankStrip::Scroll(int step) {
  // The selection moves by the same amount as the bar. With first visible 0, selected 2 and a step
  // of +1, they become 1 and 3. At either end the step is clamped and nothing moves.
  const int first = std::clamp(firstVisible_ + step, 0, std::max(CellCount() - 1, 0));
  const int moved = first - firstVisible_;
  firstVisible_ = first;
  selected_ = std::clamp(selected_ + moved, 0, std::max(CellCount() - 1, 0));
  LayOut(screenWidth_);
}

bool BankStrip::MoveRight() {
  // Right first moves from the gauge half to the text half of a two-part cell, and only then to
  // the next cell's gauge half.
  if (!SingleArea(selected_) && !textHalf_) {
    textHalf_ = true;
    return true;
  }
  if (selected_ >= CellCount() - 1) return false;
  ++selected_;
  textHalf_ = false;
  // The bar scrolls one cell at a time and is laid out again each time, until the new selection
  // fits. Stopping once the selection is the first visible cell ends the loop even when that cell
  // alone is too wide.
  while (selected_ > layout_.lastFitting && firstVisible_ < selected_) {
    ++firstVisible_;
    LayOut(screenWidth_);
  }
  return true;
}

bool BankStrip::MoveLeft() {
  if (!SingleArea(selected_) && textHalf_) {
    textHalf_ = false;
    return true;
  }
  if (selected_ <= 0) return false;
  --selected_;
  // Moving left lands on the text half of a two-part cell.
  textHalf_ = !SingleArea(selected_);
  if (selected_ < firstVisible_) {
    firstVisible_ = selected_;
    LayOut(screenWidth_);
  }
  return true;
}

void BankStrip::Action() {
  // Acts like a tap on the selected half; a cell without a bank does nothing.
  Bank* bank = cells_[selected_].bank;
  if (bank == nullptr) return;
  if (bank->IsSingleArea() != 0 || !textHalf_)
    bank->TapTop(selected_ - 1);
  else
    bank->TapBottom(selected_ - 1);
}

}  // namespace gaugelet
