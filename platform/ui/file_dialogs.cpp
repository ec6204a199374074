#include "file_dialogs.h"

#include <QFile>
#include <QFileDialog>

#include "forms.h"

std::vector<std::string> PromptForFiles(TForm* owner, const std::string& title, const std::string& filter) {
  // Qt's own dialog: the same on every desktop, and one a test can drive.
  QStringList chosen = QFileDialog::getOpenFileNames(owner ? owner->Widget() : nullptr, QString::fromStdString(title),
                                                     QString(), QString::fromStdString(filter), nullptr,
                                                     QFileDialog::DontUseNativeDialog);
  std::vector<std::string> files;
  for (const QString& file : chosen) files.push_back(QFile::encodeName(file).toStdString());
  return files;
}
