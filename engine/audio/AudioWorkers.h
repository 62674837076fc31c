#pragma once
// Threads that make clips' samples in the background: started one at a time from any thread,
// joined all together by Join (and when the set goes, so none outlives what it uses).
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class AudioWorkers {
public:
    AudioWorkers() = default;
    AudioWorkers(const AudioWorkers&) = delete;
    AudioWorkers& operator=(const AudioWorkers&) = delete;
    ~AudioWorkers() { Join(); }

    template <class Work>
    void Start(Work&& work) {
        std::lock_guard lock(mutex_);
        threads_.emplace_back(std::forward<Work>(work));
    }
    // Returns once every thread started so far has finished.
    void Join() {
        std::vector<std::thread> done;
        {
            std::lock_guard lock(mutex_);
            done.swap(threads_);
        }
        for (std::thread& t : done)
            if (t.joinable()) t.join();
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

}  // namespace engine
