// Dialogs: the icon of a message's kind; modal to their own window's group
// alone; gone with their window, their answer given once.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "framework/gtk/native_window.h"

namespace kov::framework::gtk {
namespace {

// Scans GTK's toplevel list for a visible message dialog. If several are shown, the last one in
// the list is returned, and nullptr means none is open.
GtkMessageDialog* open_message_dialog() {
  GtkMessageDialog* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next)
    if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      found = GTK_MESSAGE_DIALOG(w->data);
  // gtk_window_list_toplevels returns a new list whose windows are not referenced, so only the
  // list itself is freed.
  g_list_free(windows);
  return found;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // gtk_init_check fails without a display, so headless runs report these tests as skipped
    // rather than failed.
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  }
};

TEST_F(Dialogs, ShowTheIconOfTheirKind) {
  // Each pair ties a dialog kind to the symbolic icon name that the shown dialog's image must
  // carry.
  const std::pair<DialogKind, const char*> kinds[] = {{DialogKind::Info, "dialog-information-symbolic"},
                                                      {DialogKind::Warning, "dialog-warning-symbolic"},
                                                      {DialogKind::Error, "dialog-error-symbolic"}};
  for (auto [kind, icon] : kinds) {
    MessageDialog dialog;
    dialog.kind = kind;
    std::optional<bool> answer;
    // No parent is passed, so the dialog is found through the toplevel list. The callback stores
    // the answer so its value can be checked after the close.
    show_message_dialog(dialog, nullptr, [&](bool yes) { answer = yes; });
    GtkMessageDialog* box = open_message_dialog();
    ASSERT_NE(box, nullptr);
    // gtk_message_dialog_get_image is deprecated in GTK 3, so the macros silence the warning
    // around this one call.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = gtk_message_dialog_get_image(box);
    G_GNUC_END_IGNORE_DEPRECATIONS
    ASSERT_TRUE(GTK_IS_IMAGE(image));
    const char* name = nullptr;
    gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
    EXPECT_STREQ(name, icon);
    EXPECT_TRUE(gtk_widget_get_visible(image));
    // Closed other than by a button: the answer is no, given once.
    gtk_widget_destroy(GTK_WIDGET(box));
    // std::optional separates an answer never given (nullopt) from a no (false). An answer of true
    // would mean the close was read as a yes.
    EXPECT_EQ(answer, false);
  }
}

TEST_F(Dialogs, AreModalToTheirOwnWindowsGroupAlone) {
  GtkWidget* owner = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Each window gets a group of its own, so the test can check that the modal dialog joins only
  // the owner's group.
  give_own_group(GTK_WINDOW(owner));
  give_own_group(GTK_WINDOW(other));
  show_message_dialog(MessageDialog{}, GTK_WINDOW(owner), [](bool) {});
  GtkMessageDialog* box = open_message_dialog();
  ASSERT_NE(box, nullptr);
  GtkWindowGroup* group = gtk_window_get_group(GTK_WINDOW(owner));
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box)));
  EXPECT_EQ(gtk_window_get_group(GTK_WINDOW(box)), group);
  EXPECT_NE(gtk_window_get_group(GTK_WINDOW(other)), group);
  // gtk_window_get_group(nullptr) returns GTK's default group. The dialog must not sit there, or
  // its modality would block every window that has no group.
  EXPECT_NE(gtk_window_get_group(nullptr), group);
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(box)), GTK_WINDOW(owner));
  // The dialog goes with its window.
  gtk_widget_destroy(owner);
  EXPECT_EQ(open_message_dialog(), nullptr);
  gtk_widget_destroy(other);
}

// The toplevels transient for `owner`.
std::vector<GtkWindow*> dialogs_of(GtkWindow* owner) {
  std::vector<GtkWindow*> found;
  GList* windows = gtk_window_list_toplevels();
  // The owner pointer is only compared, never dereferenced, so this can still be called after the
  // owner is destroyed.
  for (GList* w = windows; w; w = w->next)
    if (gtk_window_get_transient_for(GTK_WINDOW(w->data)) == owner) found.push_back(GTK_WINDOW(w->data));
  g_list_free(windows);
  return found;
}

TEST_F(Dialogs, GoWithTheirWindowAndAnswerOnceWithNothing) {
  // Each kind shown with the owner; its answer tells whether it was empty.
  using Shown = std::function<void(bool)>;
  // Each entry shows one dialog for an owner and reduces its answer to "was it empty". A no, no
  // paths, or neither print settings nor page setup all map to true.
  const std::pair<const char*, std::function<void(GtkWindow*, Shown)>> kinds[] = {
      {"message",
       [](GtkWindow* owner, Shown answer) {
         show_message_dialog(MessageDialog{}, owner, [answer](bool yes) { answer(!yes); });
       }},
      {"open",
       [](GtkWindow* owner, Shown answer) {
         show_file_dialog(FileDialog{}, owner, [answer](auto paths) { answer(paths.empty()); });
       }},
      {"download",
       [](GtkWindow* owner, Shown answer) {
         show_save_dialog("Save download: a.txt", g_get_home_dir(), "a.txt", owner,
                          [answer](auto paths) { answer(paths.empty()); });
       }},
      {"print",
       [](GtkWindow* owner, Shown answer) {
         show_print_dialog(owner, [answer](PrintChoice choice) { answer(!choice.settings && !choice.page_setup); });
       }},
  };
  for (const auto& [name, show] : kinds) {
    SCOPED_TRACE(name);
    auto* owner = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    give_own_group(owner);
    std::vector<bool> answers;
    // Answers are collected in a vector, so a second delivery would show up as a second item.
    show(owner, [&](bool empty) { answers.push_back(empty); });
    auto shown = dialogs_of(owner);
    // Exactly one toplevel may be transient for the owner: the dialog just shown.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(gtk_window_get_modal(shown[0]));
    EXPECT_EQ(gtk_window_get_group(shown[0]), gtk_window_get_group(owner));
    // Nothing may be answered while the dialog is still open.
    EXPECT_TRUE(answers.empty());
    gtk_widget_destroy(GTK_WIDGET(owner));
    EXPECT_TRUE(dialogs_of(owner).empty());
    // Destroying the owner must close the dialog and yield exactly one empty answer.
    EXPECT_EQ(answers, std::vector<bool>{true});
  }
}

}  // namespace
}  // namespace kov::framework::gtk
