#pragma once

#include "host/ui/MessageBox.h"

// The game's message boxes (set-up failures and their questions) shown with Qt, modal and
// without an owner window.
class CQtMessageBox : public host::IMessageBox {
public:
    host::MessageBoxAnswer Show(const std::string& text, const std::string& caption,
                                host::MessageBoxButtons buttons,
                                host::MessageBoxIcon icon) override;
};
