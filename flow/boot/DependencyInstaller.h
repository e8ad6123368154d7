#pragma once
#include <memory>

#include "engine/scene/World.h"

namespace flow {

// Fills the world's container with the shared objects: each is registered under its own
// concrete type as one instance, resolved by the components that declare it.
class DependencyInstaller {
 public:
  explicit DependencyInstaller(engine::World& world) : world_(world) {}

  // A shared data object the installer keeps alive with the world.
  template <class T>
  DependencyInstaller& Bind(std::shared_ptr<T> instance) {
    world_.Register<T>(std::move(instance));
    return *this;
  }
  // A scene component or a service whose owner keeps it alive; the world only refers to it.
  template <class T>
  DependencyInstaller& BindReference(T& instance) {
    world_.Register<T>(std::shared_ptr<T>(&instance, [](T*) {}));
    return *this;
  }

 private:
  engine::World& world_;
};

}  // namespace flow
