// The texts the program adds, in the desktop's language; the texts of the
// original program the same in every language.
#include <gtest/gtest.h>

#include <QLocale>

#include <string>

#include "app_fixture.h"
#include "application.h"
#include "cool_button.h"
#include "frame_source.h"
#include "main_window.h"
#include "translations.h"

namespace {

// Installs the translation for a locale for the test, and none afterwards.
class Language {
 public:
  explicit Language(const char* locale) { InstallTranslation(QLocale(QString::fromLatin1(locale))); }
  ~Language() { InstallTranslation(QLocale(QLocale::English)); }
};

struct LocaleCase {
  const char* Name;
  const char* Locale;
  const char* Language;  // installed: "" for English
  const char* Open;      // the open dialog's title
};

class Translation : public AppTest, public ::testing::WithParamInterface<LocaleCase> {};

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

INSTANTIATE_TEST_SUITE_P(Locales, Translation,
                         ::testing::Values(LocaleCase{"spanish", "es_ES", "es", "Abrir"},
                                           LocaleCase{"mexican_spanish", "es_MX", "es", "Abrir"},
                                           LocaleCase{"english", "en_GB", "", "Open"},
                                           LocaleCase{"german_falls_back_to_english", "de_DE", "", "Open"},
                                           LocaleCase{"c_locale", "C", "", "Open"}),
                         [](const auto& info) { return std::string(info.param.Name); });

class Translations : public AppTest {};

TEST_F(Translations, EveryAddedTextHasASpanishOneAndEveryRefusalIsAmongThem) {
  StartApplication();
  Language spanish("es_ES");
  ASSERT_EQ(TranslationLanguage(), "es");
  for (const char* text : TranslatedTexts()) {
    SCOPED_TRACE(text);
    EXPECT_NE(Tr(text), text);
    EXPECT_FALSE(Tr(text).empty());
  }
  EXPECT_EQ(Tr("Fit mode (key F) needs only %1 MB.", "12"), "El modo ajustado (tecla F) solo necesita 12 MB.");
  EXPECT_EQ(TranslateRefusal(std::string(kRefusalNoJPEGInFolder) + ": \r\r/a/b"),
            "No hay im\u00e1genes JPEG en la carpeta: \r\r/a/b");
  for (const char* refusal :
       {kRefusalNoJPEGInFolder, kRefusalContainerWithOthers, kRefusalNeitherContainerNorJPEG, kRefusalNothing})
    EXPECT_NE(TranslateRefusal(refusal), refusal) << refusal;
  EXPECT_EQ(TranslateRefusal("frame3.jpg: Not a JPEG file"), "frame3.jpg: Not a JPEG file") << "others as they are";
}

}  // namespace
