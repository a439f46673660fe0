// Message dialogs: the icon of their kind, and modal to their own window's
// group alone.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/gtk/native_window.h"

namespace kov::framework::gtk {
namespace {

GtkMessageDialog* open_message_dialog() {
  GtkMessageDialog* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next)
    if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      found = GTK_MESSAGE_DIALOG(w->data);
  g_list_free(windows);
  return found;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  }
};

TEST_F(Dialogs, ShowTheIconOfTheirKind) {
  const std::pair<DialogKind, const char*> kinds[] = {{DialogKind::Info, "dialog-information-symbolic"},
                                                      {DialogKind::Warning, "dialog-warning-symbolic"},
                                                      {DialogKind::Error, "dialog-error-symbolic"}};
  for (auto [kind, icon] : kinds) {
    MessageDialog dialog;
    dialog.kind = kind;
    std::optional<bool> answer;
    show_message_dialog(dialog, nullptr, [&](bool yes) { answer = yes; });
    GtkMessageDialog* box = open_message_dialog();
    ASSERT_NE(box, nullptr);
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
    EXPECT_EQ(answer, false);
  }
}

TEST_F(Dialogs, AreModalToTheirOwnWindowsGroupAlone) {
  GtkWidget* owner = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  give_own_group(GTK_WINDOW(owner));
  give_own_group(GTK_WINDOW(other));
  show_message_dialog(MessageDialog{}, GTK_WINDOW(owner), [](bool) {});
  GtkMessageDialog* box = open_message_dialog();
  ASSERT_NE(box, nullptr);
  GtkWindowGroup* group = gtk_window_get_group(GTK_WINDOW(owner));
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box)));
  EXPECT_EQ(gtk_window_get_group(GTK_WINDOW(box)), group);
  EXPECT_NE(gtk_window_get_group(GTK_WINDOW(other)), group);
  EXPECT_NE(gtk_window_get_group(nullptr), group);
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(box)), GTK_WINDOW(owner));
  // The dialog goes with its window.
  gtk_widget_destroy(owner);
  EXPECT_EQ(open_message_dialog(), nullptr);
  gtk_widget_destroy(other);
}

}  // namespace
}  // namespace kov::framework::gtk
