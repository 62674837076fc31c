// The two feed documents read into their records: the app list (JsonDATA with its AppInfo
// entries) and the version document (ShopPrice).
#include "fuzz/targets/Quiet.h"
#include "online/JsonDATA.h"
#include "online/ShopPrice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet quiet;
    JsonDATA list;
    engine::JsonReadResult read = engine::JsonRecord::Read(fuzz::Text(data, size), list, "app list");
    if (!read.ok && (!list.responseCode.empty() || !list.arrlstOurApps.empty())) __builtin_trap();
    ShopPrice price;
    engine::JsonRecord::Read(fuzz::Text(data, size), price, "version document");
    return 0;
}
