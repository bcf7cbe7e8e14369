/* The application the user works in, GTK 3 edition: a window with one focused entry holding a text and a
 * selection. Prints "ready" once the entry has the focus, and "text: <text>" on every change.
 *
 *   gtk_text_target [--source-view] [--stale-primary] <text> <selection start> <selection end>   (offsets in
 * characters)
 *
 * --source-view: a source editor with an undo history (GtkSourceView, as in gedit and Mousepad) instead of an entry;
 * --stale-primary: the selection is copied to PRIMARY, which the window then keeps when the selection goes, as
 * browsers do. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtk/gtk.h>
#include <gtksourceview/gtksource.h>

static int selection_start;
static int selection_end;
static bool stale_primary;

static void print_text(const char* text)
{
    printf("text: %s\n", text);
    fflush(stdout);
}

static void on_entry_changed(GtkEditable* editable, gpointer)
{
    print_text(gtk_entry_get_text(GTK_ENTRY(editable)));
}

static void on_buffer_changed(GtkTextBuffer* buffer, gpointer)
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    print_text(text);
    g_free(text);
}

static gchar* select_wanted_range(GtkWidget* field)
{
    if (GTK_IS_ENTRY(field)) {
        gtk_editable_select_region(GTK_EDITABLE(field), selection_start, selection_end);
        return gtk_editable_get_chars(GTK_EDITABLE(field), selection_start, selection_end);
    }
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(field));
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_iter_at_offset(buffer, &start, selection_start);
    gtk_text_buffer_get_iter_at_offset(buffer, &end, selection_end);
    gtk_text_buffer_select_range(buffer, &start, &end);
    return gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
}

static gboolean report_ready(gpointer data)
{
    GtkWidget* field = GTK_WIDGET(data);
    GtkWidget* window = gtk_widget_get_toplevel(field);
    if (gtk_window_is_active(GTK_WINDOW(window)) && gtk_widget_has_focus(field)) {
        /* Focusing an entry selects all of it: the wanted selection comes after. */
        gchar* selected = select_wanted_range(field);
        if (stale_primary) {
            /* Owned by the clipboard's own window, not the field: the field does not clear it on deselecting. */
            gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY), selected, -1);
        }
        g_free(selected);
        /* The X server has every change of PRIMARY before the test acts on "ready". */
        gdk_display_sync(gdk_display_get_default());
        printf("ready\n");
        fflush(stdout);
        return G_SOURCE_REMOVE;
    }
    gtk_window_present(GTK_WINDOW(window));
    return G_SOURCE_CONTINUE;
}

int main(int argc, char* argv[])
{
    gtk_init(&argc, &argv);
    bool source_view = false;
    int first = 1;
    for (; first < argc && strncmp(argv[first], "--", 2) == 0; ++first) {
        if (strcmp(argv[first], "--source-view") == 0) {
            source_view = true;
        } else if (strcmp(argv[first], "--stale-primary") == 0) {
            stale_primary = true;
        }
    }
    if (argc - first != 3) {
        fprintf(stderr, "usage: gtk_text_target [--source-view] [--stale-primary] <text> <start> <end>\n");
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Quillwork GTK test target");
    gtk_window_set_default_size(GTK_WINDOW(window), 500, 100);
    GtkWidget* field = nullptr;
    if (source_view) {
        field = gtk_source_view_new();
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(field));
        /* The starting text is no step the user could undo. */
        gtk_source_buffer_begin_not_undoable_action(GTK_SOURCE_BUFFER(buffer));
        gtk_text_buffer_set_text(buffer, argv[first], -1);
        gtk_source_buffer_end_not_undoable_action(GTK_SOURCE_BUFFER(buffer));
        g_signal_connect(buffer, "changed", G_CALLBACK(on_buffer_changed), nullptr);
    } else {
        field = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(field), argv[first]);
        g_signal_connect(field, "changed", G_CALLBACK(on_entry_changed), nullptr);
    }
    gtk_container_add(GTK_CONTAINER(window), field);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(field);
    selection_start = atoi(argv[first + 1]);
    selection_end = atoi(argv[first + 2]);
    g_timeout_add(50, report_ready, field);
    gtk_main();
    return 0;
}
