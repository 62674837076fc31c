#pragma once
// A dialog that can be asked to close itself with its own closing look (the back key uses it).
class ClosableDialog {
public:
    virtual ~ClosableDialog() = default;
    virtual void CloseDialog() = 0;
};
