#pragma once
// The app list document: the maker's apps in display order. Both members must be present for
// the document to be taken.
#include <string>
#include <vector>

#include "engine/net/JsonRecord.h"
#include "online/AppInfo.h"

struct JsonDATA {
    std::string responseCode;  // kept, never interpreted
    std::vector<AppInfo> arrlstOurApps;

    void fields(engine::JsonRecord& r) {
        r("responseCode", responseCode);
        r("arrlstOurApps", arrlstOurApps);
    }
};
