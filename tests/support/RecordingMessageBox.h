#pragma once

// A message box for tests: records every box shown and answers from a script.
//
//   RecordingMessageBox box;                 // installed until it goes out of scope
//   box.Answer(host::MessageBoxAnswer::No);  // the next question gets No
//   ... code that shows boxes ...
//   ASSERT_EQ(box.shown.size(), 1u);
//   EXPECT_EQ(box.shown[0].caption, "DirectXの警告");
//
// Unscripted questions are answered with the default (Yes unless SetDefault says otherwise);
// an Ok box is always answered Ok.

#include "host/ui/MessageBox.h"

#include <deque>
#include <string>
#include <vector>

struct ShownBox {
    std::string text;
    std::string caption;
    host::MessageBoxButtons buttons;
    host::MessageBoxIcon icon;
};

class RecordingMessageBox : public host::IMessageBox {
public:
    RecordingMessageBox();
    ~RecordingMessageBox() override;
    RecordingMessageBox(const RecordingMessageBox&) = delete;
    RecordingMessageBox& operator=(const RecordingMessageBox&) = delete;

    void Answer(host::MessageBoxAnswer answer) { m_script.push_back(answer); }
    void SetDefault(host::MessageBoxAnswer answer) { m_default = answer; }

    host::MessageBoxAnswer Show(const std::string& text, const std::string& caption,
                                host::MessageBoxButtons buttons,
                                host::MessageBoxIcon icon) override;

    std::vector<ShownBox> shown;

private:
    std::deque<host::MessageBoxAnswer> m_script;
    host::MessageBoxAnswer m_default = host::MessageBoxAnswer::Yes;
};
