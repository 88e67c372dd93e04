#pragma once
// The two cells every bar has: the launcher bank first (the hub's icon; a
// tap opens the hub on its store tab) and the shortcuts bank last (the
// settings and help icons).

#include <platform/Types.h>

#include "Bank.h"
#include "foundation/CNibImage.h"

namespace gaugelet {

class GaugeletContext;

class LauncherBank : public Bank {
 public:
  explicit LauncherBank(GaugeletContext& context) : context_(context) {}
  ~LauncherBank() override;
  int Draw(const DrawArgs& args) override;
  int TapTop(int slot) override;
  // The swap-battery dialog.
  int TapBottom(int slot) override;
  int Width() override;
  int TopHeight(BankSize size) override;
  int BottomHeight(BankSize size) override;

 private:
  GaugeletContext& context_;
  HICON icon_ = nullptr;
  CNibImage tinyIcon_;
  bool tinyLoaded_ = false;
};

class ShortcutsBank : public Bank {
 public:
  explicit ShortcutsBank(GaugeletContext& context) : context_(context) {}
  int Draw(const DrawArgs& args) override;
  // The settings page of the control panel.
  int TapTop(int slot) override;
  // The bar's help.
  int TapBottom(int slot) override;
  int Width() override;
  int TopHeight(BankSize size) override;
  int BottomHeight(BankSize size) override;

 private:
  GaugeletContext& context_;
  CNibImage icons_;
  bool loaded_ = false;
};

}  // namespace gaugelet
