// A dialog built from a template file: widget fields, references and named click actions.
#include <filesystem>
#include <fstream>

#include "UiTestFixture.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"

namespace {
using engine::GameObject;

// Loads a dialog from a JSON template and follows it through layout, field values, object
// references and click actions. This component only counts calls, which makes it visible whether
// an action named in the file reached the instance on the dialog. The fixture writes the template
// under a temporary resource root and registers the component type and its actions by name; that
// has to happen before Instantiate, which turns the names in the file into objects. The test then
// taps widgets located by name and reads the counters.
class ProbeDialog : public engine::Component {
public:
    int closes = 0;
    int volumeChanges = 0;
    void close() { ++closes; }
    void volumeChanged() { ++volumeChanges; }
};

// The slider's fillRect is a path of object names starting at the root, so renaming any object
// along it breaks the reference. Actions are written as the registered type and method joined by a
// dot. "Nobody.nothing" is left unregistered on purpose. The panel gives no anchors and relies on
// the defaults to be centred.
const char* kDialog = R"({
  "name": "ProbeDialog",
  "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [10, 10]},
    {"type": "Image", "color": "#000000E6"},
    {"type": "ProbeDialog"}
  ],
  "children": [
    {"name": "panel",
     "components": [{"type": "RectTransform", "sizeDelta": [400, 300]},
                    {"type": "Image", "color": "#3366CC", "cornerRadius": 20}],
     "children": [
       {"name": "title",
        "components": [{"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [360, 60]},
                       {"type": "Text", "text": "<b>Settings</b>", "fontSize": 32, "alignment": 4}]},
       {"name": "close",
        "components": [{"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [120, 50]},
                       {"type": "Image"},
                       {"type": "Button", "onClick": ["ProbeDialog.close", "Nobody.nothing"]}]},
       {"name": "volume",
        "components": [{"type": "RectTransform", "sizeDelta": [300, 30]},
                       {"type": "Image"},
                       {"type": "Slider", "value": 0.25, "fillRect": "ProbeDialog/panel/volume/fill",
                        "onValueChanged": ["ProbeDialog.volumeChanged"]}],
        "children": [{"name": "fill",
                      "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]},
                                     {"type": "Image", "color": [1, 0, 0]}]}]}
     ]}
  ]
})";

class TemplateDialog : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        dir = std::filesystem::temp_directory_path() / ("qf_ui_templates_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Dialog");
        std::ofstream(dir / "Dialog" / "ProbeDialog.json") << kDialog;
        oldRoot = engine::Resources::Root();
        engine::Resources::SetRoot(dir.string());
        // Dropped after the root changes, so the template is read from this directory; TearDown
        // drops it again so that later tests do not get this dialog.
        engine::Resources::ClearCache();
        engine::ComponentRegistry::Register<ProbeDialog>("ProbeDialog");
        // These two strings, joined by a dot, are what the template's onClick and onValueChanged
        // lists refer to.
        engine::UiActions::Register<ProbeDialog>("ProbeDialog", "close", &ProbeDialog::close);
        engine::UiActions::Register<ProbeDialog>("ProbeDialog", "volumeChanged", &ProbeDialog::volumeChanged);
    }
    void TearDown() override {
        engine::Resources::SetRoot(oldRoot);
        engine::Resources::ClearCache();
        std::filesystem::remove_all(dir);
    }
    // Finds the object by name in the whole scene, so the names used in a test should be unique. A
    // missing or unlocatable object records a failure and yields (-1, -1), letting the test run on
    // instead of dereferencing null.
    glm::vec2 Where(const char* name) {
        GameObject* g = GameObject::Find(name);
        EXPECT_NE(g, nullptr) << name;
        auto p = g ? engine::ScreenLocator::Locate(*g) : std::nullopt;
        EXPECT_TRUE(p.has_value()) << name;
        return p.value_or(glm::vec2(-1));
    }
    std::filesystem::path dir;
    std::string oldRoot;
};

TEST_F(TemplateDialog, LoadsLaysOutAndWiresNamedActions) {
    GameObject* canvas = MakeCanvas();
    GameObject* dialog = engine::Instantiate("Dialog/ProbeDialog", &canvas->transform());
    ASSERT_NE(dialog, nullptr);
    auto* probe = dialog->GetComponent<ProbeDialog>();
    ASSERT_NE(probe, nullptr);
    // Bounds and the slider's fill are worked out during a frame, so one has to run before they
    // are read.
    Step();

    // Backdrop 10 units larger than the screen in each direction, panel centred.
    auto* root = dialog->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(root->ScreenBounds().width, 1290, 0.01f);
    EXPECT_NEAR(root->ScreenBounds().height, 730, 0.01f);
    EXPECT_FLOAT_EQ(dialog->GetComponent<engine::Image>()->color.a, float(0xE6) / 255.0f);
    engine::Text* title = GameObject::Find("title")->GetComponent<engine::Text>();
    // The file gives alignment as the number 4, which has to arrive as this enum value.
    EXPECT_EQ(title->alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(title->lineCount(), 1);

    // The slider reference was resolved: its fill shows the file's value.
    auto* slider = GameObject::Find("volume")->GetComponent<engine::Slider>();
    ASSERT_NE(slider->fillRect, nullptr);
    // The track is 300 units wide and the value 0.25, hence 75. In the file the fill itself has no
    // width.
    EXPECT_NEAR(slider->fillRect->ScreenBounds().width, 75, 0.01f);

    // Tapping "close" runs the named action on the dialog's component; the unknown one is
    // logged and skipped.
    engine::Log::ClearCapture();
    Tap(Where("close"));
    // The unknown action shares the button's list with this one and must not keep it from running.
    EXPECT_EQ(probe->closes, 1);
    EXPECT_TRUE(engine::Log::Contains("UI action 'Nobody.nothing' is not registered"));

    glm::vec2 v = Where("volume");
    // Where gives the middle of the track, 150 units along; 75 more makes 225 of 300.
    Tap(v + glm::vec2(75, 0));  // three quarters along
    EXPECT_NEAR(slider->value, 0.75f, 1e-4f);
    // Counted since the dialog was created, so neither loading the initial 0.25 nor the release at
    // an unchanged position may notify.
    EXPECT_EQ(probe->volumeChanges, 1);

    // The standard opening: the panel scaled to 0 takes no taps at its old place.
    GameObject::Find("panel")->transform().SetLocalScale({0, 0, 0});
    Tap(Where("close"));
    // Still the count from the earlier tap: at scale 0 nothing inside the panel has any area to
    // hit. The backdrop belongs to the panel's parent and keeps its size.
    EXPECT_EQ(probe->closes, 1);
    EXPECT_TRUE(e.input().captured);  // the backdrop still holds the press
}

}  // namespace
