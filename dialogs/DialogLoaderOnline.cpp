// The dialog manager's online openers: the update notice, the maker's apps list and its entries,
// and the update notification.
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/OurAppDataManager.h"
#include "platform/LocalNotification.h"
#include "platform/UrlOpener.h"

using namespace engine;

// Picks the parent by active scene: the canvas in "Home", the map root in "Map", and the HUD
// object in any other scene. The first two use the standard opening. The HUD copy sits at z -258
// and grows only to scale 0.5, over 0.3 s.
void DialogLoader::Dialog_UpdateApp() {
    // A notice still open from an earlier call is replaced, so repeated calls do not stack copies.
    if (GameObject* old = GameObject::Find("UpdateAvailbleDialog")) Destroy(old);
    const std::string scene = SceneManager::GetActiveScene().name;
    const char* path = "Dialog/UpdateAvailbleDialog";
    const char* name = "UpdateAvailbleDialog";
    if (scene == "Home") {
        dialogScalePos(openDialog(path, name, canvasObject(), glm::vec3(0), true));
    } else if (scene == "Map") {
        dialogScalePos(openDialog(path, name, mapRoot(), glm::vec3(0), true));
    } else {
        hudScalePos(openDialog(path, name, hudObject(), glm::vec3(0, 0, -258), true), 0.5f, 0.3f);
    }
    // The opener can come back with nothing when the template or parent is missing, so the log
    // line depends on an object of that name being found.
    if (GameObject::Find(name)) Log::Info("Update notice opened");
}

void DialogLoader::Dialod_OurApp() {
    dialogScalePos(openDialog("Dialog/OurApps", "OurApps", canvasObject(), glm::vec3(0), true));
}

// Fills one list entry from arrlstOurApps[number]. An index outside the list is refused before
// anything is created, so with 4 apps 0 to 3 pass and 4 or -1 only log a warning.
void DialogLoader::Panel_OurApps(GameObject* parent, int number) {
    if (number < 0 || size_t(number) >= arrlstOurApps.size()) {
        Log::Warning("No app " + std::to_string(number) + " in the app list");
        return;
    }
    GameObject* entry = Instantiate("Dialog/ourappPanel", parent ? &parent->transform() : nullptr);
    if (!entry) return;
    // The entry gets a neutral local pose under its parent, and its index becomes its object name.
    entry->transform().SetLocalPosition(glm::vec3(0));
    entry->transform().SetLocalScale(glm::vec3(1));
    entry->name = std::to_string(number);
    OurAppDataManager* data = entry->GetComponent<OurAppDataManager>();
    if (!data) {
        Log::Error("Dialog/ourappPanel has no OurAppDataManager");
        return;
    }
    const AppInfo& app = arrlstOurApps[size_t(number)];
    if (data->title) data->title->text = app.title;
    std::string desc = app.desc;
    // Each break tag is cut out, 5 characters at a time, with nothing put in its place:
    // "Aim<br/>Shoot" becomes "AimShoot".
    for (size_t at; (at = desc.find("<br/>")) != std::string::npos;) desc.erase(at, 5);
    if (data->description) data->description->text = desc;
    // The picture list may be shorter than the app list or hold empty slots. Such an entry keeps
    // its template image, while its texts and addresses are still filled in.
    if (size_t(number) < appSprites.size() && appSprites[size_t(number)] && data->appImage) {
        const DecodedImage& pic = *appSprites[size_t(number)];
        Image* img = data->appImage;
        img->SetPicture(pic.rgba, pic.width, pic.height);
        // Fades from the template's image colour to opaque white, a tint that leaves the picture's
        // own colours unchanged.
        To(*img, [img] { return img->color; }, [img](Color c) { img->color = c; }, Color(1, 1, 1, 1), 0.7f);
    }
    data->imgUrl = app.img_url;
    data->appUrl = app.redirect_url;
}

void DialogLoader::OneTimeWithActions() {
    // Notification 1, in 1000 ms, black, with sound ("boing"), vibration and lights, on the
    // "default" channel, no large icon: what the phone's plug-in is asked for.
    Log::Info("Update notification: id 1 in 1000 ms on channel \"default\" with sound \"boing\"");
    // The action's identifier "update" is the string OnAction compares with, so the two must
    // change together.
    platform::LocalNotification::Send("Quiverfall", "Update available", {{"update", "Update now", true}},
                                      [](const std::string& identifier) {
                                          // The manager is looked up when the action arrives
                                          // rather than captured, because it may be gone by then.
                                          if (DialogLoader::_instance) DialogLoader::_instance->OnAction(identifier);
                                      });
}

void DialogLoader::OnAction(const std::string& identifier) {
    Log::Info("IDentifire : " + identifier);
    // Only "update" opens the store address. Every identifier, known or not, clears the
    // notifications.
    if (identifier == "update") platform::OpenURL(appUrl_android);
    platform::LocalNotification::ClearAll();
}
