#pragma once

#include <QString>

class QTranslator;

// Qt's own texts (the buttons and labels of its standard dialogs, such as the file dialog that
// opens a replay) in Japanese like the rest of the game: Qt's catalogue "qtbase_ja" read from
// `folder`, or from Qt's translations folder when it is empty, into `translator`, which is
// then installed. The game's own texts are not Qt's and stay as they are. False, with nothing
// installed and Qt's texts left in English, when the catalogue cannot be read.
bool InstallQtTranslation(QTranslator* translator, const QString& folder = QString());
