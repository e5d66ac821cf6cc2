#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The job scheduler's context: worker threads started at start-up and joined
// at exit. The program submits no work to it.
class JobScheduler {
 public:
  explicit JobScheduler(std::string name);
  ~JobScheduler();
  JobScheduler(const JobScheduler&) = delete;
  JobScheduler& operator=(const JobScheduler&) = delete;

  // Starts one worker fewer than the hardware threads (none when that is not
  // positive).
  void Start();
  void Start(int workers);
  // Wakes and joins every worker.
  void Stop();

  const std::string& Name() const { return mName; }
  int WorkerCount() const { return static_cast<int>(mWorkers.size()); }

  static int DefaultWorkerCount();

 private:
  std::string mName;
  std::vector<std::thread> mWorkers;
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mStopping = false;
};
