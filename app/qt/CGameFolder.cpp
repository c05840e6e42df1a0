#include "app/qt/CGameFolder.h"

#include "host/resources/ResourceTable.h"
#include "host/system/Diagnostic.h"
#include "host/system/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <string>

namespace {

struct CarriedFile {
    int id;
    const char* name;
    bool heldInMemory; // read from memory when it cannot be written (the game needs it)
};

// What the game carries to start a folder with.
const CarriedFile CARRIED_FILES[] = {
    {host::DATA_ENEMY_FILE, "Enemy.dat", true},
    {host::DATA_HELP_PAGE, "Zanbit.html", false},
    {host::DATA_HELP_PAGE_EN, "Zanbit-en.html", false},
};

// The game plays on without its folder: what it cannot do without is read from memory
// wherever no file of that name is in the folder it plays in.
void HoldNeededFiles() {
    for (const CarriedFile& file : CARRIED_FILES) {
        host::ResourceData data;
        if (file.heldInMemory && host::FindResource(host::ResourceType::Data, file.id, &data)) {
            host::HoldFileInMemory(file.name, data.data, data.size);
        }
    }
}

// Writes the carried file unless something of that name is there already (even a link that
// leads nowhere: it is the player's). False, with the error, when it could not be written.
bool PutMissingFile(const QDir& folder, const CarriedFile& file, host::FileError* error) {
    const QString path = folder.filePath(QString::fromUtf8(file.name));
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        return true;
    }
    host::ResourceData data;
    if (!host::FindResource(host::ResourceType::Data, file.id, &data)) {
        return true;
    }
    const QByteArray local = QFile::encodeName(path);
    return host::WriteFileSafely(local.constData(), data.data, data.size, error);
}

} // namespace

QString CGameFolder::Path() {
    // The generic data location is $XDG_DATA_HOME, or ~/.local/share when that is unset.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("zanbit"));
}

bool CGameFolder::Enter() {
    const QString path = Path();
    QDir folder(path);
    if (!folder.mkpath(QStringLiteral(".")) || !QFileInfo(path).isDir()) {
        host::Diagnostic("%s: cannot create the game's folder; playing in %s",
                         QFile::encodeName(path).constData(),
                         QFile::encodeName(QDir::currentPath()).constData());
        HoldNeededFiles();
        return false;
    }
    // A full disk fails every file alike: it is said once, for all of them.
    std::string failed;
    host::FileError firstError;
    bool holdNeeded = false;
    for (const CarriedFile& file : CARRIED_FILES) {
        host::FileError error;
        if (!PutMissingFile(folder, file, &error)) {
            if (failed.empty()) {
                firstError = error;
            } else {
                failed += ", ";
            }
            failed += file.name;
            holdNeeded = holdNeeded || file.heldInMemory;
        }
    }
    if (!failed.empty()) {
        host::Diagnostic("%s: cannot write %s into the game's folder (%s)%s",
                         QFile::encodeName(path).constData(), failed.c_str(),
                         host::FileErrorReason(firstError),
                         holdNeeded ? "; the game's own enemy data is used from memory" : "");
    }
    if (holdNeeded) {
        HoldNeededFiles();
    }
    if (!QDir::setCurrent(path)) {
        host::Diagnostic("%s: cannot enter the game's folder; playing in %s",
                         QFile::encodeName(path).constData(),
                         QFile::encodeName(QDir::currentPath()).constData());
        HoldNeededFiles();
        return false;
    }
    return true;
}
