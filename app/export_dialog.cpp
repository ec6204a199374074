/*
 * Proposes an export and lets the user change it in a modal dialog. ProposedExport derives the
 * file name from the spin's path; AskExportChoice shows a choice, and returns a new one only when
 * the dialog is accepted with a file name. Rows count from 0 in TExportChoice but from 1 on the
 * screen, and the dialog converts both ways.
 */
#include "app/export_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <filesystem>

#include "app/translations.h"
#include "publish/export_kind.h"

namespace {

constexpr int kLargestSide = 16384;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TExportChoice ProposedExport(const std::string& spinPath, int row) {
  std::filesystem::path path(spinPath);
  // Turns "spins/shoe/" into "spins/shoe", so that the proposal is "spins/shoe.mp4" beside the
  // folder. Without this step it would be "spins/shoe/.mp4", inside it.
  if (!path.has_filename()) path = path.parent_path();  // a folder given with its slash
  path.replace_extension(".mp4");
  TExportChoice choice;
  choice.File = path.string();
  choice.Box = DefaultExportBox(TExportKind::MP4);
  choice.Row = row;
  return choice;
}

std::optional<TExportChoice> AskExportChoice(QWidget* parent, const TExportChoice& proposed, int rows) {
  QDialog dialog(parent);
  dialog.setWindowTitle(Text(Tr("Export")));
  auto* form = new QFormLayout(&dialog);

  // The widgets have the dialog as parent and are destroyed with it when the function returns, so
  // their texts and values are read before that.
  auto* file = new QLineEdit(Text(proposed.File), &dialog);
  auto* browse = new QPushButton(Text(Tr("Browse...")), &dialog);
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&dialog, file] {
    const QString chosen = QFileDialog::getSaveFileName(&dialog, Text(Tr("Export")), file->text(),
                                                        "Video (*.mp4 *.webm);;Animation (*.webp *.gif)");
    // A cancelled file picker returns an empty string, and the name typed so far is kept.
    if (!chosen.isEmpty()) file->setText(chosen);
  });
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(file, 1);
  fileRow->addWidget(browse);
  form->addRow(Text(Tr("File (.mp4, .webm, .webp, .gif)")), fileRow);

  auto* width = new QSpinBox(&dialog);
  auto* height = new QSpinBox(&dialog);
  // The range comes before the value because a spin box clamps to its range, which by default ends
  // at 99.
  for (QSpinBox* side : {width, height}) side->setRange(1, kLargestSide);
  // A side of 0 stands for the kind's own size, but the box starts at 1 and could not show it. The
  // MP4 default is filled in instead, whatever ending the file name has.
  width->setValue(proposed.Box.Width > 0 ? proposed.Box.Width : DefaultExportBox(TExportKind::MP4).Width);
  height->setValue(proposed.Box.Height > 0 ? proposed.Box.Height : DefaultExportBox(TExportKind::MP4).Height);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(width);
  sizeRow->addWidget(height);
  form->addRow(Text(Tr("Fitted in")), sizeRow);

  auto* row = new QSpinBox(&dialog);
  // The max keeps the range valid when rows is 0. With a single row the box is disabled but still
  // holds 1, which is returned as row 0.
  row->setRange(1, std::max(1, rows));
  row->setValue(proposed.Row + 1);
  row->setEnabled(rows > 1);
  form->addRow(Text(Tr("Row")), row);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);

  // A name of blanks alone counts as a cancel, so a returned choice has a file name.
  if (dialog.exec() != QDialog::Accepted || file->text().trimmed().isEmpty()) return std::nullopt;
  TExportChoice choice;
  choice.File = file->text().trimmed().toStdString();
  choice.Box = {width->value(), height->value()};
  choice.Row = row->value() - 1;
  return choice;
}
