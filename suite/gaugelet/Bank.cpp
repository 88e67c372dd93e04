#include "Bank.h"

#include "foundation/DpiScale.h"

namespace gaugelet {

int Bank::Init(HINSTANCE instance, HWND owner) {
  instance_ = instance;
  owner_ = owner;
  return 1;
}
int Bank::Draw(const DrawArgs&) { return 1; }
int Bank::Sample() { return 0; }
bool Bank::WantsSample(DWORD) { return true; }
int Bank::TapTop(int) { return 1; }
int Bank::TapBottom(int) { return 1; }
int Bank::TapAt(int, int, int, BankSize) { return 0; }
int Bank::PenDown(int, int, int, BankSize) { return 1; }
int Bank::PenMove(int, int, int, BankSize) { return 0; }
int Bank::IsSingleArea() { return 0; }
int Bank::Width() { return DpiScale(kBaseWidth); }
int Bank::TopHeight(BankSize size) { return DpiScale(kBaseTopHeight[size]); }
int Bank::BottomHeight(BankSize size) { return DpiScale(kBaseBottomHeight[size]); }

}  // namespace gaugelet
