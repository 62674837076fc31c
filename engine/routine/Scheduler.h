#pragma once
// Runs the routines and repeating calls of every component on the engine's clock. Every wait reads
// that clock at the moment it is awaited (Start, Update, a contact, a click or a routine), so a
// Wait(0.5) resumes 30 frames later at 60 Hz wherever it was asked, as an Invoke(0.5) does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

namespace engine {

class Scheduler {
public:
    // The clock is the engine's own; the scheduler never keeps a copy of it.
    explicit Scheduler(const TimeState& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Routine routine, Component* owner, RoutineState* parent = nullptr);
    void Stop(const std::shared_ptr<RoutineState>& s);
    void StopAllOwnedBy(Component* owner);

    // Phase 5: frame, time, condition and handle waits; then the repeating calls that are due.
    void RunFrame();
    // Phase 7: end-of-frame waits.
    void RunEndOfFrame();

    void Invoke(Component* owner, const std::string& name, double due, float period, std::function<void()> fn);
    void CancelInvoke(Component* owner, const std::string& name);
    void CancelAllInvokes(Component* owner);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    void Clear();  // destroys every routine frame and call (engine shutdown)

    size_t liveRoutines() const;
    size_t liveInvokes() const;
    // Routines resumed after their owner was destroyed: never more than 0 unless a path resumes a
    // routine without looking at its owner (the soak watches it).
    size_t orphanResumes() const { return orphanResumes_; }

    // The clock in force right now, used by the awaitables.
    uint64_t frame() const { return clock_.frameCount; }
    double time() const { return clock_.time; }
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
    const TimeState& clock_;
    uint64_t eofGeneration_ = 0;
    bool inEndOfFrame_ = false;
    size_t orphanResumes_ = 0;
};

}  // namespace engine
