#include "window/BuiltinClasses.h"

#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Registrars {
  std::mutex lock;
  std::vector<ClassRegistrar> pending;
};

Registrars& Table() {
  static Registrars* table = new Registrars();
  return *table;
}

}  // namespace

void AddBuiltinClassRegistrar(ClassRegistrar registrar) {
  std::lock_guard guard(Table().lock);
  Table().pending.push_back(registrar);
}

bool RunBuiltinClassRegistrars() {
  std::vector<ClassRegistrar> run;
  {
    std::lock_guard guard(Table().lock);
    run.swap(Table().pending);
  }
  for (ClassRegistrar registrar : run) registrar();
  return !run.empty();
}

}  // namespace platform
