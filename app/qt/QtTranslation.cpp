/*
 * Loads Qt's Japanese catalogue into a translator the caller owns and must keep alive, since
 * installing it does not hand it to Qt.
 */
#include "app/qt/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtTranslation(QTranslator* translator, const QString& folder) {
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(QStringLiteral("qtbase_ja"), from)) {
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
