/*
 * Tests the application object, modal forms, activation notices and message boxes against a
 * running Qt application. Calls such as Run, ShowModal and the message boxes block in an event
 * loop, so what must happen meanwhile is set up beforehand, in a handler or a timer. Error texts
 * are checked through a recording sink, and the real boxes by reading them on screen. The
 * Application object is shared, so its title, forms and dialog sink can carry over from one test
 * to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <stdexcept>

#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/message_boxes.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/ui_support.h"

namespace {

// The text gains a full stop unless it already ends with one, EAbort stays silent, and a thrown
// value that is no exception object, here 42, gets a fixed text.
TEST(HandleException, ErrorBoxTexts) {
  RecordingDialogs dialogs;
  Application->SetTitle("Orvanta 360");
  struct Case {
    std::exception_ptr error;
    const char* shown;  // nullptr: nothing shown
  };
  const Case cases[] = {
      {std::make_exception_ptr(EAbort()), nullptr},
      {std::make_exception_ptr(EReadError("Premature end of JPEG file")), "Premature end of JPEG file."},
      {std::make_exception_ptr(Exception("Already ends.")), "Already ends."},
      {std::make_exception_ptr(EOutOfResources("Not enough timers available")), "Not enough timers available."},
      {std::make_exception_ptr(std::runtime_error("plain C++")), "plain C++."},
      {std::make_exception_ptr(42), "Unknown exception."},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the count of one below belongs to this error alone.
    dialogs.Shown.clear();
    Application->HandleException(c.error);
    if (!c.shown) {
      EXPECT_TRUE(dialogs.Shown.empty());
      continue;
    }
    // ASSERT, not EXPECT: the lines below index the first element.
    ASSERT_EQ(dialogs.Shown.size(), 1u) << c.shown;
    EXPECT_EQ(dialogs.Shown[0].Kind, TDialogKind::Error);
    EXPECT_EQ(dialogs.Shown[0].Caption, "Orvanta 360");
    EXPECT_EQ(dialogs.Shown[0].Text, c.shown);
  }
}

TEST(ApplicationObject, ExeNameIsTheRunningProgram) {
  std::filesystem::path exe = Application->ExeName();
  EXPECT_TRUE(exe.is_absolute());
  // Ties the test to the name of its program; renaming that breaks it.
  EXPECT_EQ(exe.filename(), "test_ui");
}

TEST(ApplicationObject, FirstFormIsMainAndClosingItEndsTheLoop) {
  std::vector<std::string> log;
  TForm* first = nullptr;
  TForm* second = nullptr;
  Application->CreateForm(first);
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), first);
  // Runs inside Run, once the main form is activated, so both closes happen while the loop is
  // going.
  first->OnActivate = [&](TObject*) {
    log.push_back("activate");
    second->Close();  // another form only hides
    first->Close();
  };
  first->OnDestroy = [&](TObject*) { log.push_back("first destroyed"); };
  second->OnDestroy = [&](TObject*) { log.push_back("second destroyed"); };
  Application->Run();  // returns only when the main form closes
  // Closing the second form logs no destruction by itself. Both forms go after the loop ends, the
  // one created last first.
  EXPECT_EQ(log, (std::vector<std::string>{"activate", "second destroyed", "first destroyed"}));
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(ApplicationObject, MinimizeTakesTheMainForm) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->Show();
  Application->Minimize();
  EXPECT_TRUE(Application->Minimized());
  // The loop is not run here, so the test itself takes the application down and sets it up again
  // for the tests that follow.
  Application->Finalize();
  Application->Initialize();
}

TEST(ModalForms, ClosingEndsTheLoopWithCancelAndHides) {
  TForm owner(nullptr);
  TForm* dialog = MakeForm<TForm>(&owner);
  int shown = 0;
  // A timer of zero fires only when an event loop runs, which here is the one inside ShowModal.
  QTimer::singleShot(0, [&] {
    // Adds 1 only if the form is both visible and modal at that moment.
    shown += dialog->Visible() && dialog->Modal();
    dialog->Close();
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(dialog->Modal());
  // Shown again, ended by a result of its own.
  QTimer::singleShot(0, [&] { dialog->SetModalResult(mrOk); });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  dialog->Show();
  // A form already visible cannot be shown modally.
  EXPECT_THROW(dialog->ShowModal(), EInvalidOperation);
}

TEST(ModalForms, ACloseRequestFromTheWindowSystemEndsIt) {
  TForm dialog(nullptr);
  // Closes the Qt widget rather than the form, the way a window manager's request arrives.
  QTimer::singleShot(0, [&] { dialog.Widget()->close(); });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_FALSE(dialog.Visible());
}

TEST(Activation, NoticeOnlyFromNoneOrAnotherNonModalForm) {
  TForm a(nullptr), b(nullptr), modal(nullptr);
  std::vector<std::string> log;
  a.OnActivate = [&](TObject*) { log.push_back("a"); };
  b.OnActivate = [&](TObject*) { log.push_back("b"); };
  modal.OnActivate = [&](TObject*) { log.push_back("modal"); };
  // The notices are fed in by hand, so the order does not depend on the window system. Of the four
  // calls the second is the only one that logs nothing, because `a` was already the active form.
  Application->FormActivated(&a);  // first: from none
  Application->FormActivated(&a);  // back from another application
  Application->FormActivated(&b);  // from another non-modal form
  Application->FormActivated(&a);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
  log.clear();
  // The modal form gets its own notice, but `a` was the last non-modal form and so hears nothing
  // when it is activated again.
  QTimer::singleShot(0, [&] {
    Application->FormActivated(&modal);
    modal.Close();
  });
  modal.ShowModal();
  Application->FormActivated(&a);  // focus back after the modal form: no notice
  EXPECT_EQ(log, (std::vector<std::string>{"modal"}));
}

TEST(Activation, TheWindowSystemsNoticeReachesTheForm) {
  TForm form(nullptr);
  int activations = 0;
  form.OnActivate = [&](TObject*) { ++activations; };
  form.SetBounds(10, 10, 50, 50);
  form.Show();
  // The notice comes through the event loop, so the test waits for it instead of checking straight
  // after Show.
  EXPECT_TRUE(ProcessUntil([&] { return activations == 1; }));
  form.Hide();
  form.Show();
  // Gives an unwanted second notice the chance to arrive before the count is checked.
  QApplication::processEvents();
  EXPECT_EQ(activations, 1);  // the same form again: no second notice
}

// The real message boxes: read what is on screen, then press its button.
struct BoxSeen {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
};

// `show` blocks until its box is closed, so a timer started beforehand does the reading from
// within the box's own event loop. The locals it captures by reference stay alive because `show`
// returns first.
BoxSeen ShowAndRead(void (*show)(const std::string&), const std::string& text) {
  BoxSeen seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box may not be up yet; the next tick, 5 ms later, looks again.
    if (!box) return;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
    // Comes last, since the click closes the box and lets `show` return.
    box->buttons().front()->click();
  });
  poll.start(5);
  show(text);
  return seen;
}

TEST(MessageBoxes, PlainWarningAndErrorBoxes) {
  // The real boxes are wanted here, so the sink is set outright, whichever was in place.
  SetDialogSink(QtDialogSink);
  Application->SetTitle("Orvanta 360");
  BoxSeen plain = ShowAndRead(ShowMessage, "No se puede abrir el fichero");
  EXPECT_EQ(plain.title, "Orvanta 360");
  EXPECT_EQ(plain.text, "No se puede abrir el fichero");
  EXPECT_EQ(plain.icon, QMessageBox::NoIcon);
  EXPECT_EQ(plain.buttons, QStringList{"OK"});
  BoxSeen warning = ShowAndRead(ShowWarning, "Corrupt JPEG data");
  // A warning has a caption of its own, where the plain and error boxes carry the application's
  // title.
  EXPECT_EQ(warning.title, "Warning");
  EXPECT_EQ(warning.icon, QMessageBox::Warning);
  EXPECT_EQ(warning.buttons, QStringList{"OK"});
  BoxSeen error = ShowAndRead(ShowError, "Stream read error.");
  EXPECT_EQ(error.title, "Orvanta 360");
  EXPECT_EQ(error.icon, QMessageBox::Critical);
}

}  // namespace
