/*
 * Switches the application's translators between Japanese and English. Apply first takes out what
 * is installed, then tries to install one catalogue, Qt's for Japanese or the game's for English;
 * the two flags tell Remove what to take out.
 */
#include "app/qt/CLanguage.h"

#include "app/ExtSettings.h"
#include "app/qt/QtTranslation.h"

#include <QCoreApplication>

namespace {
unsigned g_generation = 0;
} // namespace

unsigned CLanguage::Generation() {
    return g_generation;
}

CLanguage::~CLanguage() {
    Remove();
}

void CLanguage::Remove() {
    if (m_gameInstalled) {
        QCoreApplication::removeTranslator(&m_game);
        m_gameInstalled = false;
    }
    if (m_qtInstalled) {
        QCoreApplication::removeTranslator(&m_qt);
        m_qtInstalled = false;
    }
}

bool CLanguage::Apply(int language, const QString& qtFolder) {
    Remove();
    // Counts up even if the catalogue then fails to load, since the previous translator is already
    // gone.
    ++g_generation;
    m_current = language == LANGUAGE_ENGLISH ? LANGUAGE_ENGLISH : LANGUAGE_JAPANESE;
    if (m_current == LANGUAGE_JAPANESE) {
        // The game's texts are Japanese already; only Qt's need their catalogue.
        m_qtInstalled = InstallQtTranslation(&m_qt, qtFolder);
        return m_qtInstalled;
    }
    m_gameInstalled = m_game.load(QStringLiteral(":/i18n/zanbit_en.qm")) &&
                      QCoreApplication::installTranslator(&m_game);
    return m_gameInstalled;
}
