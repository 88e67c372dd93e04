#pragma once
// The control panel started without arguments: every applet of the
// \Windows\*.cpl libraries in a list, icon and name on each row; a tap on a
// row opens that applet.

#include "applets/AppletCatalog.h"
#include "common/ProgramWindow.h"

namespace platform::programs {

class ControlPanelWindow final : public ProgramWindow {
 public:
  static constexpr int kRowHeight = 36;

  // Reads the catalog; call after Create so applets get the window as parent.
  void Load() { catalog_ = AppletCatalog::Read(Handle()); }
  const AppletCatalog& Catalog() const { return catalog_; }

 protected:
  void PaintContent(HDC dc, const RECT& area) override;
  void Tap(POINT at) override;

 private:
  AppletCatalog catalog_;
};

}  // namespace platform::programs
