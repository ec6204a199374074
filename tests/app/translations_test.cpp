// The texts the program adds, in the desktop's language; the texts of the
// original program the same in every language.
#include <gtest/gtest.h>

#include <QLocale>

#include <string>

#include "app/main_window.h"
#include "app/translations.h"
#include "img360/frame_source.h"
#include "img360/load_failure.h"
#include "platform/core/exceptions.h"
#include "platform/skin/cool_button.h"
#include "platform/ui/application.h"
#include "tests/app/app_fixture.h"

namespace {

// Installs the translation for a locale for the test, and none afterwards.
class Language {
 public:
  // The language is installed for the whole process, not for one object, so a test keeps a named
  // Language alive for as long as it reads translated texts.
  explicit Language(const char* locale) { InstallTranslation(QLocale(QString::fromLatin1(locale))); }
  // English has no translation, so installing it takes the other one out. Being a destructor, this
  // also runs when an ASSERT leaves the test early, and later tests start from the plain texts.
  ~Language() { InstallTranslation(QLocale(QLocale::English)); }
};

// Name becomes the end of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct LocaleCase {
  const char* Name;
  const char* Locale;
  const char* Language;  // installed: "" for English
  const char* Open;      // the open dialog's title
};

class Translation : public AppTest, public ::testing::WithParamInterface<LocaleCase> {};

// The main window's hints and caption are read after the language is installed, so one that
// followed the locale would show here. They are Spanish in the English cases too.
TEST_P(Translation, AddedTextsFollowTheLocaleAndTheOriginalOnesStay) {
  const LocaleCase& c = GetParam();
  StartApplication();
  Language language(c.Locale);
  EXPECT_EQ(TranslationLanguage(), c.Language);
  EXPECT_EQ(Tr("Open"), c.Open);
  EXPECT_EQ(frmMain->btAbout->Hint(), "Cr\u00e9ditos");
  EXPECT_EQ(frmMain->btAuto->Hint(), "Modo autom\u00e1tico");
  EXPECT_EQ(frmMain->Caption(), "Kelvaro 360\u00ba");
  EXPECT_EQ(Application->Title(), "Orvanta 360");
}

// es_MX shows that the region does not matter. For de_DE and C no language is installed, and Tr
// gives back the text it was handed.
INSTANTIATE_TEST_SUITE_P(Locales, Translation,
                         ::testing::Values(LocaleCase{"spanish", "es_ES", "es", "Abrir"},
                                           LocaleCase{"mexican_spanish", "es_MX", "es", "Abrir"},
                                           LocaleCase{"english", "en_GB", "", "Open"},
                                           LocaleCase{"german_falls_back_to_english", "de_DE", "", "Open"},
                                           LocaleCase{"c_locale", "C", "", "Open"}),
                         [](const auto& info) { return std::string(info.param.Name); });

class Translations : public AppTest {};

TEST_F(Translations, EveryAddedTextHasASpanishOneAndSoDoTheWordsOfFailedOpens) {
  StartApplication();
  Language spanish("es_ES");
  ASSERT_EQ(TranslationLanguage(), "es");
  for (const char* text : TranslatedTexts()) {
    SCOPED_TRACE(text);
    EXPECT_NE(Tr(text), text);
    EXPECT_FALSE(Tr(text).empty());
  }
  // The argument takes the place of %1 after translation, so the Spanish sentence must keep the
  // marker.
  EXPECT_EQ(Tr("Fit mode (key F) needs only %1 MB.", "12"), "El modo ajustado (tecla F) solo necesita 12 MB.");
  // The sentences of a failed open are put together from translated words.
  for (const char* text : LoadFailureTexts()) {
    SCOPED_TRACE(text);
    EXPECT_NE(Tr(text), text);
  }
  // The wording takes a function of one text, while Tr also accepts arguments for its markers, so
  // a lambda narrows it.
  const TFailureWording inSpanish = [](const char* text) { return Tr(text); };
  // Nothing is thrown: the exception is wrapped directly, with kWholeFile where the next check
  // passes a frame number.
  EXPECT_EQ(LoadFailureText(std::make_exception_ptr(ERefusedPath(kRefusalNoJPEGInFolder, "/a/b")), "/a/b", kWholeFile,
                            inSpanish),
            "/a/b: una carpeta sin ficheros .jpg ni .jpeg");
  EXPECT_EQ(LoadFailureText(std::make_exception_ptr(EReadError()), "/a/s.360", 16, inSpanish),
            "/a/s.360: incompleto: el fichero termina dentro del fotograma 16");
  // Markers are filled by number: 16 goes to %1 and 36 to %2.
  EXPECT_EQ(Tr("The first %1 of the %2 frames are good.", "16", "36"),
            "Los primeros 16 de los 36 fotogramas est\u00e1n bien.");
}

}  // namespace
