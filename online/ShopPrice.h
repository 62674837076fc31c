#pragma once
// The version document: the newest published version code of the game, as a decimal text.
#include <string>

#include "engine/net/JsonRecord.h"

struct ShopPrice {
    std::string vCode;

    void fields(engine::JsonRecord& r) { r("vCode", vCode); }
};
