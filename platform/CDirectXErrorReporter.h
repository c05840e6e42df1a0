#pragma once

#include <string>

// Turns a numbered set-up failure into a message box. The code's ten-thousands digit decides:
// 1 fatal (box, then exit status 1), 2 warning, 3 question (No ends the program).
class CDirectXErrorReporter {
public:
    explicit CDirectXErrorReporter(const char* name);
    virtual ~CDirectXErrorReporter();

    void Report(int code, const char* text);
    void ReportCode(int code);

    void ShowFatal(const char* text);
    void ShowWarning(const char* text);
    void AskContinue(const char* text);

    int m_lastCode = 0;
    std::string m_name;
};
