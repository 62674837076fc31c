#pragma once
// Opening an address in the system's handler (browser, store, mail client). Only http, https and
// mailto addresses are opened; any other scheme is logged and refused. A headless run (tests,
// scripts, CI) logs the address instead of starting a program.
#include <functional>
#include <string>

namespace platform {

// True when the address was handed to the system (or, headless, would have been).
bool OpenURL(const std::string& url);

// Replaces the system's handler for this process (a test's recorder); empty: the system again.
void SetUrlHandler(std::function<bool(const std::string&)> handler);

}  // namespace platform
