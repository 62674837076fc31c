#pragma once
// One of the maker's apps in the app list document.
#include <string>

#include "engine/net/JsonRecord.h"

struct AppInfo {
    std::string title;         // shown as the entry's title
    std::string desc;          // one line under it
    std::string img_url;       // the app's picture (PNG or JPEG)
    std::string redirect_url;  // its store page; the part after the first "=" names the app

    void fields(engine::JsonRecord& r) {
        r("title", title);
        r("desc", desc);
        r("img_url", img_url);
        r("redirect_url", redirect_url);
    }
};
