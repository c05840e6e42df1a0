/*
 * Words the two reports about an unusable enemy data file: a message box that ends the program,
 * and a diagnostic line after which the caller carries on. DescribeFileError turns a host file
 * error into a phrase that can be passed to either as the problem.
 */
#include "platform/CDataFileReporter.h"

#include "host/system/Diagnostic.h"
#include "host/system/ProcessExit.h"
#include "host/ui/MessageBox.h"

#include <cstdio>
#include <string>

namespace {
constexpr const char* CAPTION = "Zanbit";
constexpr std::size_t FOLDER_SIZE = 4096;
} // namespace

// Only the pointer is kept, so the name must outlive the reporter.
CDataFileReporter::CDataFileReporter(const char* fileName) : m_fileName(fileName) {}

CDataFileReporter::~CDataFileReporter() = default;

void CDataFileReporter::DescribeFileError(const host::FileError& error, char* out,
                                          std::size_t size) {
    // A file that is there but is no plain file, or fails to read, reads as one that cannot be
    // read; anything else as one that cannot be opened.
    const bool there = error.problem == host::FileProblem::NotRegular ||
                       error.problem == host::FileProblem::CannotRead;
    // snprintf cuts the text to size and ends it with a null.
    std::snprintf(out, size, "%s (%s)。",
                  there ? "ファイルを読み込めません" : "ファイルを開けません",
                  host::FileErrorReason(error));
}

// Never returns, so nothing after a call to it runs.
void CDataFileReporter::ShowFatal(const char* problem) {
    char folder[FOLDER_SIZE];
    const std::string text =
        std::string("敵のデータファイル \"") + m_fileName +
        "\" を読み込めません。\n場所: " + host::CurrentFolder(folder, sizeof folder) + "\n" +
        problem;
    host::GetMessageBox().Show(text, CAPTION, host::MessageBoxButtons::Ok,
                               host::MessageBoxIcon::Stop);
    host::ExitProcess(1);
}

// The folder goes into a stack buffer and no string is built here, unlike in ShowFatal.
void CDataFileReporter::ReportKept(const char* problem) {
    char folder[FOLDER_SIZE];
    host::Diagnostic("%s (in %s) could not be read again: %s; the game goes on with the enemy "
                     "data it had",
                     m_fileName, host::CurrentFolder(folder, sizeof folder), problem);
}
