#include "host/ui/MessageBox.h"
#include "host/system/Diagnostic.h"

#include <cstdio>

namespace host {

namespace {

// Without a window there is nobody to ask: the box goes to standard error and a question is
// answered No, which ends the program rather than going on after a failure.
class StderrMessageBox : public IMessageBox {
public:
    MessageBoxAnswer Show(const std::string& text, const std::string& caption,
                          MessageBoxButtons buttons, MessageBoxIcon) override {
        Diagnostic("[%s] %s", caption.c_str(), text.c_str());
        return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
    }
};

StderrMessageBox g_stderrBox;
IMessageBox* g_box = nullptr;

} // namespace

void SetMessageBox(IMessageBox* box) {
    g_box = box;
}

IMessageBox& GetMessageBox() {
    return g_box ? *g_box : g_stderrBox;
}

} // namespace host
