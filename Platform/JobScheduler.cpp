/*
 * Runs worker threads that sleep on a condition variable until a stop flag is set under the shared
 * mutex. Starting first stops and joins the old workers, then clears the flag, since workers
 * launched with it still set would exit at once.
 */
#include "Platform/JobScheduler.h"

JobScheduler::JobScheduler(std::string name) : mName(std::move(name)) {}

JobScheduler::~JobScheduler() { Stop(); }

int JobScheduler::DefaultWorkerCount() {
  const int hardware = static_cast<int>(std::thread::hardware_concurrency());
  return hardware - 1 > 0 ? hardware - 1 : 0;
}

void JobScheduler::Start() { Start(DefaultWorkerCount()); }

void JobScheduler::Start(int workers) {
  Stop();
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = false;
  }
  for (int i = 0; i < workers; ++i) {
    mWorkers.emplace_back([this] {
      std::unique_lock<std::mutex> lock(mMutex);
      mWake.wait(lock, [this] { return mStopping; });
    });
  }
}

void JobScheduler::Stop() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
  }
  mWake.notify_all();
  for (std::thread& worker : mWorkers) {
    if (worker.joinable()) worker.join();
  }
  mWorkers.clear();
}
