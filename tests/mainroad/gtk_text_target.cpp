/* The application the user works in, GTK 3 edition: a window with one focused entry holding a text and a
 * selection. Prints "ready" once the entry has the focus, and "text: <text>" on every change.
 *
 *   gtk_text_target <text> <selection start> <selection end>     (offsets in characters) */
#include <cstdio>
#include <cstdlib>
#include <gtk/gtk.h>

static void on_changed(GtkEditable* editable, gpointer)
{

    printf("text: %s\n", gtk_entry_get_text(GTK_ENTRY(editable)));
    fflush(stdout);
}

static int selection_start;
static int selection_end;

static gboolean report_ready(gpointer entry)
{
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(entry));
    if (gtk_window_is_active(GTK_WINDOW(window)) && gtk_widget_has_focus(GTK_WIDGET(entry))) {
        /* Focusing an entry selects all of it: the wanted selection comes after. */
        gtk_editable_select_region(GTK_EDITABLE(entry), selection_start, selection_end);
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
    if (argc != 4) {
        fprintf(stderr, "usage: gtk_text_target <text> <selection start> <selection end>\n");
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Quillwork GTK test target");
    gtk_window_set_default_size(GTK_WINDOW(window), 500, 100);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), argv[1]);
    gtk_container_add(GTK_CONTAINER(window), entry);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(entry);
    selection_start = atoi(argv[2]);
    selection_end = atoi(argv[3]);
    g_signal_connect(entry, "changed", G_CALLBACK(on_changed), nullptr);
    g_timeout_add(50, report_ready, entry);
    gtk_main();
    return 0;
}
