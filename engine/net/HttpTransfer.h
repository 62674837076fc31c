#pragma once
// One request as the main thread and the worker share it. The worker writes `result` and then
// hands the transfer over through the engine's main-thread queue (whose lock orders the writes);
// everything below `result` belongs to the main thread.
#include <atomic>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/net/HttpOptions.h"
#include "engine/net/HttpResult.h"

namespace engine {

struct HttpTransfer {
    std::string url;
    HttpOptions options;
    HttpResult result;
    // Set by the main thread when nobody waits any longer; the worker drops the transfer.
    std::atomic<bool> cancelled{false};

    bool delivered = false;
    std::function<void(const HttpResult&)> onDone;
    Ref<Component> owner;   // callback form: the callback is skipped once this is gone
    bool hasOwner = false;
};

}  // namespace engine
