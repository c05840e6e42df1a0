#pragma once

#include <QString>
#include <QTranslator>

// The window's language. The game's texts are written in Japanese, its own language, and read
// so when no translation is installed; English is the translation built into the program
// (":/i18n/zanbit_en.qm", from translations/zanbit_en.ts). Qt's own texts (the buttons and
// labels of its standard dialogs) follow: Qt's Japanese catalogue, or Qt's own English.
// Installing a translator sends every widget a LanguageChange event.
class CLanguage {
public:
    CLanguage() = default;
    ~CLanguage();
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    // LANGUAGE_JAPANESE or LANGUAGE_ENGLISH (app/ExtSettings.h); qtFolder holds Qt's
    // catalogues (empty: Qt's own translations folder). False when a catalogue could not be
    // read: the texts it holds then stay in the game's Japanese, or Qt's English.
    bool Apply(int language, const QString& qtFolder = QString());
    int Current() const { return m_current; }
    // Goes up at each Apply: what keeps texts of its own made in the language can tell when
    // to make them again.
    static unsigned Generation();

private:
    void Remove();

    QTranslator m_game;
    QTranslator m_qt;
    bool m_gameInstalled = false;
    bool m_qtInstalled = false;
    int m_current = -1;
};
