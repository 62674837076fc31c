/*
 * Switches between scenes using jobs from the installed factory. Requests only record what is
 * wanted, and EndOfFrame acts on them. A plain request runs its job to the end in one go, while a
 * background one gets one step per frame and reports through its AsyncOperation. Both meet in
 * Switch, which unloads the old scene and activates the new one.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void SceneManager::LoadScene(const std::string& name) { Engine::Get().scenes().RequestLoad(name); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::Get().scenes().RequestLoadAsync(name);
}

Scene SceneManager::GetActiveScene() { return Engine::Get().scenes().active(); }

int SceneManager::activeHandle() {
    // Objects created before any load get this unnamed scene, which the next successful Switch
    // then unloads.
    if (!active_.IsValid()) active_ = Scene{"", nextHandle_++};
    return active_.handle;
}

void SceneManager::RequestLoad(const std::string& name) {
    // A second request in the same frame overwrites the first.
    pendingName_ = name;
    pending_ = true;
}

std::shared_ptr<AsyncOperation> SceneManager::RequestLoadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!factory_) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene loader");
        op->failed = true;
        op->isDone = true;
        return op;
    }
    if (asyncOp_ && !asyncOp_->isDone) {
        // A newer request replaces the one still being prepared.
        asyncOp_->failed = true;
        asyncOp_->isDone = true;
    }
    asyncJob_ = factory_(name);
    asyncName_ = name;
    asyncOp_ = op;
    return op;
}

bool SceneManager::Switch(const std::string& name, SceneLoadJob& job) {
    // Checked before anything is torn down, so a failed load leaves the current scene in place.
    if (job.Failed()) {
        Log::Error("Scene '" + name + "' couldn't be loaded: " + job.Error());
        return false;
    }
    Engine& e = Engine::Get();
    if (active_.IsValid()) {
        e.NotifySceneUnloading(active_.handle);
        e.world().DestroyScene(active_.handle);
    }
    // Set before Activate, so objects that Awake code makes through GameObject::Create land in the
    // new scene.
    active_ = Scene{name, nextHandle_++};
    job.Activate(active_.handle);
    return true;
}

bool SceneManager::LoadNow(const std::string& name) {
    if (!factory_) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene loader");
        return false;
    }
    auto job = factory_(name);
    while (!job->Step()) {
    }
    return Switch(name, *job);
}

void SceneManager::EndOfFrame() {
    if (pending_) {
        // Cleared and copied first, because code run by the load may request another scene.
        pending_ = false;
        std::string name = pendingName_;
        LoadNow(name);
        return;
    }
    if (asyncJob_) {
        bool ready = asyncJob_->Step();
        // Half the preparation reads as 0.45; 1 is set only after activation.
        asyncOp_->progress = 0.9f * asyncJob_->Progress();
        // A failed job does not wait for permission to activate, so its error is logged and the
        // operation ends.
        if (ready && (asyncJob_->Failed() || asyncOp_->allowSceneActivation)) {
            auto job = std::move(asyncJob_);
            auto op = asyncOp_;
            bool ok = Switch(asyncName_, *job);
            op->failed = !ok;
            op->progress = ok ? 1.0f : op->progress;
            op->isDone = true;
        }
    }
}

}  // namespace engine
