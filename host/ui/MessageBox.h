#pragma once

#include <string>

namespace host {

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxIcon { Stop, Exclamation, Information };
enum class MessageBoxAnswer { Ok, Yes, No };

// A modal message box with no owner window. The window layer installs one shown with Qt;
// tests install one that records what was asked and answers as told.
class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual MessageBoxAnswer Show(const std::string& text, const std::string& caption,
                                  MessageBoxButtons buttons, MessageBoxIcon icon) = 0;
};

// The box in use; with none installed, boxes are written to standard error and answered
// Ok (or No for a question, which ends the program the safe way).
void SetMessageBox(IMessageBox* box);
IMessageBox& GetMessageBox();

} // namespace host
