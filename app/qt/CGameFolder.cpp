#include "app/qt/CGameFolder.h"

#include "host/resources/ResourceTable.h"
#include "host/system/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace {

struct CarriedFile {
    int id;
    const char* name;
};

// What the game carries to start a folder with.
const CarriedFile CARRIED_FILES[] = {
    {host::DATA_ENEMY_FILE, "Enemy.dat"},
    {host::DATA_HELP_PAGE, "Zanbit.html"},
};

// Writes the carried file unless something of that name is there already (even a link that
// leads nowhere: it is the player's).
void PutMissingFile(const QDir& folder, const CarriedFile& file) {
    const QString path = folder.filePath(QString::fromUtf8(file.name));
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        return;
    }
    host::ResourceData data;
    if (!host::FindResource(host::ResourceType::Data, file.id, &data)) {
        return;
    }
    host::FileError error;
    const QByteArray local = QFile::encodeName(path);
    if (!host::WriteFileSafely(local.constData(), data.data, data.size, &error)) {
        std::fprintf(stderr, "%s\n", host::DescribeFileError(local.constData(), error).c_str());
    }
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
        std::fprintf(stderr, "%s: cannot create the game's folder; playing in %s\n",
                     QFile::encodeName(path).constData(),
                     QFile::encodeName(QDir::currentPath()).constData());
        return false;
    }
    for (const CarriedFile& file : CARRIED_FILES) {
        PutMissingFile(folder, file);
    }
    if (!QDir::setCurrent(path)) {
        std::fprintf(stderr, "%s: cannot enter the game's folder; playing in %s\n",
                     QFile::encodeName(path).constData(),
                     QFile::encodeName(QDir::currentPath()).constData());
        return false;
    }
    return true;
}
