// One Qt application per test program, made before its tests and torn down
// before the program ends: for the programs whose tests do not make their own
// (kelvaro_add_test ... QT without OWN_APPLICATION).
#include <gtest/gtest.h>

#include "platform/ui/application.h"

namespace {

class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Application->Initialize(); }
  void TearDown() override { Application->Finalize(); }
};

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace
