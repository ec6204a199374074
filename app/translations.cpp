/*
 * Looks up the program's own texts in one Qt translator, kept with its language code in file-wide
 * state. InstallTranslation drops the previous translator, then walks the locale's languages in
 * order of preference until it meets English or a translation that loads. Each Tr asks Qt at the
 * moment of the call, so a string fetched before a change of language keeps its old wording. Where
 * no translation is found, Qt gives back the English source text.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>

#include "platform/core/resources.h"

namespace {

// Has to equal the context spelled out in each mark of kTexts: Qt finds a text by context and
// source together, and a mismatch would leave it in English.
constexpr const char* kContext = "Kelvaro360";

// Every text the program translates, marked here for lupdate, which does not
// see through Tr.
const char* const kTexts[] = {
    QT_TRANSLATE_NOOP("Kelvaro360", "Open"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Open a folder"),
    QT_TRANSLATE_NOOP("Kelvaro360", "360 spins and JPEG images (*.360 *.jpg *.jpeg *.JPG *.JPEG)"),
    QT_TRANSLATE_NOOP("Kelvaro360", "%1 to open a spin, %2 a folder, or drop one here"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Fit mode (key F) needs only %1 MB."),
    QT_TRANSLATE_NOOP("Kelvaro360", "The first %1 of the %2 frames are good."),
    QT_TRANSLATE_NOOP("Kelvaro360", "The spin opens with them."),
    QT_TRANSLATE_NOOP("Kelvaro360", "row %1"),
    QT_TRANSLATE_NOOP("Kelvaro360", "one turn in %1 s"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Export"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Browse..."),
    QT_TRANSLATE_NOOP("Kelvaro360", "File (.mp4, .webm, .webp, .gif)"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Fitted in"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Row"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Loading to export %1"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Exporting %1"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Exported %1"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Export cancelled"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Export failed: %1"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Analysing"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Saving %1"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Saved %1"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Save failed: %1"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Save cancelled"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Analysing %1"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Corrected (C: original)"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Original (C: corrected)"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Cannot preview the corrections: %1"),
    QT_TRANSLATE_NOOP("Kelvaro360", "Cannot preview the corrections: the files have changed"),
};

// Owned here, since installTranslator only keeps a pointer to it; null while the texts are
// English.
std::unique_ptr<QTranslator> gTranslator;
std::string gLanguage;

}  // namespace

void InstallTranslation(const QLocale& locale) {
  if (gTranslator) {
    QCoreApplication::removeTranslator(gTranslator.get());
    gTranslator.reset();
  }
  gLanguage.clear();
  for (const QString& name : locale.uiLanguages()) {
    // Cut down to the bare language: "es-MX" is named "es_MX", which gives "es" and the resource
    // TRANSLATION_es.
    const std::string language = QLocale(name).name().section('_', 0, 0).toStdString();
    // English is the source text and needs no translator. It ends the search, so "en" before "es"
    // stays English, with gLanguage left empty.
    if (language == "en") return;
    // Resources named TRANSLATION_<language>; the bytes stay for the run.
    const std::span<const std::uint8_t> bytes = FindResource("TRANSLATION_" + language);
    if (bytes.empty()) continue;
    auto translator = std::make_unique<QTranslator>();
    // A translation that does not load is passed over, and the next language gets its chance.
    if (!translator->load(bytes.data(), int(bytes.size()))) continue;
    QCoreApplication::installTranslator(translator.get());
    gTranslator = std::move(translator);
    gLanguage = language;
    return;
  }
}

void InstallTranslation() { InstallTranslation(QLocale::system()); }

std::string TranslationLanguage() { return gLanguage; }

std::string Tr(const char* sourceText) { return QCoreApplication::translate(kContext, sourceText).toStdString(); }

std::string Tr(const char* sourceText, const std::string& argument) {
  return QCoreApplication::translate(kContext, sourceText).arg(QString::fromStdString(argument)).toStdString();
}

// Both arguments go in with one call of arg, so a "%2" inside `first` stays as it is; two chained
// calls would replace it with `second`.
std::string Tr(const char* sourceText, const std::string& first, const std::string& second) {
  return QCoreApplication::translate(kContext, sourceText)
      .arg(QString::fromStdString(first), QString::fromStdString(second))
      .toStdString();
}

std::span<const char* const> TranslatedTexts() { return kTexts; }
