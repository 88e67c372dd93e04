#include "window/BuiltinClasses.h"

#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Registrars {
  std::mutex lock;
  std::vector<ClassRegistrar> pending;
  // Held while registrars run, so a second thread waits for the classes
  // instead of finding the list empty and the classes not there yet.
  std::mutex running;
};

Registrars& BuiltinRegistrars() {
  static Registrars* table = new Registrars();
  return *table;
}

}  // namespace

void AddBuiltinClassRegistrar(ClassRegistrar registrar) {
  std::lock_guard guard(BuiltinRegistrars().lock);
  BuiltinRegistrars().pending.push_back(registrar);
}

bool RunBuiltinClassRegistrars() {
  std::lock_guard running(BuiltinRegistrars().running);
  std::vector<ClassRegistrar> run;
  {
    std::lock_guard guard(BuiltinRegistrars().lock);
    run.swap(BuiltinRegistrars().pending);
  }
  for (ClassRegistrar registrar : run) registrar();
  return !run.empty();
}

}  // namespace platform
