/*
 * Asks the user for files or a folder through Qt's static dialog calls, which block until the
 * dialog closes, converting paths between byte strings and QString on the way in and out.
 */
#include "platform/ui/file_dialogs.h"

#include <QFile>
#include <QFileDialog>

#include "platform/ui/forms.h"

// Qt's own dialogs: the same on every desktop, and ones a test can drive.

std::vector<std::string> PromptForFiles(TForm* owner, const std::string& title, const std::string& filter,
                                        const std::string& folder) {
  QStringList chosen = QFileDialog::getOpenFileNames(owner ? owner->Widget() : nullptr, QString::fromStdString(title),
                                                     QFile::decodeName(folder.c_str()), QString::fromStdString(filter),
                                                     nullptr, QFileDialog::DontUseNativeDialog);
  std::vector<std::string> files;
  // encodeName gives the bytes the file system uses; toStdString on the QString itself would give
  // UTF-8 whatever the locale.
  for (const QString& file : chosen) files.push_back(QFile::encodeName(file).toStdString());
  return files;
}

std::string PromptForFolder(TForm* owner, const std::string& title, const std::string& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(
      owner ? owner->Widget() : nullptr, QString::fromStdString(title), QFile::decodeName(folder.c_str()),
      QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // Cancelling gives a null QString, which isEmpty catches.
  return chosen.isEmpty() ? std::string() : QFile::encodeName(chosen).toStdString();
}
