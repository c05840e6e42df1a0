/*
 * Registers itself as the program's message box for its lifetime and logs each box before choosing
 * an answer.
 */
#include "support/RecordingMessageBox.h"

RecordingMessageBox::RecordingMessageBox() {
    host::SetMessageBox(this);
}

RecordingMessageBox::~RecordingMessageBox() {
    host::SetMessageBox(nullptr);
}

host::MessageBoxAnswer RecordingMessageBox::Show(const std::string& text,
                                                 const std::string& caption,
                                                 host::MessageBoxButtons buttons,
                                                 host::MessageBoxIcon icon) {
    shown.push_back(ShownBox{text, caption, buttons, icon});
    // Returns before the script is touched, so a scripted answer stays queued for the next box
    // that offers a choice.
    if (buttons == host::MessageBoxButtons::Ok) {
        return host::MessageBoxAnswer::Ok;
    }
    if (m_script.empty()) {
        return m_default;
    }
    const host::MessageBoxAnswer answer = m_script.front();
    m_script.pop_front();
    return answer;
}
