/*
 * Loads a scene as a state machine: stage 0 reads the file, 1 parses and counts, 2 plans root
 * objects in chunks, and 3 is ready to activate. The caller repeats Step until it returns true and
 * then asks Failed, since an error also ends the stepping. The document, the plan and its scope
 * persist between steps.
 */
#include "engine/resources/SceneFileJob.h"

#include "engine/core/Log.h"
#include "engine/resources/JsonFieldReader.h"
#include "engine/resources/JsonText.h"
#include "engine/resources/ObjectPlanner.h"
#include "engine/resources/Resources.h"

namespace engine {

using nlohmann::json;

SceneFileJob::SceneFileJob(std::string sceneName) : sceneName_(std::move(sceneName)) {}
SceneFileJob::~SceneFileJob() = default;

// Returns true because from Step that means there is nothing left to do, not that the load
// succeeded.
bool SceneFileJob::Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    return true;
}

bool SceneFileJob::Step() {
    if (Failed() || stage_ >= 3) return true;
    try {
        if (stage_ == 0) {
            file_ = Resources::SceneFile(sceneName_);
            std::optional<std::string> text = Resources::ReadFile(file_);
            if (!text) return Fail(file_ + " not found in " + Resources::Root());
            text_ = std::move(*text);
            stage_ = 1;
            progress_ = 0.15f;
            return false;
        }
        if (stage_ == 1) {
            std::string err;
            if (!JsonText::Parse(text_, file_, doc_, err)) return Fail(err);
            text_.clear();
            if (!doc_.is_object())
                return Fail(file_ + ": a scene file holds an object with an \"objects\" array, got " +
                            JsonFieldReader::Describe(doc_));
            for (auto it = doc_.begin(); it != doc_.end(); ++it)
                if (it.key() != "objects" && (it.key().empty() || it.key()[0] != '_'))
                    Log::Warning(file_ + ": unknown key '" + Log::Excerpt(it.key()) + "' ignored");
            // A file without "objects" is a valid empty scene; stage 2 then finishes in its first
            // step.
            if (!doc_.contains("objects")) doc_["objects"] = json::array();
            if (!doc_["objects"].is_array())
                return Fail(file_ + ": objects: expected an array, got " + JsonFieldReader::Describe(doc_["objects"]));
            for (const json& o : doc_["objects"]) totalObjects_ += ObjectPlanner::CountObjects(o);
            // One scope serves all root objects across steps, so the plan must keep it at this
            // address while templates add more.
            scope_ = &plan_.NewScope();
            scope_->file = file_;
            stage_ = 2;
            progress_ = 0.3f;
            return false;
        }
        // stage 2: components of a chunk of root objects per step
        const json& objects = doc_["objects"];
        size_t budget = 0;
        ObjectPlanner planner(plan_);
        // The budget is checked between roots, so a root is not split. With roots of 40, 40 and 10
        // objects, the first step plans 80 and leaves the last for the next.
        while (nextRoot_ < objects.size() && budget < kObjectsPerStep) {
            const json& o = objects[nextRoot_];
            plan_.roots.push_back(std::make_unique<PlannedObject>());
            PlannedObject& root = *plan_.roots.back();
            scope_->roots.push_back(&root);
            if (!planner.PlanObject(o, "objects[" + std::to_string(nextRoot_) + "]", *scope_, root))
                return Fail(plan_.error);
            size_t n = ObjectPlanner::CountObjects(o);
            budget += n;
            plannedObjects_ += n;
            ++nextRoot_;
        }
        if (nextRoot_ >= objects.size()) {
            stage_ = 3;
            progress_ = 1.0f;
            return true;
        }
        // With 50 of 200 objects planned this gives 0.3 + 0.7 * 0.25 = 0.475.
        progress_ = 0.3f + 0.7f * float(plannedObjects_) / float(totalObjects_ ? totalObjects_ : 1);
        return false;
    } catch (const std::exception& e) {
        return Fail(file_ + ": " + e.what());
    }
}

void SceneFileJob::Activate(int sceneHandle) {
    if (Failed() || stage_ < 3 || activated_) return;
    // Set before Realize, so a call made while objects are being created returns at once.
    activated_ = true;
    plan_.Realize(sceneHandle, nullptr);
}

}  // namespace engine
