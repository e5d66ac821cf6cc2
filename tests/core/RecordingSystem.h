/*
 * Systems that share one journal append "name.step" entries to it in call order, so a test can
 * check the order across systems: A and B initialised in turn leave "A.Init", "B.Init".
 */
#pragma once
#include <string>
#include <vector>

#include "Engine/Core/SystemBase.h"

// A system that writes every step it receives into a shared journal.
class RecordingSystem : public SystemBase {
 public:
  RecordingSystem(std::vector<std::string>& journal, std::string name, bool* deleted = nullptr)
      : mJournal(journal), mName(std::move(name)), mDeleted(deleted) {}
  // Destruction is recorded too, so the journal and the flag must outlive the system.
  ~RecordingSystem() override {
    if (mDeleted) *mDeleted = true;
    mJournal.push_back(mName + ".delete");
  }
  std::string GetName() override { return mName; }
  void Init() override { mJournal.push_back(mName + ".Init"); }
  void PostSceneLoad() override { mJournal.push_back(mName + ".PostSceneLoad"); }
  void OnSceneStart() override { mJournal.push_back(mName + ".OnSceneStart"); }
  void Update() override {
    mJournal.push_back(mName + ".Update");
    // The hook runs after the entry is written, so anything it records follows "name.Update".
    if (onUpdate) onUpdate();
  }
  void PreSceneLoad() override { mJournal.push_back(mName + ".PreSceneLoad"); }
  void OnSceneLoad() override { mJournal.push_back(mName + ".OnSceneLoad"); }
  void Shutdown() override { mJournal.push_back(mName + ".Shutdown"); }

  // Being a plain function pointer, it takes only lambdas without captures.
  void (*onUpdate)() = nullptr;

 private:
  std::vector<std::string>& mJournal;
  std::string mName;
  bool* mDeleted;
};
