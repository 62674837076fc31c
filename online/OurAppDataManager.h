#pragma once
// One entry of the maker's apps list (template "Dialog/ourappPanel"): picture, title and
// description; its button opens the app's store page. An entry whose picture the dialog
// manager has not downloaded yet fetches its own.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class OurAppDataManager : public engine::Component {
public:
    std::string imgUrl;  // the app's picture
    std::string appUrl;  // the app's store page
    engine::Text* title = nullptr;
    engine::Text* description = nullptr;
    engine::Image* appImage = nullptr;

    void fields(engine::Fields& f) override;
    void Start() override;
    void OpenApp();

private:
    engine::Routine downloadPicture();
};
