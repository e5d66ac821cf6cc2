#pragma once
// An engine with its ten systems created and initialised (no window), so
// every component manager is registered with the factory, and a recorder
// for assertion failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Assert.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"

namespace test {

// "expression|source|line" of every failure while a recorder is installed.
inline std::vector<std::string>& RecordedAssertions() {
  static std::vector<std::string> failures;
  return failures;
}

class AssertionRecorder {
 public:
  AssertionRecorder() {
    RecordedAssertions().clear();
    mPrevious = SetAssertionHandler([](const char* expression, const char* source, int line) {
      RecordedAssertions().push_back(std::string(expression) + "|" + source + "|" + std::to_string(line));
    });
  }
  ~AssertionRecorder() { SetAssertionHandler(mPrevious); }
  const std::vector<std::string>& Failures() const { return RecordedAssertions(); }

 private:
  AssertionHandler mPrevious;
};

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
  }
  void TearDown() override {
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
  }

  FactoryBase& factory() { return engine.factory; }

  Engine engine;
};

}  // namespace test
