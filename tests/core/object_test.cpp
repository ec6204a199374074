/*
 * Builds small trees of owned components and checks who lists whom and in what order they are
 * freed. Each Probe writes its name to a log as it dies, and the tests compare that log with the
 * expected order. The log is declared before the owner so that it outlives the probes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/object.h"

namespace {

// Records its own destruction in a shared log.
class Probe : public TComponent {
 public:
  Probe(TComponent* owner, std::string name, std::vector<std::string>& log) : TComponent(owner), FLog(log) {
    SetName(std::move(name));
  }
  // The name is still readable here because the base class is destroyed after this body.
  ~Probe() override { FLog.push_back(Name()); }

 private:
  std::vector<std::string>& FLog;
};

TEST(Component, OwnerListsWhatItOwnsInCreationOrder) {
  std::vector<std::string> log;
  TComponent owner(nullptr);
  auto* a = new Probe(&owner, "a", log);
  auto* b = new Probe(&owner, "b", log);
  ASSERT_EQ(owner.ComponentCount(), 2);
  EXPECT_EQ(owner.Components(0), a);
  EXPECT_EQ(owner.Components(1), b);
  EXPECT_EQ(a->Owner(), &owner);
}

TEST(Component, OwnerFreesWhatItStillOwnsLastCreatedFirst) {
  std::vector<std::string> log;
  {
    TComponent owner(nullptr);
    new Probe(&owner, "a", log);
    auto* b = new Probe(&owner, "b", log);
    new Probe(b, "b.child", log);
    new Probe(&owner, "c", log);
  }
  // The name "b" comes before "b.child" because a probe logs itself before its base class frees
  // what it owns.
  EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "b.child", "a"}));
}

TEST(Component, FreedComponentLeavesItsOwnersList) {
  std::vector<std::string> log;
  TComponent owner(nullptr);
  auto* a = new Probe(&owner, "a", log);
  auto* b = new Probe(&owner, "b", log);
  // Deleting a component directly also takes it off the owner's list, so the owner won't free it a
  // second time.
  delete a;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST(Component, WithoutOwnerNothingIsListed) {
  std::vector<std::string> log;
  Probe alone(nullptr, "alone", log);
  EXPECT_EQ(alone.Owner(), nullptr);
  EXPECT_EQ(alone.ComponentCount(), 0);
}

}  // namespace
