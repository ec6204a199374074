// The texts the program adds to its own Spanish ones: written in English in
// the code, and shown in the desktop's language where the program carries a
// translation (Qt's .qm files, built from app/translations/*.ts and compiled
// into the program). The texts of the original program stay as they are.
#pragma once

#include <span>
#include <string>

class QLocale;

// Installs the translation of the first of the locale's languages that the
// program carries, or none (English) when English comes first or none is
// carried; a translation installed before goes. Without a locale: the
// desktop's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
void InstallTranslation(const QLocale& locale);
void InstallTranslation();
// The language installed: "es", or "" for English.
std::string TranslationLanguage();

// The text in the language installed; "%1" and "%2" in it take the arguments.
std::string Tr(const char* sourceText);
std::string Tr(const char* sourceText, const std::string& argument);
std::string Tr(const char* sourceText, const std::string& first, const std::string& second);

// Every English text the program translates (those of the load's failure
// sentences, LoadFailureTexts(), besides).
std::span<const char* const> TranslatedTexts();
