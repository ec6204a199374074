// The root class and the component ownership model.
//
// A component created with an owner is on the owner's list; the owner deletes
// what it still owns, last created first. Deleting a component takes it off
// its owner's list first, so a holder may free an owned component early.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.h"

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Components(int index) const { return FComponents.at(std::size_t(index)); }

  const std::string& Name() const { return FName; }
  void SetName(std::string name) { FName = std::move(name); }

 protected:
  // Frees every owned component, last created first. Classes whose owned
  // components refer back to them call this at the start of their destructor.
  void DestroyComponents();

 private:
  void RemoveComponent(TComponent* component);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::string FName;
};
