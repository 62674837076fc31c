/*
 * Keeps a persistent engine object whose frame update runs the ad events that are due through
 * MobileAds::RunDue.
 */
#include "platform/ads/AdsRuntime.h"

#include "engine/core/GameObject.h"
#include "platform/ads/MobileAds.h"

namespace platform::ads {
namespace {
engine::Ref<AdsRuntime>& Current() {
    static engine::Ref<AdsRuntime> current;
    return current;
}
}  // namespace

void AdsRuntime::Update() { MobileAds::RunDue(); }

AdsRuntime* AdsRuntime::Ensure() {
    // An object already marked for destruction counts as gone and is replaced.
    if (AdsRuntime* r = Current().get(); r && !r->IsMarkedForDestroy()) return r;
    engine::GameObject* go = engine::GameObject::Create("MobileAds");
    engine::DontDestroyOnLoad(go);
    auto* r = go->AddComponent<AdsRuntime>();
    Current() = engine::Ref<AdsRuntime>(r);
    return r;
}

}  // namespace platform::ads
