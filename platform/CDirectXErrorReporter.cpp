#include "platform/CDirectXErrorReporter.h"

#include "host/system/ProcessExit.h"
#include "host/ui/MessageBox.h"

#include <string>

namespace {

const char* const FATAL_CAPTION = "DirectXのｴﾗｰ";
const char* const WARNING_CAPTION = "DirectXの警告";

// The box texts put the caller's text where "%s" stands; a null text counts as empty.
std::string Format(const char* text, const char* tail) {
    std::string s = text ? text : "";
    s += tail;
    return s;
}

} // namespace

CDirectXErrorReporter::CDirectXErrorReporter(const char* name) : m_name(name ? name : "") {}

CDirectXErrorReporter::~CDirectXErrorReporter() = default;

void CDirectXErrorReporter::Report(int code, const char* text) {
    m_lastCode = code;
    switch (code / 10000) {
    case 1:
        ShowFatal(text);
        break;
    case 2:
        ShowWarning(text);
        break;
    case 3:
        AskContinue(text);
        break;
    default:
        break; // not a category the game knows: only the code is kept
    }
}

void CDirectXErrorReporter::ReportCode(int code) {
    Report(code, m_name.c_str());
}

void CDirectXErrorReporter::ShowFatal(const char* text) {
    host::GetMessageBox().Show(Format(text, " 強制終了します。"), FATAL_CAPTION,
                               host::MessageBoxButtons::Ok, host::MessageBoxIcon::Stop);
    host::ExitProcess(1);
}

void CDirectXErrorReporter::ShowWarning(const char* text) {
    host::GetMessageBox().Show(Format(text, " このまま続行します。"), WARNING_CAPTION,
                               host::MessageBoxButtons::Ok, host::MessageBoxIcon::Exclamation);
}

void CDirectXErrorReporter::AskContinue(const char* text) {
    const host::MessageBoxAnswer answer = host::GetMessageBox().Show(
        Format(text, " このまま続行しますか？"), WARNING_CAPTION, host::MessageBoxButtons::YesNo,
        host::MessageBoxIcon::Exclamation);
    // Only Yes goes on; a box closed any other way ends the program like No.
    if (answer != host::MessageBoxAnswer::Yes) {
        host::ExitProcess(1);
    }
}
