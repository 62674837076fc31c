#pragma once
// Runs the routines and repeating calls of every component on the engine's clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

namespace engine {

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Routine routine, Component* owner, RoutineState* parent = nullptr);
    void Stop(const std::shared_ptr<RoutineState>& s);
    void StopAllOwnedBy(Component* owner);

    // Phase 5: frame, time, condition and handle waits; then the repeating calls that are due.
    void RunFrame(const TimeState& t);
    // Phase 7: end-of-frame waits.
    void RunEndOfFrame();

    void Invoke(Component* owner, const std::string& name, double due, float period, std::function<void()> fn);
    void CancelInvoke(Component* owner, const std::string& name);
    void CancelAllInvokes(Component* owner);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    void Clear();  // destroys every routine frame and call (engine shutdown)

    size_t liveRoutines() const;
    size_t liveInvokes() const;

    // Current bookkeeping used by the awaitables.
    uint64_t frame() const { return frame_; }
    double time() const { return time_; }
    uint64_t eofGeneration() const { return eofGeneration_; }

private:
    struct InvokeEntry {
        Ref<Component> owner;
        const Component* raw;
        std::string name;
        double due;
        float period;  // < 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };

    void Resume(const std::shared_ptr<RoutineState>& s);
    void Finish(RoutineState* s);
    void DestroyFrame(RoutineState* s);
    bool Ready(RoutineState& s) const;
    void Compact();

    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    uint64_t frame_ = 0;
    double time_ = 0;
    uint64_t eofGeneration_ = 0;
    bool inEndOfFrame_ = false;
};

}  // namespace engine
