// CoInitializeEx and CoUninitialize: a count and a model per thread.
#include "platform/Com.h"

namespace platform {
namespace {

// Each thread starts with a count of zero and the multithreaded model.
struct ComThread {
  unsigned count = 0;
  DWORD model = COINIT_MULTITHREADED;
};
thread_local ComThread comThread;

}  // namespace
}  // namespace platform

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) {
  if (reserved != nullptr || (coInit != COINIT_MULTITHREADED && coInit != COINIT_APARTMENTTHREADED)) {
    return E_INVALIDARG;
  }
  platform::ComThread& thread = platform::comThread;
  // Only a thread that is already initialized is held to its model; once CoUninitialize brings the
  // count back to zero, any model may be chosen again.
  if (thread.count > 0 && thread.model != coInit) return RPC_E_CHANGED_MODE;
  thread.model = coInit;
  // The first call returns S_OK and each nested one S_FALSE; two calls give S_OK, then S_FALSE,
  // and leave a count of 2.
  return thread.count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  platform::ComThread& thread = platform::comThread;
  if (thread.count > 0) --thread.count;
}
