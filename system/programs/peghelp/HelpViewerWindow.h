#pragma once
// The help viewer's window: a help document laid out to the window's width
// and scrolled so that the asked topic is at the top. Links to "#topic"
// scroll there; links to another .htp file load it. The pen drags the page;
// Up/Down scroll a line, Page Up/Down a screen.

#include <memory>
#include <optional>

#include "common/ProgramWindow.h"
#include "peghelp/HelpAddress.h"
#include "peghelp/HelpLayout.h"

namespace platform::programs {

class HelpViewerWindow final : public ProgramWindow {
 public:
  HelpViewerWindow();
  ~HelpViewerWindow() override;

  // Loads and shows address; false (and a note in the window) when the
  // file cannot be found or read. Call after Create.
  bool Go(const HelpAddress& address);

  int ScrollTop() const { return scrollTop_; }
  const HelpLayout* Layout() const { return layout_.get(); }
  const HelpDocument& Document() const { return document_; }
  // Height of the page area the document scrolls in.
  int PageHeight() const;
  void ScrollTo(int top);

 protected:
  void PaintContent(HDC dc, const RECT& area) override;
  void Tap(POINT at) override;
  void KeyDown(WPARAM key) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  struct Fonts;
  void Relayout();

  std::unique_ptr<Fonts> fonts_;
  HelpDocument document_;
  std::u16string path_;
  std::u16string error_;
  std::unique_ptr<HelpLayout> layout_;
  int scrollTop_ = 0;
  std::optional<int> dragFrom_;
  bool dragged_ = false;
};

}  // namespace platform::programs
